#pragma once

#include <memory>

namespace game {

/// The panel drawn behind the banner, as the ad wrapper sees it: the screen root hands over one for
/// its `BannerBack` rectangle.
class BannerBackPanel {
public:
    virtual ~BannerBackPanel() = default;
    /// False once the rectangle has been destroyed (with its screen root).
    virtual bool Exists() const = 0;
    virtual void SetActive(bool active) = 0;
    virtual bool Active() const = 0;
    /// Height in layout units; the width is left as it is.
    virtual void SetHeight(float height) = 0;
    virtual float Height() const = 0;
};

}  // namespace game
