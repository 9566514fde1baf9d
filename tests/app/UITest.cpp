/*
 * Builds pieces of the UI kit, such as boxes, buttons, chips and cards, without an app or a layout
 * pass, and checks the styles and the child order they come with. Where a test needs the texts, it
 * collects the labels of the built tree and relies on their order. The last tests cover two text
 * functions, number grouping by language and initials.
 */
#include "app/UI.h"

#include "state/Lang.h"

#include "support/TempPrefs.h"

#include <gtest/gtest.h>

namespace UI = app::UI;
using game::Card;

namespace {

// The labels of a subtree, depth first.
void Labels(const ui::Element& e, std::vector<const ui::Label*>& out)
{
    if (auto* l = dynamic_cast<const ui::Label*>(&e))
        out.push_back(l);
    for (const auto& child : e.Children())
        Labels(*child, out);
}

// The pointers lead into the tree and own nothing, so the caller has to keep the tree's owner in a
// variable while it uses the result. A parent comes first, then its children from first to last.
std::vector<const ui::Label*> Labels(const ui::Element& e)
{
    std::vector<const ui::Label*> out;
    Labels(e, out);
    return out;
}

} // namespace

TEST(UIKit, PaletteAndBoxes)
{
    EXPECT_EQ(UI::Shade, (base::Color{0, 0, 0, 0.35f}));
    EXPECT_EQ(UI::Ink.R, UI::Ink.G);
    EXPECT_EQ(UI::Ink.To32().B, 27);
    auto loose = UI::Box(-1, 40, UI::Gold, 4);
    EXPECT_TRUE(loose->Style().Width.IsAuto());
    EXPECT_EQ(loose->Style().Height, ui::Length(40));
    // Zero is a real size, unlike the -1 above, which leaves the width to the layout. The builder
    // must therefore treat only negative values as auto.
    auto zero = UI::Box(0, 0, UI::Gold, 4);
    EXPECT_EQ(zero->Style().Width, ui::Length(0));
    EXPECT_EQ(zero->Style().Height, ui::Length(0));
    EXPECT_EQ(zero->Style().Shrink, 0);
    auto label = UI::Text("x", 13, UI::Cream, app::UI::Weight::Bold);
    EXPECT_FALSE(label->HitTestable());
    EXPECT_EQ(label->Style().WhiteSpace, ui::WhiteSpaceMode::NoWrap);
}

TEST(UIKit, ButtonKinds)
{
    auto plain = UI::Btn("a", 48, UI::ButtonKind::Plain, nullptr);
    auto outline = UI::Btn("a", 48, UI::ButtonKind::Outline, nullptr);
    auto primary = UI::Btn("a", 48, UI::ButtonKind::Primary, [] {});
    EXPECT_EQ(plain->Style().Background, UI::Shade);
    EXPECT_EQ(plain->Style().BorderColor.Top, UI::White(0.35f));
    EXPECT_EQ(plain->Style().BorderWidth.Top, 1.5f);
    EXPECT_EQ(outline->Style().Background, UI::Shade);
    EXPECT_EQ(outline->Style().BorderColor.Top, UI::Gold);
    EXPECT_EQ(Labels(*outline).front()->Style().TextColor, UI::GoldLight);
    EXPECT_EQ(primary->Style().BorderWidth.Top, 0);
    EXPECT_EQ(primary->Style().Background, UI::Gold);
    EXPECT_FALSE(plain->HasClickHandler());
    EXPECT_TRUE(primary->HasClickHandler());
    // The gloss covers the top 45 % and is clipped by the rounded body.
    const ui::Element& gloss = primary->Child(0);
    EXPECT_EQ(gloss.Style().Height, ui::Length(48 * 0.45f));
    EXPECT_EQ(primary->Style().Overflow, ui::OverflowMode::Hidden);
    EXPECT_EQ(Labels(*primary).front()->Style().TextColor, UI::Felt);
}

TEST(UIKit, ChipsAndBackBar)
{
    testing_support::TempPrefs prefs;
    auto on = UI::Chip("On", true, nullptr, 34);
    auto off = UI::Chip("Off", false, nullptr, 34);
    EXPECT_EQ(on->Style().BorderWidth.Top, 0);
    EXPECT_EQ(on->Style().Background, UI::Gold);
    EXPECT_EQ(off->Style().Background.A, 0);
    EXPECT_EQ(off->Style().BorderWidth.Top, 1);
    auto bar = UI::BackBar("Shop", [] {});
    ASSERT_EQ(bar->ChildCount(), 3u);
    // Equal widths at both ends keep the middle child centred in the bar.
    EXPECT_EQ(bar->Child(2).Style().Width, bar->Child(0).Style().Width); // the spacer
}

TEST(UIKit, CardFaceSizesScaleWithFloors)
{
    struct Row {
        float w;
        float rank, suit, radius;
    };
    // The floors show at width 20: the radius would be 20 * 0.13 = 2.6 and is held at 5, and the
    // rank, 29 at width 100, would be 5.8 and is held at 8.
    const Row rows[] = {{62, 18, 13, 62 * 0.13f}, {20, 8, 7, 5}, {100, 29, 20, 13}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.w);
        auto card = UI::CardEl(Card::Of(17), row.w, row.w * 1.4f); // 7 of hearts
        EXPECT_NEAR(card->Style().Radius.TopLeft, row.radius, 1e-4);
        auto labels = Labels(*card);
        ASSERT_GE(labels.size(), 5u);
        EXPECT_EQ(labels[0]->Text(), "7");
        EXPECT_EQ(labels[0]->Style().FontSize, row.rank);
        EXPECT_EQ(labels[1]->Style().FontSize, row.suit);
        EXPECT_EQ(labels[0]->Style().TextColor, UI::Red);
        EXPECT_EQ(labels[4]->Text(), "♥"); // the large centre glyph
    }
}

TEST(UIKit, CentreMarksByCard)
{
    auto kingCard = UI::CardEl(Card::Of(43), 62, 87);
    auto king = Labels(*kingCard);
    EXPECT_EQ(king.back()->Text(), "K");
    EXPECT_EQ(king.back()->Style().TextColor, UI::Ink);
    for (Card joker : {Card::JokerColor, Card::JokerBW}) {
        auto card = UI::CardEl(joker, 62, 87);
        auto labels = Labels(*card);
        ASSERT_EQ(labels.size(), 3u); // "J" twice (no suits) and "JOKER"
        EXPECT_EQ(labels[0]->Text(), "J");
        EXPECT_EQ(labels[2]->Text(), "JOKER");
        EXPECT_EQ(labels[2]->Style().TextColor, joker == Card::JokerColor ? UI::Red : UI::Ink);
        const ui::Element& diamond = card->Find("centre")->Child(0);
        EXPECT_EQ(diamond.Style().Rotate, 45);
        EXPECT_EQ(diamond.Style().Background,
                  joker == Card::JokerColor ? UI::Gold : base::Color::Bytes(70, 70, 70));
    }
}

TEST(UIKit, PlacedCardGlowReplacesTheEdge)
{
    ui::Element parent;
    ui::Element& plain = UI::PlaceCard(parent, Card::Of(5), 62, 87, 10, 20, 5, false);
    ui::Element& lit = UI::PlaceCard(parent, Card::Of(6), 62, 87, 40, 20, 5, true);
    // Each PlaceCard call adds two elements, a shadow and then the card, and returns the card,
    // which stays in the parent. The shadow of the card at x = 10 sits 1.5 to the right.
    ASSERT_EQ(parent.ChildCount(), 4u);
    EXPECT_EQ(parent.Child(0).Style().Left, ui::Length(11.5f)); // the shadow, first
    EXPECT_GT(plain.Style().BorderWidth.Bottom, plain.Style().BorderWidth.Top);
    EXPECT_EQ(lit.Style().BorderWidth, ui::Sides::All(3));
    EXPECT_EQ(lit.Style().BorderColor, ui::SideColors::All(UI::GoldLight));
}

TEST(UIKit, DigitGroupingFollowsTheLanguage)
{
    testing_support::TempPrefs prefs;
    const std::pair<state::Language, const char*> rows[] = {
        {state::Language::EN, "1,234,567"},
        {state::Language::SQ, "1\u00A0234\u00A0567"},
        {state::Language::EL, "1.234.567"}};
    for (auto [lang, text] : rows) {
        state::Lang::Set(lang);
        EXPECT_EQ(UI::GroupDigits(1234567), text);
    }
    // The language is a global setting, so it goes back to English for the checks below. 950 gets
    // no separator, and 0 must still give one digit.
    state::Lang::Set(state::Language::EN);
    EXPECT_EQ(UI::GroupDigits(950), "950");
    EXPECT_EQ(UI::GroupDigits(2450), "2,450");
    EXPECT_EQ(UI::GroupDigits(0), "0");
}

TEST(UIKit, InitialIsTheFirstCharacterInUpperCase)
{
    // The first character means a whole code point and not a byte: ë takes two bytes in UTF-8 and
    // 😀 four. The change of case has to reach beyond ASCII, while a digit or an emoji comes back
    // unchanged and an empty name stays empty.
    const std::pair<const char*, const char*> rows[] = {
        {"", ""},     {"besa", "B"}, {"ëndrra", "Ë"}, {"çimi", "Ç"},
        {"εσύ", "Ε"}, {"άννα", "Ά"}, {"7even", "7"},  {"😀x", "😀"}};
    for (auto [name, initial] : rows)
        EXPECT_EQ(UI::Initial(name), initial) << name;
}
