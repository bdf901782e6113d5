// spelldash-fontatlas: rasterises a font's distance-field atlas and writes it beside the font
// (NAME.atlas), where the game loads it instead of rasterising at every start. Run it after changing
// a font or the atlas settings; the render tests fail while a shipped atlas is out of date.
//   spelldash-fontatlas              the game's own font under the assets folder
//   spelldash-fontatlas FONT.ttf...  those fonts

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/paths.h"
#include "engine/render/font.h"

int main(int argc, char** argv) {
    std::vector<std::string> fonts(argv + 1, argv + argc);
    if (fonts.empty()) {
        fonts.push_back(engine::AssetPath("fonts/Comfortaa-Bold.ttf"));
    }
    int status = 0;
    for (const auto& font : fonts) {
        std::string error;
        const std::string atlas = engine::Font::AtlasPath(font);
        if (engine::Font::BakeAtlas(font, atlas, &error)) {
            std::printf("%s\n", atlas.c_str());
        } else {
            std::fprintf(stderr, "spelldash-fontatlas: %s\n", error.c_str());
            status = 1;
        }
    }
    return status;
}
