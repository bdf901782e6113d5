#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/render/texture.h"

namespace engine {

/// One glyph of the atlas. Lengths are in units of the font size (a size-1 font), y down from the
/// baseline.
struct Glyph {
    float Advance = 0.0f;
    glm::vec2 Min{0.0f};
    glm::vec2 Max{0.0f};
    glm::vec4 Uv{0.0f};
    int Index = 0;
};

/// A TrueType font rasterised once into a signed-distance atlas, so one atlas stays crisp at every
/// size on screen and in the world, and outlines cost nothing. The atlas alpha holds the distance
/// (0.5 on the outline edge).
///
/// Rasterising the distance field takes a good quarter of a second, so the atlas ships baked beside
/// the font (NAME.atlas, written by spelldash-fontatlas). Load takes the baked atlas when it was made
/// from this very font file with today's settings, and rasterises otherwise.
class Font : public Object {
public:
    /// Reads the font file and its baked atlas, or rasterises the atlas when the baked one is missing,
    /// stale or damaged. On failure returns null and sets `error`.
    static std::shared_ptr<Font> Load(const std::string& path, std::string* error = nullptr);
    /// Where Load looks for the baked atlas of a font file: beside it, NAME.atlas.
    static std::string AtlasPath(const std::string& fontPath);
    /// Rasterises the font file and writes its atlas to `atlasPath`. On failure returns false and sets
    /// `error`.
    static bool BakeAtlas(const std::string& fontPath, const std::string& atlasPath,
                          std::string* error = nullptr);
    /// The game's bundled font, loaded on first use (assets/fonts/Comfortaa-Bold.ttf). Never null: if the
    /// file is missing the error is logged and a font of plain boxes stands in.
    static std::shared_ptr<Font> Default();

    /// The glyph for a code point, or the '?' glyph when the font lacks it.
    const Glyph& Get(char32_t codepoint) const;
    bool Has(char32_t codepoint) const { return _glyphs.contains(codepoint); }
    /// Extra advance between two glyphs, in font-size units.
    float Kerning(const Glyph& left, const Glyph& right) const;

    /// Distance from the baseline up to the top of tall letters, in font-size units.
    float Ascent() const { return _ascent; }
    /// Distance from the baseline down (positive), in font-size units.
    float Descent() const { return _descent; }
    float LineHeight() const { return _ascent + _descent + _lineGap; }

    const std::shared_ptr<engine::Texture>& Atlas() const { return _atlas; }
    /// How far the distance field reaches outside a glyph, in font-size units (outline widths up to it).
    float DistanceRange() const { return _distanceRange; }
    /// True when the atlas came from the baked file rather than from rasterising.
    bool AtlasWasBaked() const { return _atlasWasBaked; }

private:
    struct Impl;
    /// Reads and parses a font file for rasterising and metrics; null with `why` on failure.
    static std::shared_ptr<Impl> Open(const std::string& path, std::string& why);
    std::shared_ptr<Impl> _impl;
    std::unordered_map<char32_t, Glyph> _glyphs;
    Glyph _missing;
    float _ascent = 0.8f, _descent = 0.2f, _lineGap = 0.0f;
    float _distanceRange = 0.1f;
    bool _atlasWasBaked = false;
    std::shared_ptr<engine::Texture> _atlas;

    static std::shared_ptr<Font> Boxes();
};

}  // namespace engine
