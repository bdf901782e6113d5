#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "kits/haptics/java_bridge.h"

namespace kits {

/// The Java bridge of a platform without Java (the desktop, the browser): it knows the handful of names
/// the haptic feedback uses, hands out the numbers Android gives them so that the game's code reads the
/// same everywhere, and leaves playing the feedback to the platform.
class StandInJavaBridge : public IJavaBridge {
public:
    /// Android's HapticFeedbackConstants values.
    static constexpr int LongPress = 0;
    static constexpr int VirtualKey = 1;
    /// How long a tick lasts; a long press is five ticks.
    static constexpr int TickMilliseconds = 20;

    /// `name` opens the bridge's warnings ("Desktop Java bridge").
    explicit StandInJavaBridge(std::string name) : _name(std::move(name)) {}

    int GetStaticIntField(std::string_view className, std::string_view field) override;
    JavaObject CurrentActivity() override;
    JavaObject CallObjectMethod(const JavaObject& target, std::string_view method,
                                std::string_view signature) override;
    /// performHapticFeedback on a reached object plays the feedback; anything else answers false.
    bool CallBooleanMethod(const JavaObject& target, std::string_view method, std::string_view signature,
                           int argument) override;

protected:
    /// Plays a buzz of `milliseconds`; false when the platform has nothing to play it on.
    virtual bool Play(int milliseconds) = 0;

private:
    std::string _name;
};

}  // namespace kits
