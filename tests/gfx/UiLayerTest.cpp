#include "GlTestContext.h"

#include "gfx/UiLayer.h"
#include "gfx/UiPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <utility>

namespace {

using testgl::Frame;
using testgl::Painter;
using Way = gfx::UiLayer::Way;

ui::BoxCommand Box(float x, float y, float w, float h, base::Color background)
{
    ui::BoxCommand box;
    box.Size = {w, h};
    box.Transform[2] = {x, y, 1};
    box.Background = background;
    box.Radii = {6, 6, 6, 6};
    return box;
}

// A UI as a table screen has one: an opaque bar, a translucent panel with a bordered button
// on it, and a translucent box alone over the scene.
ui::DrawList Ui(float buttonX = 20)
{
    ui::DrawList list;
    list.ScreenWidth = 120;
    list.ScreenHeight = 90;
    list.Commands.push_back(Box(0, 0, 120, 14, {0.1f, 0.2f, 0.15f, 1}));
    list.Commands.push_back(Box(10, 30, 80, 40, {0, 0, 0, 0.45f}));
    ui::BoxCommand button = Box(buttonX, 40, 50, 20, {0.9f, 0.7f, 0.3f, 0.8f});
    button.Border = {2, 2, 2, 2};
    button.BorderColors = {{1, 1, 1, 0.6f}, {1, 1, 1, 0.6f}, {1, 1, 1, 0.6f}, {1, 1, 1, 0.6f}};
    list.Commands.push_back(button);
    list.Commands.push_back(Box(95, 60, 20, 25, {0.2f, 0.4f, 1, 0.3f}));
    return list;
}

// The scene under the UI: a colour that changes from frame to frame.
struct Scene {
    float R, G, B;
};

Frame Painted(const ui::DrawList& list, Scene scene)
{
    return testgl::Render(
        list.ScreenWidth, list.ScreenHeight, [&] { Painter().Draw(list); }, scene.R, scene.G,
        scene.B, 1);
}

Frame Layered(gfx::UiLayer& layer, const ui::DrawList& list, bool still, Scene scene)
{
    return testgl::Render(
        list.ScreenWidth, list.ScreenHeight, [&] { layer.Draw(list, still); }, scene.R, scene.G,
        scene.B, 1);
}

// The largest difference of a colour channel between two frames.
int LargestDifference(const Frame& a, const Frame& b)
{
    int largest = 0;
    for (std::size_t i = 0; i < a.Pixels.size(); ++i)
        if (i % 4 != 3)
            largest = std::max(largest, std::abs(a.Pixels[i] - b.Pixels[i]));
    return largest;
}

TEST(UiLayer, TheKeptPictureLaidOverAMovingSceneLooksAsPaintingOverIt)
{
    gfx::UiLayer layer(Painter());
    const Scene scenes[] = {{0.3f, 0.5f, 0.2f}, {0.8f, 0.1f, 0.6f}, {0.05f, 0.05f, 0.9f}};
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        const Scene scene = scenes[frame];
        const Frame kept = Layered(layer, Ui(), true, scene);
        EXPECT_EQ(layer.LastWay(), frame == 0 ? Way::Kept : Way::Reused);
        const Frame painted = Painted(Ui(), scene);
        // Under one translucent layer the two blends are the same sum; where layers overlap,
        // the painter rounds each one to 8 bits over the scene, the kept picture over
        // nothing, so they may part by a rounding or two.
        EXPECT_LE(LargestDifference(kept, painted), 2);
        // Under the lone box, the panel, the bar, and the bare scene: exact.
        for (auto [x, y] : {std::pair{105, 75}, {60, 2}, {5, 50}, {15, 35}}) {
            const auto k = kept.At(x, y), p = painted.At(x, y);
            EXPECT_EQ(std::tie(k.R, k.G, k.B), std::tie(p.R, p.G, p.B)) << x << "," << y;
        }
    }
    EXPECT_EQ(layer.Bytes(), 120u * 90u * 4u);
}

TEST(UiLayer, AChangedListIsPaintedAgainAndAMovingUiIsPaintedStraight)
{
    gfx::UiLayer layer(Painter());
    const Scene scene{0.3f, 0.5f, 0.2f};
    Layered(layer, Ui(20), true, scene);
    // The button moved: the kept picture is painted anew, and shows it where it went.
    const Frame moved = Layered(layer, Ui(40), true, scene);
    EXPECT_EQ(layer.LastWay(), Way::Kept);
    EXPECT_LE(LargestDifference(moved, Painted(Ui(40), scene)), 2);
    // A frame that repeats the list reuses the picture even when it expects no stillness.
    Layered(layer, Ui(40), false, scene);
    EXPECT_EQ(layer.LastWay(), Way::Reused);
    // A UI that moves frame by frame goes straight to the target, exactly as painted.
    const Frame straight = Layered(layer, Ui(30), false, scene);
    EXPECT_EQ(layer.LastWay(), Way::Painted);
    EXPECT_EQ(straight.Pixels, Painted(Ui(30), scene).Pixels);
    // Once painted straight, the kept picture is stale: the same list is painted again.
    Layered(layer, Ui(30), true, scene);
    EXPECT_EQ(layer.LastWay(), Way::Kept);
}

TEST(UiLayer, ANewScreenSizeMakesTheKeptPictureAgain)
{
    gfx::UiLayer layer(Painter());
    const Scene scene{0.2f, 0.2f, 0.2f};
    Layered(layer, Ui(), true, scene);
    ui::DrawList wider = Ui();
    wider.ScreenWidth = 160;
    const Frame frame = Layered(layer, wider, true, scene);
    EXPECT_EQ(layer.LastWay(), Way::Kept);
    EXPECT_EQ(layer.Bytes(), 160u * 90u * 4u);
    EXPECT_LE(LargestDifference(frame, Painted(wider, scene)), 2);
    // Past the old width, only the scene.
    EXPECT_EQ(frame.At(150, 50).R, 51);
}

TEST(UiLayer, TheKeptPictureIsLaidOverOnlyWhereItHasAnything)
{
    // A badge in one corner and a glyph-sized box across a tile edge: three tiles of twelve.
    gfx::UiLayer layer(Painter());
    ui::DrawList list;
    list.ScreenWidth = 120;
    list.ScreenHeight = 90;
    list.Commands.push_back(Box(4, 4, 20, 20, {1, 0.5f, 0, 0.7f}));
    list.Commands.push_back(Box(60, 50, 8, 8, {1, 1, 1, 0.5f}));
    const Scene scene{0.3f, 0.5f, 0.2f};
    const Frame kept = Layered(layer, list, true, scene);
    EXPECT_EQ(layer.InkedTiles(), 3);
    EXPECT_EQ(kept.Pixels, Painted(list, scene).Pixels);
}

} // namespace
