/*
 * Answers the Java calls of the haptic feedback without any Java: names become constants, objects
 * become dummy handles, and the final boolean call becomes a Play of the derived class. A caller
 * goes from CurrentActivity through CallObjectMethod to CallBooleanMethod, and an empty object at
 * either step makes the last one answer false.
 */
#include "kits/haptics/stand_in_java_bridge.h"

#include <fmt/format.h>

#include "engine/core/log.h"

namespace kits {

int StandInJavaBridge::GetStaticIntField(std::string_view className, std::string_view field) {
    if (className == "android/view/HapticFeedbackConstants") {
        if (field == "VIRTUAL_KEY") {
            return VirtualKey;
        }
        if (field == "LONG_PRESS") {
            return LongPress;
        }
    }
    // The 0 returned here equals LongPress, so the warning is what tells an unknown name from a
    // long press.
    engine::Log::Warning(fmt::format("{}: no static int {}.{}", _name, className, field));
    return 0;
}

JavaObject StandInJavaBridge::CurrentActivity() {
    // Stands for the hosting activity: any non-empty handle does, nothing reads it.
    return JavaObject(std::make_shared<int>(0));
}

JavaObject StandInJavaBridge::CallObjectMethod(const JavaObject& target, std::string_view, std::string_view) {
    return target ? JavaObject(std::make_shared<int>(0)) : JavaObject();
}

bool StandInJavaBridge::CallBooleanMethod(const JavaObject& target, std::string_view method, std::string_view,
                                          int argument) {
    if (!target || method != "performHapticFeedback") {
        return false;
    }
    // LongPress (0) plays 20 * 5 = 100 ms; VirtualKey (1), like every other number, plays 20 ms.
    return Play(argument == LongPress ? TickMilliseconds * 5 : TickMilliseconds);
}

}  // namespace kits
