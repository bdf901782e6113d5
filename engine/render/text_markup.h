#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One drawable item of a text: a character, or an inline sprite of the icon sheet.
struct TextItem {
    char32_t Codepoint = 0;
    /// For sprites: the index from <sprite=N>, or -1 when the sprite is named.
    int SpriteIndex = -1;
    /// For sprites: the name from <sprite name=NAME>.
    std::string SpriteName;
    bool IsSprite = false;

    static TextItem Char(char32_t c) { return TextItem{c, -1, {}, false}; }
    static TextItem SpriteAt(int index) { return TextItem{0, index, {}, true}; }
    static TextItem SpriteNamed(std::string name) { return TextItem{0, -1, std::move(name), true}; }
    bool operator==(const TextItem&) const = default;
};

/// Splits a UTF-8 text into characters and inline sprites. Understood tags: `<sprite=N>`,
/// `<sprite index=N>` and `<sprite name=NAME>` (the name may be quoted). Anything else that looks like a
/// tag is kept as plain text, so a stray '<' is never lost. Invalid UTF-8 bytes become U+FFFD.
/// '\n' stays in the list as a line break.
std::vector<TextItem> ParseTextMarkup(std::string_view text);

/// Decodes UTF-8, replacing invalid bytes with U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace engine
