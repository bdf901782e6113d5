#pragma once

#include "engine/animation/pose.h"

namespace engine {

/// Procedural clips for a jointed figure (see Bone), readable from a camera a few metres behind and
/// above it. Times are seconds; amounts are in the figure's units (about 1.6 tall).
namespace HumanoidClips {

/// Standing: a slow breath that lifts the chest, arms hanging with a slight sway, the head looking round.
AnimationClip Idle(float breathPeriod = 2.4f);
/// Running: legs and arms swinging in opposition `stridesPerSecond` full cycles a second, the body
/// bobbing twice a cycle and leaning into the run.
AnimationClip Run(float stridesPerSecond = 1.6f);
/// Winning: jumps with both arms thrown up and waving, landing with a small squash, over and over.
AnimationClip Cheer(float jumpPeriod = 0.9f);
/// Dropping in: arms up while falling, then a squash on landing that springs back. One-shot.
AnimationClip Drop(float fallTime = 0.2f);

}  // namespace HumanoidClips

}  // namespace engine
