#include "art/CardTex.h"

#include "state/Store.h"
#include "support/TempPrefs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using art::Pixels;
using base::Color32;
using game::Card;
namespace CardTex = art::CardTex;

std::string Show(Color32 c)
{
    return "(" + std::to_string(c.R) + ", " + std::to_string(c.G) + ", " + std::to_string(c.B) +
           ", " + std::to_string(c.A) + ")";
}

const state::Item& CardBack(const std::string& id)
{
    for (const state::Item* item : state::Store::In(state::Category::Cards))
        if (item->Id == id)
            return *item;
    throw std::invalid_argument("no card back " + id);
}

// The horizontal centre, in pixel-edge coordinates, of the pixels of row y within
// [from, to] that differ from the card's cream; nothing when there are none.
std::optional<double> InkCentre(const Pixels& px, int y, int from, int to)
{
    int left = -1, right = -1;
    for (int x = from; x <= to; ++x) {
        if (px.At(x, y) != CardTex::Cream) {
            if (left < 0)
                left = x;
            right = x;
        }
    }
    if (left < 0)
        return std::nullopt;
    return (left + right + 1) / 2.0;
}

TEST(CardTexPaint, CornersOutsideTheRoundingAreTransparentOnFacesAndBacks)
{
    std::vector<std::pair<std::string, Pixels>> cards;
    for (int id : {0, 28, 45, 52, 53})
        cards.emplace_back("face " + std::to_string(id), CardTex::PaintFace(Card::Of(id)));
    for (const state::Item* item : state::Store::In(state::Category::Cards))
        cards.emplace_back(item->Id, CardTex::PaintBack(item->A, item->B));

    for (const auto& [name, px] : cards) {
        SCOPED_TRACE(name);
        ASSERT_EQ(px.W, 192);
        ASSERT_EQ(px.H, 288);
        // (4, 4) lies just beyond radius 16 of the corner centre (16, 16), (5, 5) just within.
        for (auto [x, y] : {std::pair{0, 0},
                            {4, 4},
                            {187, 4},
                            {4, 283},
                            {187, 283},
                            {191, 287},
                            {0, 10},
                            {10, 0}}) {
            EXPECT_EQ(px.At(x, y).A, 0) << x << ", " << y;
        }
        for (auto [x, y] :
             {std::pair{5, 5}, {186, 5}, {5, 282}, {186, 282}, {0, 16}, {16, 0}, {96, 144}}) {
            EXPECT_EQ(px.At(x, y).A, 255) << x << ", " << y;
        }
    }
}

TEST(CardTexPaint, CornerPipsSitUnderTheirLabels)
{
    // The label is 36 * length - 6 pixels wide from x = 14; its pip is centred under it at
    // y = 78, and the turned copy at x' = 191 - x, y = 209.
    static_assert(CardTex::IndexPipY == 78);
    struct Case {
        int id;
        double top, bottom;
    };
    for (const Case& c : {Case{29, 47, 144}, Case{30, 47, 144}, Case{0, 29, 162}, Case{35, 29, 162},
                          Case{52, 29, 162}, Case{53, 29, 162}}) {
        SCOPED_TRACE(Card::Of(c.id).ToString());
        Pixels px = CardTex::PaintFace(Card::Of(c.id));
        // Searched left and right of the court cards' centre symbols.
        EXPECT_EQ(InkCentre(px, 78, 5, 70), c.top);
        EXPECT_EQ(InkCentre(px, 209, 125, 186), c.bottom);
    }
}

TEST(CardTexPaint, FacesUseTheInkOfTheirSuit)
{
    struct Case {
        int id;
        Color32 ink;
    };
    for (const Case& c :
         {Case{0, CardTex::BlackInk}, Case{1, CardTex::RedInk}, Case{2, CardTex::RedInk},
          Case{3, CardTex::BlackInk}, Case{52, CardTex::JokerGrey}, Case{53, CardTex::Gold}}) {
        SCOPED_TRACE(Card::Of(c.id).ToString());
        Pixels px = CardTex::PaintFace(Card::Of(c.id));
        // The first cell of the corner label, the middle of the centre picture and the
        // middle of the corner pip are solid ink.
        const int centreY = Card::Of(c.id).IsJoker() ? 112 : 144;
        const int labelX = Card::Of(c.id).IsJoker() ? 26 : 14; // "J" starts at column 2
        EXPECT_EQ(Show(px.At(labelX, 14)), Show(c.ink));
        EXPECT_EQ(Show(px.At(96, centreY)), Show(c.ink));
        EXPECT_EQ(Show(px.At(29, 78)), Show(c.ink));
        // Within the edge the card is cream: next to the label, and the border around.
        EXPECT_EQ(Show(px.At(10, 144)), Show(CardTex::Cream));
        EXPECT_EQ(Show(px.At(2, 144)), Show(CardTex::Edge));
    }
}

TEST(CardTexPaint, SymbolEdgesAreBlendedByCoverage)
{
    Pixels px = CardTex::PaintFace(Card::Of(1)); // 3 of hearts
    int blended = 0;
    for (int y = 90; y < 200; ++y) {
        for (int x = 40; x < 152; ++x) {
            Color32 p = px.At(x, y);
            ASSERT_EQ(p.A, 255);
            if (p.R < CardTex::Cream.R && p.R > CardTex::RedInk.R)
                ++blended;
        }
    }
    EXPECT_GT(blended, 50);
}

TEST(CardTexPaint, CentrePicturesFollowTheRank)
{
    // Diamonds: a 3 (size 96), an ace (size 118) and a joker's diamond (size 84, at y = 112).
    Pixels three = CardTex::PaintFace(Card::Of(2));
    Pixels ace = CardTex::PaintFace(Card::Of(46));
    EXPECT_EQ(Show(ace.At(96, 144 - 56)), Show(CardTex::RedInk));
    EXPECT_EQ(Show(three.At(96, 144 - 56)), Show(CardTex::Cream));
    EXPECT_EQ(Show(three.At(96, 144 - 45)), Show(CardTex::RedInk));

    Pixels joker = CardTex::PaintFace(Card::JokerColor);
    EXPECT_EQ(Show(joker.At(46, 166)), Show(CardTex::Gold)); // "JOKER" starts at x = 38
    EXPECT_EQ(Show(joker.At(96, 112)), Show(CardTex::Gold));
    EXPECT_EQ(Show(joker.At(96, 160)), Show(CardTex::Cream)); // between diamond and word
}

TEST(CardTexPaint, CourtCardsShowTheLetterBetweenASymbolAndItsTurnedCopy)
{
    for (int id : {32, 37, 42}) { // J of spades, Q of hearts, K of diamonds
        SCOPED_TRACE(Card::Of(id).ToString());
        Pixels px = CardTex::PaintFace(Card::Of(id));
        // The letter at scale 12 is 60 pixels wide, from x = 66 to 125, rows 102 to 185.
        int left = 192, right = -1;
        for (int y = 102; y <= 185; ++y)
            for (int x = 50; x < 142; ++x)
                if (px.At(x, y) != CardTex::Cream) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        EXPECT_EQ(left, 66);
        EXPECT_EQ(right, 125);
        // The symbol at (96, 226) is the one at (96, 62) turned half a circle.
        for (int y = 38; y <= 86; ++y)
            for (int x = 70; x <= 122; ++x)
                ASSERT_EQ(Show(px.At(x, y)), Show(px.At(191 - x, 287 - y))) << x << ", " << y;
        EXPECT_NE(px.At(96, 62), CardTex::Cream);
    }
}

TEST(CardTexPaint, BackHasFrameLineLatticeAndEmblem)
{
    const base::Color frame = base::Color::Bytes(140, 47, 42);
    struct Case {
        base::Color field;
        Color32 light; // the lattice's lighter cells
    };
    for (const Case& c : {Case{base::Color::Bytes(110, 33, 29), {132, 55, 51, 255}},
                          // Light channels stop at 255 instead of wrapping round.
                          Case{base::Color::Bytes(250, 240, 10), {255, 255, 32, 255}},
                          Case{base::Color::Bytes(255, 255, 255), {255, 255, 255, 255}}}) {
        const Color32 b = c.field.To32();
        SCOPED_TRACE(Show(b));
        Pixels px = CardTex::PaintBack(frame, c.field);
        struct Spot {
            int x, y;
            Color32 want;
        };
        for (const Spot& s : {Spot{3, 144, CardTex::Gold},     // border
                              Spot{10, 144, frame.To32()},     // frame
                              Spot{20, 144, CardTex::Gold},    // line
                              Spot{28, 28, b},                 // lattice, odd cell
                              Spot{28, 35, c.light},           // lattice, even cell
                              Spot{96, 144, CardTex::Gold},    // emblem: smallest diamond
                              Spot{96, 124, b},                // middle diamond
                              Spot{96, 104, CardTex::Gold}}) { // largest diamond
            EXPECT_EQ(Show(px.At(s.x, s.y)), Show(s.want)) << s.x << ", " << s.y;
        }
    }
}

// Makes textures that keep their pixels and can be destroyed, and counts what it made.
class FakeMaker {
  public:
    class Tex final : public art::Texture {
      public:
        Tex(const Pixels& px, art::Sampling how) : Texture(px.W, px.H), Image(px), How(how) {}
        bool Alive() const override { return alive; }
        Pixels Image;
        art::Sampling How;
        bool alive = true;
    };

    FakeMaker()
    {
        art::UseTextureMaker([this](const Pixels& px, const art::Sampling& how) {
            auto tex = std::make_shared<Tex>(px, how);
            made.push_back(tex);
            return tex;
        });
    }
    ~FakeMaker() { art::UseTextureMaker({}); }

    std::vector<std::shared_ptr<Tex>> made;
};

class CardTexCache : public ::testing::Test {
  protected:
    void SetUp() override { CardTex::Forget(); }
    void TearDown() override { CardTex::Forget(); }

    testing_support::TempPrefs prefs;
    FakeMaker maker;
};

TEST_F(CardTexCache, FaceIsPaintedOnceAndAgainOnlyWhenItsTextureIsGone)
{
    art::TexturePtr first = CardTex::Face(Card::Of(29));
    ASSERT_EQ(maker.made.size(), 1u);
    EXPECT_EQ(CardTex::Face(Card::Of(29)), first);
    EXPECT_EQ(maker.made.size(), 1u);

    const auto& tex = *maker.made[0];
    EXPECT_EQ(tex.W, 192);
    EXPECT_EQ(tex.H, 288);
    EXPECT_TRUE(tex.How.Mipmaps);
    EXPECT_TRUE(tex.How.Clamp);
    EXPECT_EQ(tex.How.Anisotropy, 4);
    EXPECT_EQ(tex.Image.Px, CardTex::PaintFace(Card::Of(29)).Px);

    EXPECT_NE(CardTex::Face(Card::Of(30)), first); // another card, another texture
    maker.made[0]->alive = false;
    art::TexturePtr again = CardTex::Face(Card::Of(29));
    EXPECT_NE(again, first);
    EXPECT_EQ(maker.made.size(), 3u);
}

TEST_F(CardTexCache, BackFollowsTheEquippedItem)
{
    auto frameOf = [this](const art::TexturePtr& tex) {
        for (const auto& made : maker.made)
            if (made == tex)
                return made->Image.At(10, 144);
        ADD_FAILURE() << "not a texture of the maker";
        return Color32{};
    };
    const state::Item& classic = CardBack("back_classic");
    const state::Item& night = CardBack("back_night");

    art::TexturePtr first = CardTex::Back();
    EXPECT_EQ(CardTex::Back(), first);
    EXPECT_EQ(maker.made.size(), 1u);
    EXPECT_EQ(Show(frameOf(first)), Show(classic.A.To32()));

    prefs.Store().SetInt("own_back_night", 1);
    state::Store::Equip(night);
    art::TexturePtr second = CardTex::Back();
    EXPECT_NE(second, first);
    EXPECT_EQ(Show(frameOf(second)), Show(night.A.To32()));
    EXPECT_EQ(CardTex::Back(), second);

    // Only one back is kept: going back to the first paints it again.
    state::Store::Equip(classic);
    art::TexturePtr third = CardTex::Back();
    EXPECT_NE(third, first);
    EXPECT_EQ(Show(frameOf(third)), Show(classic.A.To32()));
    EXPECT_EQ(maker.made.size(), 3u);

    maker.made.back()->alive = false;
    EXPECT_NE(CardTex::Back(), third);
}

TEST(CardTexDefaultMaker, KeepsThePixelsWithoutAGraphicsContext)
{
    CardTex::Forget();
    art::TexturePtr tex = CardTex::Face(Card::JokerBW);
    const auto* kept = dynamic_cast<const art::PixelTexture*>(tex.get());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Image.Px, CardTex::PaintFace(Card::JokerBW).Px);
    CardTex::Forget();
}

} // namespace
