#pragma once

// The one base of the tests that touch process-wide facilities: every test starts, and leaves, with
// the engine and the game as a fresh process has them (game::ResetProcess).

#include <gtest/gtest.h>

#include "game/level/reset.h"

class FreshProcess : public testing::Test {
protected:
    void SetUp() override { game::ResetProcess(); }
    void TearDown() override { game::ResetProcess(); }
};
