#pragma once

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/frame_loop.h"

namespace engine::testing {

/// A clean engine on the default fixed step, with the log captured quietly.
class FlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetEngine();
        Time::SetTimeScale(1.0f);
        Log::ClearCapture();
        Log::SetEcho(false);
    }
    void TearDown() override {
        FrameLoop::ResetEngine();
        Time::SetTimeScale(1.0f);
        Log::SetEcho(true);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            loop.RunFrame();
        }
    }

    FrameLoop loop;
};

}  // namespace engine::testing
