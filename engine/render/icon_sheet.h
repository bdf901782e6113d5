#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/sprite.h"

namespace engine {

/// The icons that texts show inline (`<sprite=0>`, `<sprite name=video>`) and that the UI uses by
/// name. Each icon is a PNG file named after it; the order of the names gives the indices, so index 0
/// is always the money icon. A missing file is drawn as a plain disc and reported once in the log.
class IconSheet {
public:
    /// The game's icon names in index order.
    static const std::vector<std::string>& StandardNames();

    /// Loads `folder/NAME.png` for every name, then appends any further PNG of the folder in name order.
    /// Each file's header is read now and its pixels when the icon is first drawn.
    static std::shared_ptr<IconSheet> Load(const std::string& folder,
                                           const std::vector<std::string>& names = StandardNames());
    /// The sheet of assets/ui, loaded on first use.
    static IconSheet& Default();

    int Count() const { return static_cast<int>(_sprites.size()); }
    /// -1 when no icon has that name.
    int IndexOf(std::string_view name) const;
    /// The icon, or a plain fallback disc for an index or name the sheet does not have. Never null.
    const std::shared_ptr<Sprite>& Get(int index) const;
    const std::shared_ptr<Sprite>& Get(std::string_view name) const;
    /// True when the icon came from its file (false for fallback discs).
    bool IsLoaded(int index) const;

private:
    std::vector<std::shared_ptr<Sprite>> _sprites;
    std::vector<bool> _loaded;
    std::shared_ptr<Sprite> _fallback;
};

}  // namespace engine
