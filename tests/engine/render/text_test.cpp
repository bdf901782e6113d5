/*
 * Follows text on its way to the screen in two stages: markup is split into characters and inline
 * sprites, then laid out as quads in a box. The markup cases turn the parsed items back into a
 * string, so a whole parse is compared at once. The layout tests use the default font and icons
 * and check relations such as widths, edges and order, with small tolerances, instead of fixed
 * glyph positions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/font.h"
#include "engine/render/icon_sheet.h"
#include "engine/render/text_layout.h"
#include "engine/render/text_markup.h"

namespace engine {

namespace {

/// The items of a markup as a readable string: characters as they are, sprites as [N] or [name].
std::string Show(const std::vector<TextItem>& items) {
    // A sprite index of zero or more is shown as a number, and a negative one means that the
    // sprite was given by name. Brackets in plain text would look the same as a sprite, so the
    // cases avoid them.
    std::string out;
    for (const auto& item : items) {
        if (!item.IsSprite) {
            out += EncodeUtf8(std::u32string(1, item.Codepoint));
        } else if (item.SpriteIndex >= 0) {
            out += "[" + std::to_string(item.SpriteIndex) + "]";
        } else {
            out += "[" + item.SpriteName + "]";
        }
    }
    return out;
}

struct MarkupCase {
    const char* Text;
    const char* Items;
};

class TextMarkup : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(TextMarkup, SplitsCharactersAndInlineSprites) {
    EXPECT_EQ(Show(ParseTextMarkup(GetParam().Text)), GetParam().Items);
}

// In "<<sprite=1>>" the first "<" and the last ">" stay text around the tag between them. A tag
// that is unclosed, has an empty name or has a value that is not a number stays text as a whole.
// The broken UTF-8 strings are written in two pieces because "b" is a hex digit, and "\xFFb" would
// be read as one escape. The lone 0xC3 is bad because no continuation byte follows it.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextMarkup,
    ::testing::Values(MarkupCase{"<sprite=0>120", "[0]120"},
                      MarkupCase{"Get <sprite name=video> x3", "Get [video] x3"},
                      MarkupCase{"<sprite name=\"lock\">", "[lock]"}, MarkupCase{"<sprite index=12>", "[12]"},
                      MarkupCase{"a\nb", "a\nb"},
                      // What is not a sprite tag we know stays text, character for character.
                      MarkupCase{"<b>bold</b>", "<b>bold</b>"}, MarkupCase{"<sprite=x>", "<sprite=x>"},
                      MarkupCase{"<sprite name=>", "<sprite name=>"}, MarkupCase{"1 < 2", "1 < 2"},
                      MarkupCase{"<sprite=3", "<sprite=3"}, MarkupCase{"<<sprite=1>>", "<[1]>"},
                      MarkupCase{"caf\xC3\xA9", "caf\xC3\xA9"},
                      // Broken UTF-8 becomes the replacement character, one per bad byte.
                      MarkupCase{"a\xFF"
                                 "b\xC3",
                                 "a\xEF\xBF\xBD"
                                 "b\xEF\xBF\xBD"}));

class TextLayoutTest : public ::testing::Test {
protected:
    // Both are the shared defaults, held by reference and not copied, so tests must leave them
    // unchanged.
    const Font& font = *Font::Default();
    const IconSheet& icons = IconSheet::Default();
};

TEST_F(TextLayoutTest, WrapsAtSpacesToStayInsideTheBox) {
    TextStyle style;
    style.Size = 40.0f;
    style.Wrap = true;
    style.Align = TextAlign::Left;
    const glm::vec2 box(300.0f, 400.0f);
    TextLayout layout = LayoutText(font, icons, "Make new words to go faster and win the race", style, box);
    // The loop below would prove little on a single line, so the text must really have wrapped.
    ASSERT_GT(layout.LineWidths.size(), 1u);
    for (float width : layout.LineWidths) {
        EXPECT_LE(width, box.x);
        EXPECT_GT(width, 0.0f);
    }
    // Glyph quads carry the distance field's margin around the letter.
    const float margin = font.DistanceRange() * style.Size + 0.5f;
    // Multiplying DistanceRange by the size brings the margin to layout units, and the extra 0.5
    // is slack. A quad may therefore reach past the box although its line's width does not.
    for (const auto& q : layout.Quads) {
        EXPECT_GE(q.Min.x, -margin);
        EXPECT_LE(q.Max.x, box.x + margin);
    }
    // The same box is passed, so the missing Wrap flag is what keeps the text on one line.
    TextLayout unwrapped =
        LayoutText(font, icons, "Make new words to go faster and win the race", TextStyle{}, box);
    EXPECT_EQ(unwrapped.LineWidths.size(), 1u) << "without Wrap only line breaks start new lines";
}

TEST_F(TextLayoutTest, AlignsLinesInTheBoxAndBreaksAtNewlines) {
    TextStyle style;
    style.Size = 50.0f;
    const glm::vec2 box(800.0f, 300.0f);
    for (TextAlign align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
        style.Align = align;
        TextLayout layout = LayoutText(font, icons, "GO!\nwider line", style, box);
        // The second line is the wider one, so it alone decides the block's left edge. If it were
        // 300 wide in the 800 box, that edge would be at 0, 250 or 500 for left, centre and right.
        ASSERT_EQ(layout.LineWidths.size(), 2u);
        const float expectedLeft = align == TextAlign::Left     ? 0.0f
                                   : align == TextAlign::Center ? (box.x - layout.LineWidths[1]) * 0.5f
                                                                : box.x - layout.LineWidths[1];
        EXPECT_NEAR(layout.Min.x, expectedLeft, 0.5f);
        // Middle alignment centres the block vertically.
        EXPECT_NEAR(layout.Min.y + layout.Max.y, box.y, 0.5f);
    }
}

TEST_F(TextLayoutTest, InlineSpritesTakeTheirPlaceAtTheTextSize) {
    TextStyle style;
    style.Size = 60.0f;
    style.Align = TextAlign::Left;
    TextLayout plain = LayoutText(font, icons, "250", style, glm::vec2(1000.0f, 100.0f));
    TextLayout money = LayoutText(font, icons, "<sprite=0>250", style, glm::vec2(1000.0f, 100.0f));
    // The tag adds exactly one quad to the three digits, and it comes first because quads follow
    // the order of the text.
    ASSERT_EQ(money.Quads.size(), plain.Quads.size() + 1);
    const TextQuad& icon = money.Quads.front();
    EXPECT_EQ(icon.Icon, icons.Get(0).get()) << "sprite 0 is the money icon";
    EXPECT_NEAR(icon.Max.y - icon.Min.y, style.Size, 0.01f);
    // The icon has to push the line out by at least nine tenths of the text size, here 54 units.
    EXPECT_GT(money.LineWidths[0], plain.LineWidths[0] + style.Size * 0.9f);
    // A digit's quad starts a margin to the left of the digit itself, so the margin is added back
    // before comparing with the icon's right edge.
    EXPECT_GE(money.Quads[1].Min.x + font.DistanceRange() * style.Size, icon.Max.x)
        << "the digits follow the icon";

    TextLayout named = LayoutText(font, icons, "<sprite name=video>", style);
    ASSERT_EQ(named.Quads.size(), 1u);
    // Compares addresses: the quad must point at the sheet's own icon, not at a lookalike.
    EXPECT_EQ(named.Quads[0].Icon, icons.Get("video").get());
    TextLayout unknown = LayoutText(font, icons, "<sprite name=nosuchicon>", style);
    ASSERT_EQ(unknown.Quads.size(), 1u) << "an unknown icon name still draws a stand-in, never crashes";
}

}  // namespace

}  // namespace engine
