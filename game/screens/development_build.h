#pragma once

namespace game {

/// True in a development build: a Debug build, or any build run with --dev. Development builds show
/// the developer aids (the menu's input switch).
bool IsDevelopmentBuild();
/// Turns the development aids on or off for this run (the --dev flag, tests).
void SetDevelopmentBuild(bool development);
/// Back to what the build itself says (a Debug build shows the aids).
void ResetDevelopmentBuild();

}  // namespace game
