#include "app/script/shown_ui.h"

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "engine/ui/widgets.h"

namespace app {

nlohmann::json DumpShownUi() {
    nlohmann::json labels = nlohmann::json::object();
    nlohmann::json buttons = nlohmann::json::object();
    for (engine::GameObject* object : engine::SceneManager::AllObjects()) {
        if (!object->ActiveInHierarchy()) {
            continue;
        }
        auto* label = object->GetComponent<engine::Label>();
        auto* clickable = object->GetComponent<engine::Clickable>();
        if (label == nullptr && clickable == nullptr) {
            continue;
        }
        // Only what is under a shown canvas has a place on screen.
        auto rect = engine::Ui::ScreenRect(*object);
        if (!rect) {
            continue;
        }
        // Several objects may share a name (the labels of a list): the first shown one speaks for them,
        // as `click NAME` takes the first.
        if (label != nullptr && label->Enabled && !labels.contains(object->Name)) {
            labels[object->Name] = label->Text;
        }
        if (clickable != nullptr && !buttons.contains(object->Name)) {
            glm::vec2 centre = rect->Center();
            buttons[object->Name] = {{"Position", {centre.x, centre.y}},
                                     {"Interactable", clickable->Interactable}};
        }
    }
    return {{"Labels", labels}, {"Buttons", buttons}};
}

}  // namespace app
