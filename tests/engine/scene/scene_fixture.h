#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/frame_loop.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "tests/fresh_process.h"

namespace engine::testing {

/// Every lifecycle call of every Probe, as "tag:Call", in the order they happened.
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

class Probe : public Cloneable<Probe, Behaviour> {
public:
    explicit Probe(std::string tag = "probe") : Tag(std::move(tag)) {}
    std::string Tag;
    int Value = 0;
    int Updates = 0;

protected:
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void Update() override {
        ++Updates;
        Record("Update");
    }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

private:
    void Record(const char* call) { Calls().push_back(Tag + ":" + call); }
};

/// A clean engine for each test.
class SceneTest : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        Calls().clear();
        Log::SetEcho(false);
    }
    /// The calls recorded since the last TakeCalls.
    std::vector<std::string> TakeCalls() {
        auto calls = Calls();
        Calls().clear();
        return calls;
    }

    FrameLoop loop;
};

}  // namespace engine::testing
