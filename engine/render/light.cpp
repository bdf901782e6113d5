/*
 * Tracks attached lights through the shared registry, joining on attach and leaving on detach, and
 * holds one RenderSettings object, created on the first call to Current.
 */
#include "engine/render/light.h"

#include "engine/core/registry.h"
#include "engine/scene/game_object.h"

namespace engine {

bool Light::IsActive() const {
    return Enabled && GetGameObject().ActiveInHierarchy();
}
const std::vector<Light*>& Light::All() {
    return Registry<Light>::All();
}
void Light::OnAttached() {
    Registry<Light>::Add(this);
}
void Light::OnDetaching() {
    Registry<Light>::Remove(this);
}

RenderSettings& RenderSettings::Current() {
    static RenderSettings settings;
    return settings;
}

}  // namespace engine
