#pragma once

namespace engine {
class GameObject;
}

namespace content {

/// The "CheckPoint" template: a framed door across one lane with the target word's picture on a sign
/// above it and the checkpoint's own camera in front of it. Stands in the checkpoint's own space: the
/// runner comes along +Z, the door's foot is at the origin.
void BuildCheckPoint(engine::GameObject& root);

}  // namespace content
