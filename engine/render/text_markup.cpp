/*
 * Converts between UTF-8 and code points, and splits marked-up text into characters and inline
 * sprites. ParseTextMarkup walks the bytes with one index: at a '<' it tries the text up to the
 * next '>' as a sprite tag, and when that gives nothing it decodes a single code point and goes
 * on. NextCodepoint moves the index by at least one byte on every path, which is what ends the
 * loops that call it.
 */
#include "engine/render/text_markup.h"

#include <cctype>
#include <optional>

namespace engine {

namespace {

constexpr char32_t Replacement = 0xFFFD;

/// Decodes one code point at `i`, advancing it; invalid or truncated sequences give U+FFFD for one byte.
char32_t NextCodepoint(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        ++i;
        return Replacement;
    }
    // The last byte of the sequence must lie inside the text: a three-byte lead at 4 in a text of
    // 6 bytes needs bytes 5 and 6, and 6 is past the end.
    if (i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return Replacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the byte that broke the sequence is read afresh:
            // C3 41 gives U+FFFD, then 'A'.
            ++i;
            return Replacement;
        }
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 41 = 233,
        // U+00E9.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms and surrogates are invalid.
    static constexpr char32_t MinForLength[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < MinForLength[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return Replacement;
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

std::optional<int> ParseIndex(std::string_view value) {
    // Six digits keep n at 999999 or less, well inside an int. A sign is no digit, so -1 stays
    // free to mean a named sprite.
    if (value.empty() || value.size() > 6) {
        return std::nullopt;
    }
    int n = 0;
    for (char c : value) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
        n = n * 10 + (c - '0');
    }
    return n;
}

std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

/// The sprite a tag body (between '<' and '>') stands for, if it is a sprite tag we understand.
std::optional<TextItem> ParseSpriteTag(std::string_view body) {
    // The substr offsets here and below are the lengths of the prefixes and must change with them.
    if (StartsWith(body, "sprite=")) {
        if (auto n = ParseIndex(Unquote(body.substr(7)))) {
            return TextItem::SpriteAt(*n);
        }
        return std::nullopt;
    }
    if (StartsWith(body, "sprite index=")) {
        if (auto n = ParseIndex(Unquote(body.substr(13)))) {
            return TextItem::SpriteAt(*n);
        }
        return std::nullopt;
    }
    if (StartsWith(body, "sprite name=")) {
        std::string_view name = Unquote(body.substr(12));
        // A blank left in the name, as in name=a tint=1, refuses the tag, and the caller then
        // keeps it as plain text.
        if (name.empty() || name.find_first_of(" \t\"'<") != std::string_view::npos) {
            return std::nullopt;
        }
        return TextItem::SpriteNamed(std::string(name));
    }
    return std::nullopt;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        out.push_back(NextCodepoint(text, i));
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        // Replaced before the length is chosen, so a lone surrogate takes the three-byte branch
        // and comes out as EF BF BD.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            c = Replacement;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::vector<TextItem> ParseTextMarkup(std::string_view text) {
    std::vector<TextItem> items;
    items.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            size_t close = text.find('>', i + 1);
            // A tag never spans a line or another '<'.
            size_t stop = text.find_first_of("<\n", i + 1);
            // In "a < b <sprite=1>" the first '<' meets another '<' before the '>', so it stays
            // text and the second still becomes a sprite.
            if (close != std::string_view::npos && (stop == std::string_view::npos || close < stop)) {
                if (auto sprite = ParseSpriteTag(text.substr(i + 1, close - i - 1))) {
                    items.push_back(std::move(*sprite));
                    i = close + 1;
                    continue;
                }
            }
        }
        items.push_back(TextItem::Char(NextCodepoint(text, i)));
    }
    return items;
}

}  // namespace engine
