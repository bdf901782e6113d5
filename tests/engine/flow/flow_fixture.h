#pragma once

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/frame_loop.h"
#include "tests/fresh_process.h"

namespace engine::testing {

/// A clean engine on the default fixed step, with the log captured quietly.
class FlowTest : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        Log::SetEcho(false);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            loop.RunFrame();
        }
    }

    FrameLoop loop;
};

}  // namespace engine::testing
