// The 3D table rendered off screen through the game's renderer, checked at known pixels.
#include "Scenarios.h"

#include "GlTestContext.h"

#include "base/Device.h"
#include "gfx/SceneRenderer.h"
#include "state/Store.h"
#include "support/TempPrefs.h"
#include "table3d/GlTextures.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>

namespace {

using table3d::Table3D;
using table3d::scenarios::Entry;

constexpr int W = 540, H = 1170;

class Table3DRender : public ::testing::Test {
  protected:
    Table3DRender()
    {
        testgl::EnsureContext();
        static bool installed = [] {
            table3d::UseGlTextures();
            return true;
        }();
        (void)installed;
        if (!renderer.IsReady())
            renderer.Init();
        base::Device().ScreenWidth = W;
        base::Device().ScreenHeight = H;
        table = Table3D::Create(scene, clock);
    }

    testgl::Frame Draw()
    {
        return testgl::Render(W, H, [&] { renderer.Draw(scene, W, H); });
    }

    // Where a world point lands in the frame (rows from the top).
    glm::ivec2 ToPixel(glm::vec3 world) const
    {
        const gfx::Camera& cam = *scene.At(table->Camera()).Camera;
        glm::vec4 clip = gfx::ProjectionMatrix(cam, static_cast<float>(W) / H) *
                         gfx::ViewMatrix(scene.WorldMatrix(table->Camera())) * glm::vec4(world, 1);
        glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {static_cast<int>((ndc.x + 1) / 2 * W), static_cast<int>((1 - ndc.y) / 2 * H)};
    }

    testing_support::TempPrefs prefs;
    // Kept to the end of the process, like the context: deleting its GL objects while the
    // process exits upsets the driver's own teardown.
    gfx::SceneRenderer& renderer = *[] {
        static gfx::SceneRenderer* kept = new gfx::SceneRenderer;
        return kept;
    }();
    gfx::Scene scene;
    base::ManualClock clock;
    std::unique_ptr<Table3D> table;
};

TEST_F(Table3DRender, FeltShowsItsColourAndAFlyingGroupCastsASoftShadow)
{
    table3d::Pile pile = {Entry(0, {0}), Entry(1, {9, 10}), Entry(2, {21})};
    table->Sync(pile, false);
    table->SetHand(1, 13);
    table->SetHand(2, 13);
    table->SetHand(3, 13);
    pile.push_back(Entry(3, {33}));
    table->Sync(pile, true);
    clock.Advance(210); // the top of its arc
    table->Update();
    const gfx::NodeRef flier = table->Groups().back().Go;

    testgl::Frame withFlight = Draw();
    EXPECT_LE(renderer.LastStats().DrawCalls, 40);
    scene.At(flier).Active = false;
    testgl::Frame without = Draw();

    // An empty stretch of the outer ring, between the person's side and the centre: the
    // ring's colour (the felt, a little lighter), lit brighter but keeping its hue.
    const base::Color felt = state::Store::TableFelt();
    const float albedo[3] = {felt.R * 1.07f + 0.01f, felt.G * 1.07f + 0.01f,
                             felt.B * 1.07f + 0.01f};
    glm::ivec2 empty = ToPixel({-1.5f, 0.054f, -2.6f});
    auto px = without.At(empty.x, empty.y);
    const int channel[3] = {px.R, px.G, px.B};
    float gain[3];
    for (int c = 0; c < 3; ++c)
        gain[c] = static_cast<float>(channel[c]) / (255 * albedo[c]);
    for (int c = 0; c < 3; ++c) {
        EXPECT_GT(gain[c], 1.1f) << "channel " << c;
        EXPECT_LT(gain[c], 2.1f) << "channel " << c;
        EXPECT_NEAR(gain[c] / gain[1], 1, 0.15f) << "channel " << c;
    }

    // The sun shines along (-0.199, -0.848, 0.491): the shadow falls that way from the
    // flying card, mostly behind it as the camera sees it; the part beside it shows.
    glm::vec3 sun = scene.WorldRotation(scene.FindAll("Sun").front()) * glm::vec3(0, 0, 1);
    glm::vec3 card = scene.WorldPosition(flier);
    glm::vec3 shadow = card + sun * ((card.y - 0.06f) / -sun.y);
    glm::ivec2 centre = ToPixel(shadow);
    int darker = 0;
    float darkest = 1;
    for (int y = centre.y - 40; y <= centre.y + 40; ++y)
        for (int x = centre.x - 60; x <= centre.x + 60; ++x) {
            auto a = withFlight.At(x, y), b = without.At(x, y);
            if (b.G <= b.R || a.G <= a.R)
                continue; // not felt in both frames: a card, the rail
            float ratio = static_cast<float>(a.G) / static_cast<float>(b.G);
            if (ratio < 0.9f)
                ++darker;
            darkest = std::min(darkest, ratio);
        }
    EXPECT_GT(darker, 200);
    // Strength 0.55 takes only part of the sun's light away: darker, never black.
    EXPECT_GT(darkest, 0.68f);
    EXPECT_LT(darkest, 0.86f);
}

TEST_F(Table3DRender, AFullTableStaysWithinTheDrawCallBudget)
{
    table3d::scenarios::Stage(*table, clock, table3d::scenarios::Scenario::Full);
    // Every card of the pile differs, so only the layered pictures keep this small.
    Draw();
    EXPECT_LE(renderer.LastStats().DrawCalls, 12);
    EXPECT_GE(renderer.LastStats().Instances, 300);
}

} // namespace
