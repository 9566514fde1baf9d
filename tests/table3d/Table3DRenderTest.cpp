// The 3D table rendered off screen through the game's renderer, checked at known pixels.
#include "Scenarios.h"

#include "GlTestContext.h"

#include "art/CardTex.h"
#include "base/Device.h"
#include "gfx/SceneRenderer.h"
#include "state/Store.h"
#include "support/TempPrefs.h"
#include "table3d/GlTextures.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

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
    const gfx::NodeRef flier = table->Groups().back().Object;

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

namespace {

// A renderer of its own, told to forget what it kept before each frame: it draws every
// frame in full.
gfx::SceneRenderer& FreshRenderer()
{
    // Kept to the end of the process like the fixture's (deleting a renderer while the
    // process exits leaks inside the driver), and reachable from here, so the leak check
    // does not take it for lost.
    // (The list itself is never destroyed: the check runs after static destructors.)
    static auto* kept = new std::vector<gfx::SceneRenderer*>;
    kept->push_back(new gfx::SceneRenderer);
    kept->back()->Init();
    return *kept->back();
}

} // namespace

TEST_F(Table3DRender, WhileOnlyTheMarkerPulsesNeitherTheShadowNorTheLitTableIsDrawnAgain)
{
    table3d::scenarios::Stage(*table, clock, table3d::scenarios::Scenario::Full);
    table->SetTurn(0);
    Draw();
    ASSERT_TRUE(renderer.LastStats().SceneRedrawn);
    int shadowPasses = 0, scenePasses = 0, mostDraws = 0;
    for (int frame = 0; frame < 30; ++frame) {
        clock.Advance(16);
        table->Update();
        Draw();
        shadowPasses += renderer.LastStats().ShadowRedrawn;
        scenePasses += renderer.LastStats().SceneRedrawn;
        mostDraws = std::max(mostDraws, renderer.LastStats().IssuedDrawCalls);
    }
    EXPECT_EQ(shadowPasses, 0);
    EXPECT_EQ(scenePasses, 0);
    EXPECT_EQ(mostDraws, 1); // the marker alone
    EXPECT_TRUE(table->Animating());
}

TEST_F(Table3DRender, APulseFrameEqualsTheSameFrameDrawnInFull)
{
    table3d::scenarios::Stage(*table, clock, table3d::scenarios::Scenario::Full);
    gfx::SceneRenderer& fresh = FreshRenderer();
    // Every seat, the marker at its smallest and largest: in front of the person it passes
    // under the near rail, which must hide it as it did when drawn with the table.
    Draw();
    for (int seat = 0; seat <= 3; ++seat) {
        table->SetTurn(seat);
        // Largest at 314 ms, smallest 628 ms later, and so on every 1257 ms.
        for (double at : {314.0, 942.0}) {
            at += 1257.0 * seat;
            SCOPED_TRACE("seat " + std::to_string(seat) + " at " + std::to_string(at) + " ms");
            clock.Advance(at - clock.NowMs());
            table->Update();
            testgl::Frame kept = Draw();
            ASSERT_FALSE(renderer.LastStats().SceneRedrawn || renderer.LastStats().ShadowRedrawn);
            testgl::Frame full = testgl::Render(W, H, [&] {
                fresh.Forget();
                fresh.Draw(scene, W, H);
            });
            EXPECT_TRUE(kept.Pixels == full.Pixels);
        }
    }
}

TEST_F(Table3DRender, APulseDrawnOnlyWhereTheMarkerWasAndIsEqualsTheFrameDrawnWhole)
{
    // A framebuffer that keeps its picture from frame to frame, as the game's window does.
    // Each frame draws only where the renderer says the marker was and is, cleared there
    // first as the frame step clears; it must equal, pixel for pixel, the same moment drawn
    // whole. The moments: the marker from its largest to its smallest and back in front of
    // each seat (it shrinks by some eight pixels, so any part of where it was that the
    // rectangle left out keeps the old marker), at the pace the pulse asks for and at its
    // extremes, and the marker going from seat to seat.
    table3d::scenarios::Stage(*table, clock, table3d::scenarios::Scenario::Full);
    table->SetTurn(0);
    gfx::SceneRenderer& fresh = FreshRenderer();
    gfx::Framebuffer window(W, H);
    renderer.Forget(); // what it drew before went into other targets
    auto frame = [&] {
        window.Bind();
        const std::optional<gfx::PixelRect> clip = renderer.Plan(scene, W, H);
        if (clip) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(clip->X, clip->Y, clip->Width, clip->Height);
        }
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        renderer.Draw(scene, W, H, clip);
        return clip;
    };
    EXPECT_FALSE(frame()) << "the first frame has nothing to keep";

    long framesDrawn = 0, largest = 0;
    auto at = [&](double ms) {
        SCOPED_TRACE("at " + std::to_string(ms) + " ms");
        clock.Advance(std::max(0.0, ms - clock.NowMs()));
        table->Update();
        const std::optional<gfx::PixelRect> clip = frame();
        ASSERT_TRUE(clip) << "only the marker changed";
        ++framesDrawn;
        largest = std::max(largest, static_cast<long>(clip->Width) * clip->Height);
        const testgl::Frame whole = testgl::Render(W, H, [&] {
            fresh.Forget();
            fresh.Draw(scene, W, H);
        });
        ASSERT_TRUE(window.ReadRgba() == whole.Pixels);
    };
    for (int seat : {0, 2, 1, 3}) {
        SCOPED_TRACE("seat " + std::to_string(seat));
        table->SetTurn(seat);
        for (int paced = 0; paced < 12 && !HasFatalFailure(); ++paced)
            at(table->NextFrameMs().value_or(clock.NowMs() + 16));
        // Largest, smallest, largest: the pulse's period is 1257 ms.
        const double start = std::ceil(clock.NowMs() / 1257) * 1257;
        for (double extreme : {314.0, 942.0, 1571.0})
            if (!HasFatalFailure())
                at(start + extreme);
    }
    EXPECT_EQ(framesDrawn, 4 * 15);
    // A change of seat spans both places; a pulse frame is a small part of the frame.
    EXPECT_LT(largest, W * H / 2);
}

TEST_F(Table3DRender, TheShadowAndTheLitTableAreDrawnAgainExactlyWhenWhatTheyShowChanges)
{
    table3d::scenarios::Stage(*table, clock, table3d::scenarios::Scenario::Full);
    Draw();
    struct Case {
        const char* what;
        std::function<void()> change;
        int width;
        bool shadow, lit;
    };
    const Case cases[] = {
        {"nothing", [] {}, W, false, false},
        {"the marker moves to another seat", [&] { table->SetTurn(2); }, W, false, false},
        {"the marker hides", [&] { table->SetTurn(-1); }, W, false, false},
        {"a card flies in",
         [&] {
             table3d::Pile pile = table3d::scenarios::FullPile();
             pile.push_back(Entry(2, {25}));
             table->Sync(pile, true);
             clock.Advance(100);
             table->Update();
         },
         W, true, true},
        {"it lands",
         [&] {
             clock.Advance(1000);
             table->Update();
         },
         W, true, true},
        {"it rests", [] {}, W, false, false},
        {"the emblem fades (it casts no shadow)",
         [&] {
             gfx::NodeRef logo = scene.FindAll("Quad").front();
             auto m = std::make_shared<gfx::Material>(*scene.At(logo).Material);
             m->Color.A = 0.2f;
             scene.At(logo).Material = m;
         },
         W, false, true},
        {"the screen narrows", [] {}, W - 40, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        testgl::Render(c.width, H, [&] { renderer.Draw(scene, c.width, H); });
        EXPECT_EQ(renderer.LastStats().ShadowRedrawn, c.shadow);
        EXPECT_EQ(renderer.LastStats().SceneRedrawn, c.lit);
    }
}

TEST_F(Table3DRender, AMovingTableIsDrawnPlainAndSmoothedOnceWhenItComesToRest)
{
    table3d::scenarios::Stage(*table, clock, table3d::scenarios::Scenario::Flight);
    renderer.SetSamples(4);
    std::vector<bool> redrawn;
    testgl::Frame settled;
    for (int frame = 0; frame < 40; ++frame) {
        clock.Advance(16);
        table->Update();
        testgl::Frame f = Draw();
        redrawn.push_back(renderer.LastStats().SceneRedrawn);
        if (redrawn.back())
            settled = f;
    }
    renderer.SetSamples(0);
    // The flight lands within 0.42 s: every frame until then is drawn again, then one more
    // (the smooth one), then none.
    const auto firstKept = std::find(redrawn.begin(), redrawn.end(), false) - redrawn.begin();
    ASSERT_GT(firstKept, 2);
    ASSERT_LT(firstKept, 30);
    EXPECT_EQ(std::count(redrawn.begin() + firstKept, redrawn.end(), true), 0);
    // Multisampling changed the edges, and only them.
    int changed = 0;
    const testgl::Frame plain = Draw(); // the same resting scene, one sample a pixel
    for (std::size_t i = 0; i < plain.Pixels.size(); i += 4)
        changed += !std::equal(plain.Pixels.begin() + static_cast<std::ptrdiff_t>(i),
                               plain.Pixels.begin() + static_cast<std::ptrdiff_t>(i + 4),
                               settled.Pixels.begin() + static_cast<std::ptrdiff_t>(i));
    EXPECT_GT(changed, 500);
    EXPECT_LT(changed, W * H / 10);
}

TEST_F(Table3DRender, AFlightDrawnOnlyWhereItMovesEqualsEveryFrameDrawnInFull)
{
    // Cards in flight from every seat over a full table, one from the person while the
    // marker pulses; and a card leaving the pile. Every frame is compared with a renderer
    // that draws it whole.
    table3d::scenarios::Stage(*table, clock, table3d::scenarios::Scenario::Full);
    table->SetTurn(0);
    gfx::SceneRenderer& fresh = FreshRenderer();
    Draw();
    table3d::Pile pile = table3d::scenarios::FullPile();
    long partial = 0, frames = 0;
    for (int seat = 0; seat <= 3; ++seat) {
        pile.push_back(Entry(seat, {40 + seat}));
        table->Sync(pile, true);
        for (int frame = 0; frame < 30; ++frame) {
            SCOPED_TRACE("seat " + std::to_string(seat) + " frame " + std::to_string(frame));
            clock.Advance(16);
            table->Update();
            testgl::Frame drawn = Draw();
            const gfx::SceneRenderer::Stats stats = renderer.LastStats();
            testgl::Frame full = testgl::Render(W, H, [&] {
                fresh.Forget();
                fresh.Draw(scene, W, H);
            });
            ASSERT_TRUE(drawn.Pixels == full.Pixels);
            if (stats.SceneRedrawn) {
                ++frames;
                partial += stats.ScenePixelsRedrawn < W * H / 3;
            }
        }
    }
    pile.erase(pile.begin() + 3);
    table->Sync(pile, false);
    testgl::Frame drawn = Draw();
    EXPECT_LT(renderer.LastStats().ScenePixelsRedrawn, W * H / 3);
    EXPECT_TRUE(drawn.Pixels == testgl::Render(W, H, [&] {
                                    fresh.Forget();
                                    fresh.Draw(scene, W, H);
                                }).Pixels);
    // Most flight frames redraw a small part; the others are those in which the person's
    // card, still in front of the table, widened the shadow map or the depth range.
    EXPECT_GT(frames, 40);
    EXPECT_GT(partial, frames * 3 / 4);
}

// At desktop window sizes, every card of a mid-match pile shows its corner rank: at each
// card's top-left label the frame holds the label's ink, drawn by that card (it goes when
// the card's face is painted plain, so a newer card's ink over it does not count), and the
// label is tall enough to read.
TEST_F(Table3DRender, EveryCardOfAMidMatchPileShowsItsRankOnADesktop)
{
    namespace CardTex = art::CardTex;
    constexpr float ReadableHeight = 10; // pixels, for the seven rows of the label
    constexpr float InkShare = 0.4f;     // of the ink the label would show unblurred
    const table3d::Pile pile = table3d::scenarios::MidMatchPile();
    const auto plain = std::make_shared<gfx::Material>(
        gfx::Material{gfx::Shading::Diffuse, base::Color::Bytes(248, 242, 226), {}});
    table3d::scenarios::Stage(*table, clock, table3d::scenarios::Scenario::Mid);

    for (glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(1920, 1080)}) {
        SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
        base::Device().ScreenWidth = size.x;
        base::Device().ScreenHeight = size.y;
        table->Update();
        auto draw = [&] {
            return testgl::Render(size.x, size.y, [&] { renderer.Draw(scene, size.x, size.y); });
        };
        const testgl::Frame frame = draw();
        const gfx::Camera& cam = *scene.At(table->Camera()).Camera;
        const glm::mat4 toClip =
            gfx::ProjectionMatrix(cam, static_cast<float>(size.x) / static_cast<float>(size.y)) *
            gfx::ViewMatrix(scene.WorldMatrix(table->Camera()));

        ASSERT_EQ(table->Groups().size(), pile.size());
        for (const Table3D::Group& group : table->Groups()) {
            const auto cards = scene.Children(group.Object);
            for (std::size_t k = 0; k < cards.size(); ++k) {
                const game::Card card = group.Entry->Combo.Cards[k];
                SCOPED_TRACE(card.ToString());
                // The label's box on the painted face, and how much of it is ink.
                const art::Pixels face = CardTex::PaintFace(card);
                int x0 = CardTex::W, x1 = -1, y0 = CardTex::H, y1 = -1, ink = 0;
                for (int y = CardTex::IndexTop; y < CardTex::IndexTop + 7 * CardTex::IndexScale;
                     ++y)
                    for (int x = CardTex::IndexLeft; x < CardTex::W / 2; ++x)
                        if (face.At(x, y) != CardTex::Cream) {
                            x0 = std::min(x0, x), x1 = std::max(x1, x + 1);
                            y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
                            ++ink;
                        }
                ASSERT_GT(ink, 0);
                const float share =
                    static_cast<float>(ink) / static_cast<float>((x1 - x0) * (y1 - y0));
                // Its corners on screen: the face lies on the card's top, the picture's top
                // toward the card's +z.
                const glm::mat4 world = scene.WorldMatrix(cards[k]);
                auto onScreen = [&](int tx, int ty) {
                    const glm::vec4 local{
                        (static_cast<float>(tx) / CardTex::W - 0.5f) * table3d::CardWidth, 0.0135f,
                        (0.5f - static_cast<float>(ty) / CardTex::H) * table3d::CardLength, 1};
                    const glm::vec4 clip = toClip * world * local;
                    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
                    return glm::vec2((ndc.x + 1) / 2 * static_cast<float>(size.x),
                                     (1 - ndc.y) / 2 * static_cast<float>(size.y));
                };
                const glm::vec2 quad[4] = {onScreen(x0, y0), onScreen(x1, y0), onScreen(x1, y1),
                                           onScreen(x0, y1)};
                const float height =
                    glm::length((quad[3] + quad[2]) / 2.0f - (quad[0] + quad[1]) / 2.0f);
                EXPECT_GE(height, ReadableHeight);

                // The same frame with this card's face painted plain cream.
                gfx::Node& picture =
                    scene.At(scene.Children(scene.Children(cards[k]).front()).front());
                const gfx::MaterialPtr painted = picture.Material;
                picture.Material = plain;
                const testgl::Frame blank = draw();
                picture.Material = painted;
                auto inside = [&](glm::vec2 p) {
                    for (int i = 0; i < 4; ++i) {
                        const glm::vec2 a = quad[i], b = quad[(i + 1) % 4];
                        if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < 0)
                            return false;
                    }
                    return true;
                };
                int area = 0, drawn = 0;
                const int left = static_cast<int>(
                    std::floor(std::min({quad[0].x, quad[1].x, quad[2].x, quad[3].x})));
                const int right = static_cast<int>(
                    std::ceil(std::max({quad[0].x, quad[1].x, quad[2].x, quad[3].x})));
                const int top = static_cast<int>(
                    std::floor(std::min({quad[0].y, quad[1].y, quad[2].y, quad[3].y})));
                const int bottom = static_cast<int>(
                    std::ceil(std::max({quad[0].y, quad[1].y, quad[2].y, quad[3].y})));
                for (int y = std::max(top, 0); y < std::min(bottom, size.y); ++y)
                    for (int x = std::max(left, 0); x < std::min(right, size.x); ++x) {
                        if (!inside({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}))
                            continue;
                        ++area;
                        const auto p = frame.At(x, y), q = blank.At(x, y);
                        // At least half-way from the face to the ink: black ink is dark in
                        // every channel (the lit face is near white, in a shadow a light
                        // grey), red ink in green and blue only.
                        const int brightest = std::max({p.R, p.G, p.B});
                        const bool inked = brightest < 150 || brightest - p.G > 85;
                        const bool own =
                            std::abs(p.R - q.R) + std::abs(p.G - q.G) + std::abs(p.B - q.B) > 90;
                        drawn += inked && own;
                    }
                ASSERT_GT(area, 0);
                EXPECT_GE(static_cast<float>(drawn), InkShare * share * static_cast<float>(area))
                    << drawn << " of " << area << " pixels inked; the painted label is " << share
                    << " ink";
            }
        }
    }
}

// Every textured surface on the table, with its material: the card faces and backs, the logo.
std::vector<gfx::MaterialPtr> Pictures(const gfx::Scene& scene, gfx::NodeRef node)
{
    std::vector<gfx::MaterialPtr> out;
    const gfx::Node& n = scene.At(node);
    if (n.Material && n.Material->Texture)
        out.push_back(n.Material);
    for (gfx::NodeRef child : scene.Children(node))
        for (gfx::MaterialPtr& m : Pictures(scene, child))
            out.push_back(std::move(m));
    return out;
}

// A browser can take the GL context away and give another back. The next draw makes the
// renderer and every picture on the table again, on the new context, and the table looks as
// it stood; a card added meanwhile is drawn from the new context too.
TEST_F(Table3DRender, AfterTheContextIsReplacedEveryPictureIsMadeAgainAndTheTableLooksTheSame)
{
    table3d::scenarios::Stage(*table, clock, table3d::scenarios::Scenario::Mid);
    table->SetSamples(0);
    auto draw = [&] { return testgl::Render(W, H, [&] { table->Draw(W, H); }); };
    const testgl::Frame before = draw();
    // Held on to, so that no texture of the old context is deleted and its name given to a new
    // one: a name in both lists is a picture put into an old context's texture.
    const std::vector<gfx::MaterialPtr> old = Pictures(scene, table->Root());
    std::set<GLuint> oldTextures;
    for (const gfx::MaterialPtr& m : old)
        oldTextures.insert(m->Texture->TextureId());
    ASSERT_GT(old.size(), 40u);

    auto expectAllNew = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const gfx::MaterialPtr& m : Pictures(scene, table->Root())) {
            EXPECT_TRUE(m->Texture->OnCurrentContext());
            EXPECT_EQ(oldTextures.count(m->Texture->TextureId()), 0u);
        }
    };
    gfx::ContextReplaced();
    const testgl::Frame after = draw();
    expectAllNew("the table as it stood");
    EXPECT_TRUE(before.Pixels == after.Pixels);

    // Cards put on the table between the replacement and the next draw: the 5 of diamonds,
    // whose face the table made before, and a joker, which no card on it showed yet.
    gfx::ContextReplaced();
    table3d::Pile pile = table3d::scenarios::MidMatchPile();
    pile.push_back(table3d::scenarios::Entry(3, {10, 53}));
    table->Sync(pile, false);
    draw();
    expectAllNew("with cards dealt meanwhile");
}
