// Table3D on the plain scene data, with no GL: the table it builds, the camera for every
// screen shape, the pile's groups and their flights, the computer seats' fans, the marker.
#include "Scenarios.h"

#include "base/Device.h"
#include "gfx/SceneRenderer.h"
#include "state/Store.h"
#include "support/TempPrefs.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using table3d::Table3D;
using table3d::scenarios::Entry;

// Compares each axis on its own, so a failure names the axis that is off. The tolerance is
// absolute; tests that quote rounded camera positions pass a wider one.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Rotations equal up to sign.
void ExpectSameTurn(glm::quat actual, glm::quat expected)
{
    // q and -q describe the same rotation, hence the absolute value. The dot product of two unit
    // quaternions is the cosine of half the angle between them, so a tolerance of 1e-5 lets
    // through turns up to about half a degree apart.
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-5f);
}

// Each test gets its own scene, clock and table. The members' order matters: the preferences exist
// before the constructor's body builds the table, and the table, declared last, is destroyed
// before the clock and scene it was created with.
class Table3DTest : public ::testing::Test {
  protected:
    Table3DTest()
    {
        // The device's size is shared by all tests and several of them change it, so it is set
        // again here, before the table places its camera by it.
        base::Device().ScreenWidth = 1080;
        base::Device().ScreenHeight = 2340;
        table = Table3D::Create(scene, clock);
    }

    gfx::Node& Node(gfx::NodeRef ref) { return scene.At(ref); }
    glm::vec3 Where(gfx::NodeRef ref) { return scene.WorldPosition(ref); }
    // The clock moves only when a test moves it. It goes first because Update takes no time of its
    // own and has to find the new time on the clock.
    void Step(double ms)
    {
        clock.Advance(ms);
        table->Update();
    }
    // The rest pose of a group, from its pile index and first card (the index it was added
    // at) and its age, the plays since it: the newest at z = -1.6, each older one 0.52
    // further back, the sixth and older ones together.
    static int Key(int idx, int firstId) { return 13 * idx + 7 * firstId + 5; }
    // The expected values are worked out here separately from the table's own code, so a change to
    // the scatter has to be made in both. For index 1, first card 8, age 0: key 74, 3922 mod 31 =
    // 16, x = (16 - 15) x 0.035 = 0.035, y = 0.0865, z = -1.6. With keys that are not negative, x
    // stays within 0.525 of the middle.
    static glm::vec3 RestPosition(int idx, int firstId, int age)
    {
        const int key = Key(idx, firstId);
        return {static_cast<float>(53 * key % 31 - 15) * 0.035f,
                0.0645f + 0.022f * static_cast<float>(idx),
                -1.6f + 0.52f * static_cast<float>(std::min(age, 5))};
    }
    // In degrees, between -3.6 and 3.6. Key 74 gives 2738 mod 25 = 13, so (13 - 12) x 0.3 = 0.3.
    static float RestYaw(int idx, int firstId)
    {
        return static_cast<float>(37 * Key(idx, firstId) % 25 - 12) * 0.3f;
    }

    testing_support::TempPrefs prefs;
    gfx::Scene scene;
    base::ManualClock clock;
    std::unique_ptr<Table3D> table;
};

TEST_F(Table3DTest, BuildsTheTableInTheEquippedFelt)
{
    gfx::NodeRef root = table->Root();
    int rails = 0, inlays = 0, cylinders = 0;
    std::vector<base::Color> cylinderColours;
    gfx::MaterialPtr railMaterial;
    for (gfx::NodeRef part : scene.Children(root)) {
        const gfx::Node& n = Node(part);
        if (n.Shape == gfx::Mesh::Cube) {
            // Both rings are made of cubes, and only their width tells them apart: wider than 0.6
            // is a rail block, anything else counts as an inlay.
            bool rail = n.Scale.x > 0.6f;
            (rail ? rails : inlays)++;
            if (rail) {
                // One material for the whole rail, and every block on its circle.
                if (!railMaterial)
                    railMaterial = n.Material;
                EXPECT_EQ(n.Material, railMaterial);
                EXPECT_NEAR(glm::length(glm::vec2(n.Position.x, n.Position.z)), 4.4f, 1e-4f);
            }
        } else if (n.Shape == gfx::Mesh::Cylinder && n.Material->Kind == gfx::Shading::Diffuse) {
            // The marker is unlit, so the test for diffuse shading keeps it out of this count.
            // Colours are stored in child order, which the fixed indices 1 and 4 below depend on:
            // adding a part between the base and the last ring shifts them.
            ++cylinders;
            cylinderColours.push_back(n.Material->Color);
        }
    }
    EXPECT_EQ(rails, 60);
    EXPECT_EQ(inlays, 60);
    ASSERT_EQ(cylinders, 5); // base, felt, three rings
    const base::Color felt = state::Store::TableFelt();
    EXPECT_EQ(cylinderColours[1], felt);
    // The last ring is a lighter shade derived from the felt. With a green of 0.3 it would be 0.3
    // x 1.22 + 0.01 = 0.376.
    EXPECT_NEAR(cylinderColours[4].G, felt.G * 1.22f + 0.01f, 1e-6f);

    // No packaged logo in the tests: the fainter emblem lies on the felt, casting nothing.
    auto logos = scene.FindAll("Quad");
    ASSERT_EQ(logos.size(), 1u);
    const gfx::Node& logo = Node(logos.front());
    EXPECT_EQ(logo.Material->Kind, gfx::Shading::Transparent);
    EXPECT_FLOAT_EQ(logo.Material->Color.A, 0.35f);
    EXPECT_FALSE(logo.CastShadows);
    ExpectNear(logo.Scale, {3, 3, 1});

    // The marker starts hidden, unlit and without shadows.
    const gfx::Node& marker = Node(table->TurnMarker());
    EXPECT_FALSE(marker.Active);
    EXPECT_EQ(marker.Material->Kind, gfx::Shading::Unlit);
    EXPECT_FALSE(marker.CastShadows || marker.ReceiveShadows);
    EXPECT_EQ(scene.Ambient, (base::Color{0.52f, 0.52f, 0.55f, 1}));
}

TEST_F(Table3DTest, CameraFitsEveryScreenShape)
{
    struct Case {
        int w, h;
        glm::vec3 eye;
        float aimZ;
    };
    // The eye is at (0, 0.866 d, aim - 0.5 d), which looks down at 60 degrees; 0.4452 is the
    // tangent of 24 degrees, half the field of view. In portrait d grows as the screen narrows:
    // 1080 / 2340 = 0.4615, d = 4.8 / (0.4452 x 0.4615 x 0.96) = 24.33, so y = 21.07, the aim is
    // -1.00 and z = -1.00 - 12.17 = -13.17.
    const Case cases[] = {
        {1080, 2340, {0, 21.07f, -13.17f}, -1.0f},
        // Every landscape shape: d = 12, the aim 4 % of 2 x 12 x 0.4452 / 0.866 nearer.
        {2340, 1080, {0, 10.39f, -6.49f}, -0.49f},
        {800, 600, {0, 10.39f, -6.49f}, -0.49f},
        // Square counts as portrait: d = 4.8 / (0.4452 x 0.96) = 11.23.
        {1000,
         1000,
         {0, 0.866f * 11.23f, -0.04f * 2 * 11.23f * 0.4452f / 0.866f - 0.5f * 11.23f},
         -0.04f * 2 * 11.23f * 0.4452f / 0.866f},
    };
    for (const Case& c : cases) {
        base::Device().ScreenWidth = c.w;
        base::Device().ScreenHeight = c.h;
        // Layout reads the new size from the device, so both dimensions have to be set before it
        // runs.
        table->Layout();
        ExpectNear(Where(table->Camera()), c.eye, 0.01f);
        // It looks at the aim point on the table.
        glm::vec3 forward = scene.WorldRotation(table->Camera()) * glm::vec3(0, 0, 1);
        // The camera looks along its local +z. Comparing directions instead of angles also catches
        // a camera that stands in the right place but is turned the wrong way.
        ExpectNear(forward, glm::normalize(glm::vec3(0, 0, c.aimZ) - c.eye), 1e-3f);
    }
    const gfx::Camera& cam = *Node(table->Camera()).Camera;
    EXPECT_FLOAT_EQ(cam.FieldOfView, 48);
    EXPECT_FLOAT_EQ(cam.Near, 0.3f);
    EXPECT_FLOAT_EQ(cam.Far, 90);
    EXPECT_EQ(cam.Clear, state::Store::TableDark());
}

TEST_F(Table3DTest, EmptyScreensGiveAFiniteCamera)
{
    // 0 pixels high counts as 1 high (a very wide landscape); 0 wide counts as 1 wide.
    for (auto [w, h] : {std::pair{1080, 0}, std::pair{0, 0}, std::pair{0, 2340}}) {
        base::Device().ScreenWidth = w;
        base::Device().ScreenHeight = h;
        table->Layout();
        glm::vec3 eye = Where(table->Camera());
        EXPECT_TRUE(std::isfinite(eye.y) && std::isfinite(eye.z)) << w << " x " << h;
        // The person's origin is derived from the camera, so a division by zero there would carry
        // on into the start of every flight from that seat.
        glm::vec3 origin = table->SeatOrigin(0);
        EXPECT_TRUE(std::isfinite(origin.x) && std::isfinite(origin.z)) << w << " x " << h;
    }
    base::Device().ScreenWidth = 1080;
    base::Device().ScreenHeight = 0;
    table->Layout();
    // 1080 x 0 is treated as 1080 x 1 and gives the same view as the other landscape shapes,
    // because d no longer depends on the aspect ratio there.
    ExpectNear(Where(table->Camera()), {0, 10.39f, -6.49f}, 0.01f);
}

TEST_F(Table3DTest, TurningTheScreenReplacesTheCameraWithinOneFrameWithoutRebuilding)
{
    const int nodes = scene.NodeCount();
    base::Device().ScreenWidth = 2340;
    base::Device().ScreenHeight = 1080;
    // Layout is not called here: Update has to notice the changed size by itself. The unchanged
    // node count shows that the existing camera was moved and nothing was built anew.
    Step(16);
    ExpectNear(Where(table->Camera()), {0, 10.39f, -6.49f}, 0.01f);
    EXPECT_EQ(scene.NodeCount(), nodes);
}

TEST_F(Table3DTest, ReusesTheMainCameraAndRestoresTheLightsItSwitchedOff)
{
    table->Destroy3D();
    // Read after the table is gone: the camera it made stays behind as the scene's main camera,
    // and the next table has to take that one over instead of adding a second.
    gfx::NodeRef madeOnce = scene.MainCamera;
    ASSERT_TRUE(scene.Exists(madeOnce)) << "Camera3D outlives the table";
    EXPECT_EQ(Node(madeOnce).Name, "Camera3D");

    gfx::NodeRef on = scene.Create("lamp on");
    Node(on).Light = gfx::Light{};
    gfx::NodeRef off = scene.Create("lamp off");
    Node(off).Light = gfx::Light{};
    // This lamp is dark before the table comes. Restoring must bring back only the lights the
    // table itself switched off; turning on every light at the end would light this one too.
    Node(off).Light->Enabled = false;

    auto second = Table3D::Create(scene, clock);
    EXPECT_EQ(second->Camera(), madeOnce);
    EXPECT_EQ(scene.FindAll("Camera3D").size(), 1u);
    EXPECT_FALSE(Node(on).Light->Enabled);
    second->Destroy3D();
    EXPECT_TRUE(Node(on).Light->Enabled);
    EXPECT_FALSE(Node(off).Light->Enabled);
    // Only the camera and the two lamps are left.
    EXPECT_EQ(scene.NodeCount(), 3);
}

TEST_F(Table3DTest, DestroyedTableIgnoresEveryLaterCall)
{
    // The table object still exists, only its scene nodes are gone. Each later call, Update
    // included, has to return without touching them or creating new ones.
    table->Destroy3D();
    table->Sync({Entry(1, {4})}, true);
    table->SetHand(2, 5);
    table->SetTurn(1);
    Step(100);
    EXPECT_TRUE(table->Groups().empty());
    EXPECT_TRUE(table->Hand(2).empty());
    EXPECT_FALSE(table->Animating());
    EXPECT_EQ(scene.NodeCount(), 1); // the camera
}

TEST_F(Table3DTest, CardsAreThreePartsAndOnlyTheEdgeCasts)
{
    struct Case {
        std::optional<game::Card> face;
        bool faceUp;
    };
    // One known card face up and one unknown card face down, the two ways a card can be asked for.
    for (const Case& c : {Case{game::Card::Of(17), true}, Case{std::nullopt, false}}) {
        gfx::NodeRef card = table->MakeCard(table->Root(), c.face, c.faceUp, 0.72f);
        ExpectNear(Node(card).Scale, glm::vec3(0.72f));
        auto body = scene.Children(card);
        // A card is a node with one body, and the body holds the parts. Size sits on the card and
        // the face-up or face-down turn on the body, so the fans can set a card's own position and
        // yaw without undoing its flip.
        ASSERT_EQ(body.size(), 1u);
        ExpectSameTurn(Node(body[0]).Rotation,
                       c.faceUp ? glm::quat(1, 0, 0, 0) : gfx::Euler(180, 0, 0));
        auto parts = scene.Children(body[0]);
        ASSERT_EQ(parts.size(), 3u);
        const gfx::Node &top = Node(parts[0]), &bottom = Node(parts[1]), &edge = Node(parts[2]);
        // A card without a face carries the back on both sides, so no view of it can show a
        // picture.
        EXPECT_EQ(top.Material, c.face ? table->FaceMat(*c.face) : table->BackMat());
        EXPECT_EQ(bottom.Material, table->BackMat());
        EXPECT_EQ(top.Material->Kind, gfx::Shading::Cutout);
        // The slab is 0.025 thick, so its surface is 0.0125 from the middle and the picture at
        // 0.0135 floats 0.001 above it. Without that gap the two would share a plane and flicker.
        ExpectNear(top.Position, {0, 0.0135f, 0});
        ExpectNear(edge.Scale, {1.045f, 0.025f, 1.5552f});
        EXPECT_FALSE(top.CastShadows || bottom.CastShadows);
        EXPECT_TRUE(edge.CastShadows);
        EXPECT_TRUE(top.ReceiveShadows && bottom.ReceiveShadows && edge.ReceiveShadows);
    }
}

TEST_F(Table3DTest, FaceMaterialsAreKeptAndTheBackFollowsTheEquippedItem)
{
    gfx::MaterialPtr ace = table->FaceMat(game::Card::Of(44));
    EXPECT_EQ(table->FaceMat(game::Card::Of(44)), ace);
    EXPECT_NE(table->FaceMat(game::Card::Of(45)), ace);

    gfx::MaterialPtr back = table->BackMat();
    EXPECT_EQ(table->BackMat(), back);
    const state::Item* other = state::Store::In(state::Category::Cards).at(2);
    // The item has to be marked as owned before it is equipped. The assertion after Equip makes
    // sure the change took hold, as otherwise the last check would say nothing about the back.
    prefs.Store().SetInt("own_" + other->Id, 1);
    state::Store::Equip(*other);
    ASSERT_EQ(state::Store::Equipped(state::Category::Cards), other);
    EXPECT_NE(table->BackMat(), back);
}

TEST_F(Table3DTest, SyncingTheSamePileTwiceStartsNoFlight)
{
    table3d::Pile pile = {Entry(0, {0}), Entry(1, {8})};
    table->Sync(pile, true);
    // Both entries are new, yet there is one flight: the older one is placed directly. 500 ms is
    // more than the 420 ms a flight lasts, so the pile is at rest before the second Sync.
    ASSERT_EQ(table->Flights().size(), 1u);
    Step(500);
    ASSERT_TRUE(table->Flights().empty());
    const int nodes = scene.NodeCount();
    table->Sync(pile, true);
    EXPECT_TRUE(table->Flights().empty());
    EXPECT_EQ(scene.NodeCount(), nodes);
    EXPECT_EQ(table->Groups().size(), 2u);
}

TEST_F(Table3DTest, OnlyTheLastNewEntryFlies)
{
    table3d::Pile pile = {Entry(0, {0}), Entry(1, {8}), Entry(2, {12, 13})};
    table->Sync(pile, true);
    const auto& groups = table->Groups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_FALSE(groups[0].Tween);
    EXPECT_FALSE(groups[1].Tween);
    ASSERT_TRUE(groups[2].Tween);
    // New entries below the last are put straight at the rest pose for their age, as if they had
    // been there already: age 2 for the first of three, age 1 for the second.
    ExpectNear(Where(groups[0].Object), RestPosition(0, 0, 2));
    ExpectNear(Where(groups[1].Object), RestPosition(1, 8, 1));
    // The flier starts at its seat, turned by the seat's angle plus its own jitter.
    ExpectNear(Where(groups[2].Object), {0, 0.9f, 3.15f});
    // For index 2 and first card 12 the key is 115, the jitter (4255 mod 25 - 12) x 0.3 = -2.1
    // degrees, and the starting yaw 35 - 2.1 = 32.9 degrees.
    ExpectSameTurn(scene.WorldRotation(groups[2].Object), gfx::Yaw(35 + RestYaw(2, 12)));
}

TEST_F(Table3DTest, TheScatterDependsOnlyOnThePlaceAndTheFirstCard)
{
    // Index 0 with the 3 of spades: key 5, so yaw (185 mod 25 - 12) x 0.3 = -0.6 degrees,
    // x = (265 mod 31 - 15) x 0.035 = 0.07; 13 plays old, it lies with the oldest, at
    // z = -1.6 + 5 x 0.52 = 1.0.
    table3d::Pile pile = table3d::scenarios::FullPile();
    table->Sync(pile, false);
    ExpectNear(Where(table->Groups()[0].Object), {0.07f, 0.0645f, 1.0f});
    ExpectSameTurn(scene.WorldRotation(table->Groups()[0].Object), gfx::Yaw(-0.6f));

    // Positions are copied out because emptying the pile removes the groups they are read from.
    std::vector<glm::vec3> before;
    for (const auto& g : table->Groups())
        before.push_back(Where(g.Object));
    table->Sync({}, false);
    EXPECT_TRUE(table->Groups().empty());
    // The same plays again, as new entries: every group lands where it lay.
    table3d::Pile again;
    for (const auto& entry : pile)
        again.push_back(std::make_shared<game::Played>(*entry));
    table->Sync(again, false);
    ASSERT_EQ(table->Groups().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        ExpectNear(Where(table->Groups()[i].Object), before[i]);
        EXPECT_EQ(table->Groups()[i].Idx, static_cast<int>(i));
    }
}

TEST_F(Table3DTest, GroupsFanTheirCards)
{
    struct Case {
        std::initializer_list<int> ids;
        float spacing;
    };
    // Cards lie 0.66 apart until the fan would be wider than 5.1, then share that width. Five
    // cards span 4 x 0.66 = 2.64; nine would span 5.28, so they move in to 5.1 / 8 = 0.6375.
    const Case cases[] = {
        {{20}, 0},
        {{16, 20, 24, 28, 32}, 0.66f},
        {{0, 4, 8, 12, 16, 20, 24, 28, 32}, 5.1f / 8},
    };
    for (const Case& c : cases) {
        table->Sync({Entry(3, c.ids)}, false);
        auto cards = scene.Children(table->Groups()[0].Object);
        const int n = static_cast<int>(cards.size());
        ASSERT_EQ(n, static_cast<int>(c.ids.size()));
        for (int k = 0; k < n; ++k) {
            // The card's place counted from the middle of the fan: -2 to 2 for five cards, which
            // turns the outer ones by 5 degrees each way. Even counts give halves. Each card also
            // lies 0.004 above the one before, so that overlapping cards do not share a height.
            const float u = static_cast<float>(k) - static_cast<float>(n - 1) / 2;
            const gfx::Node& card = Node(cards[static_cast<std::size_t>(k)]);
            ExpectNear(card.Position, {c.spacing * u, 0.004f * static_cast<float>(k), 0});
            ExpectSameTurn(card.Rotation, gfx::Yaw(2.5f * u));
            // Down from the card to its body and then to the body's first part, the picture side.
            EXPECT_EQ(Node(scene.Children(scene.Children(cards[static_cast<std::size_t>(k)])[0])[0])
                          .Material,
                      table->FaceMat(game::Card::Of(*(c.ids.begin() + k))));
        }
        // The pile is emptied so that the next case is added at index 0 with nothing older beside
        // it.
        table->Sync({}, false);
    }
}

TEST_F(Table3DTest, AFlightRisesOnAnArcAndLands)
{
    table->Sync({Entry(1, {30})}, true);
    const Table3D::Group& g = table->Groups()[0];
    // The rest pose here is (0.105, 0.0645, -1.6): key 215 gives 11395 mod 31 = 18, and (18 - 15)
    // x 0.035 = 0.105.
    const glm::vec3 start{-3.15f, 0.9f, 0}, rest = RestPosition(0, 30, 0);
    const glm::quat from = gfx::Yaw(-70 + RestYaw(0, 30)), to = gfx::Yaw(RestYaw(0, 30));

    // The clock has not moved: the group waits at its start pose.
    table->Update();
    ExpectNear(Where(g.Object), start);
    ExpectSameTurn(scene.WorldRotation(g.Object), from);

    // Half-way in time: smoothstep is at one half, the arc at its top.
    Step(210);
    // The arc is added on top of the straight line between the poses. Half-way that is y = (0.9 +
    // 0.0645) / 2 + 0.9 = 1.382, higher than either end.
    ExpectNear(Where(g.Object), (start + rest) * 0.5f + glm::vec3(0, 0.9f, 0));
    ExpectSameTurn(scene.WorldRotation(g.Object), glm::slerp(from, to, 0.5f));
    EXPECT_TRUE(table->Animating());

    Step(210);
    // At exactly 420 ms the group lies on its rest pose and its tween is dropped in the same
    // Update, with no further frame needed to finish.
    ExpectNear(Where(g.Object), rest);
    ExpectSameTurn(scene.WorldRotation(g.Object), to);
    EXPECT_FALSE(table->Groups()[0].Tween);
    EXPECT_TRUE(table->Flights().empty());
    EXPECT_FALSE(table->Animating());
}

TEST_F(Table3DTest, AGroupRemovedInFlightGoesAndItsFlightStops)
{
    table3d::Pile pile = {Entry(0, {0})};
    table->Sync(pile, false);
    const int nodes = scene.NodeCount();
    pile.push_back(Entry(2, {40, 41}));
    table->Sync(pile, true);
    Step(100);
    gfx::NodeRef flier = table->Groups()[1].Object;
    pile.pop_back();
    table->Sync(pile, true);
    // The group leaves the scene at once, cards included, although its flight had 320 ms to go. A
    // flight left running would go on writing to a node that no longer exists.
    EXPECT_FALSE(scene.Exists(flier));
    EXPECT_EQ(table->Groups().size(), 1u);
    EXPECT_EQ(scene.NodeCount(), nodes);
    // The entry that was making room for it goes back to the front.
    ASSERT_EQ(table->Flights().size(), 1u);
    // The one remaining flight belongs to the older group. It had begun to slide to age 1 and now
    // turns round from wherever it had got to.
    EXPECT_EQ(table->Flights()[0]->Object, table->Groups()[0].Object);
    Step(500);
    EXPECT_TRUE(table->Flights().empty());
    ExpectNear(Where(table->Groups()[0].Object), RestPosition(0, 0, 0));
}

TEST_F(Table3DTest, OlderEntriesSlideBackTogetherWhileTheNewOneFlies)
{
    table3d::Pile pile = {Entry(0, {0}), Entry(1, {8})};
    table->Sync(pile, false);
    ExpectNear(Where(table->Groups()[0].Object), RestPosition(0, 0, 1));
    ExpectNear(Where(table->Groups()[1].Object), RestPosition(1, 8, 0));
    pile.push_back(Entry(2, {12, 13}));
    table->Sync(pile, true);
    // One flight and two slides, all as long as the flight, the slides flat and unturned.
    ASSERT_EQ(table->Flights().size(), 3u);
    for (const auto& g : table->Groups())
        ASSERT_TRUE(g.Tween);
    for (int i : {0, 1}) {
        const Table3D::Tw& slide = *table->Groups()[static_cast<std::size_t>(i)].Tween;
        EXPECT_EQ(slide.Arc, 0);
        // Slides last as long as the flight, so the pile settles in the same frame in which the
        // new cards land.
        EXPECT_EQ(slide.Duration, Table3D::FlightSeconds);
        ExpectSameTurn(slide.FromRotation, slide.ToRotation);
    }
    Step(210);
    // The second group moves from z = -1.6 to -1.08 and is at -1.34 half-way.
    const float half = (RestPosition(1, 8, 0).z + RestPosition(1, 8, 1).z) / 2;
    EXPECT_NEAR(Where(table->Groups()[1].Object).z, half, 1e-4f);
    Step(210);
    EXPECT_TRUE(table->Flights().empty());
    ExpectNear(Where(table->Groups()[0].Object), RestPosition(0, 0, 2));
    ExpectNear(Where(table->Groups()[1].Object), RestPosition(1, 8, 1));
    ExpectNear(Where(table->Groups()[2].Object), RestPosition(2, 12, 0));

    // Without animation the pile rearranges at once; past five plays back entries lie
    // together.
    for (int id = 20; id < 26; ++id)
        pile.push_back(Entry(0, {id}));
    // Nine entries now: the first is 8 plays old and the fourth 5. Both ages are capped at 5, so
    // both lie at z = 1.0 and can be compared exactly.
    table->Sync(pile, false);
    EXPECT_TRUE(table->Flights().empty());
    ExpectNear(Where(table->Groups()[0].Object), RestPosition(0, 0, 8));
    EXPECT_EQ(Where(table->Groups()[0].Object).z, Where(table->Groups()[3].Object).z);
}

TEST_F(Table3DTest, AGroupReindexedInFlightLandsAtItsNewHeight)
{
    auto first = Entry(0, {0});
    auto flier = Entry(3, {22});
    table->Sync({first}, false);
    table->Sync({first, flier}, true);
    Step(100);
    // The entry below leaves: the flier is now index 0 and lands 0.022 lower than planned.
    table->Sync({flier}, true);
    ASSERT_EQ(table->Groups().size(), 1u);
    EXPECT_EQ(table->Groups()[0].Idx, 0);
    ASSERT_TRUE(table->Groups()[0].Tween);
    // 100 + 400 ms is past the 420 ms counted from the start of the flight. A flight that began
    // again at the second Sync would still be 20 ms short of landing, so the new height has to go
    // into the running one.
    Step(400);
    const glm::vec3 landed = Where(table->Groups()[0].Object);
    EXPECT_NEAR(landed.y, 0.0645f, 1e-5f);
    // x keeps the scatter of the index it was added at; it is still the newest.
    EXPECT_NEAR(landed.x, RestPosition(1, 22, 0).x, 1e-5f);
    EXPECT_NEAR(landed.z, RestPosition(1, 22, 0).z, 1e-5f);

    // A landed group that moves down the pile and stays the newest only changes height.
    auto later = Entry(1, {30});
    table->Sync({flier, later}, false);
    table->Sync({later}, false);
    // The group was added at index 1 and is now index 0: only y drops by one step of 0.022, while
    // x and yaw keep the scatter they were given.
    ExpectNear(Where(table->Groups()[0].Object), RestPosition(1, 30, 0) - glm::vec3(0, 0.022f, 0));
}

TEST_F(Table3DTest, ThePersonsCardsRiseFromWhereTheHandIsOnScreen)
{
    for (auto [w, h] : {std::pair{1080, 2340}, std::pair{2340, 1080}}) {
        base::Device().ScreenWidth = w;
        base::Device().ScreenHeight = h;
        table->Layout();
        glm::vec3 origin = table->SeatOrigin(0);
        EXPECT_NEAR(origin.y, 0.9f, 1e-4f);
        // Seen through the camera, that point is at half the width, a fifth of the height up.
        const gfx::Camera& cam = *Node(table->Camera()).Camera;
        // Projects the origin the way the renderer would. Clip coordinates run from -1 to 1, so a
        // fifth of the height up is 2 x 0.2 - 1 = -0.6.
        glm::vec4 clip = gfx::ProjectionMatrix(cam, static_cast<float>(w) / static_cast<float>(h)) *
                         gfx::ViewMatrix(scene.WorldMatrix(table->Camera())) * glm::vec4(origin, 1);
        EXPECT_NEAR(clip.x / clip.w, 0.0f, 1e-4f);
        EXPECT_NEAR(clip.y / clip.w, -0.6f, 1e-4f);
    }
    ExpectNear(table->SeatOrigin(1), {-3.15f, 0.9f, 0});
    ExpectNear(table->SeatOrigin(2), {0, 0.9f, 3.15f});
    ExpectNear(table->SeatOrigin(3), {3.15f, 0.9f, 0});
    // A seat number outside 0 to 3 gets a fixed point on the person's side, not the one derived
    // from the screen.
    ExpectNear(table->SeatOrigin(7), {0, 0.9f, -3.15f});
}

TEST_F(Table3DTest, ComputerHandsAreCurvedFansAtTheirSides)
{
    struct Case {
        int seat, n;
        float spacing;
    };
    // Cards are 0.42 apart until the fan reaches a width of 3.2. Five cards span 1.68; thirteen
    // would span 5.04, so their spacing shrinks to 3.2 / 12 = 0.267. Seat 2 comes twice, which
    // also covers replacing a larger hand by a smaller one.
    const Case cases[] = {
        {1, 1, 0},
        {2, 13, 3.2f / 12},
        {3, 14, 3.2f / 13},
        {2, 5, 0.42f},
    };
    for (const Case& c : cases) {
        table->SetHand(c.seat, c.n);
        const auto& hand = table->Hand(c.seat);
        ASSERT_EQ(static_cast<int>(hand.size()), c.n);
        const glm::vec3 dir = Table3D::SeatDir(c.seat);
        const glm::vec3 along = c.seat == 2 ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
        const float baseYaw = c.seat == 2 ? 0.0f : 90.0f;
        // The side seats face each other, so the same fan shape needs opposite turns: 3 degrees a
        // card at seat 1, -3 at seat 3.
        const float turn = c.seat == 3 ? -3.0f : c.seat == 2 ? -3.0f : 3.0f;
        for (int i = 0; i < c.n; ++i) {
            const float u = static_cast<float>(i) - static_cast<float>(c.n - 1) / 2;
            // The squared term bends the row: the outer cards are pulled towards the middle of the
            // table. With 13 cards the last has u = 6 and moves in by 0.012 x 36 = 0.432.
            glm::vec3 expected = 2.436f * dir + along * (c.spacing * u) - dir * (0.012f * u * u);
            // The top fan lies half a step higher, so it never shares a plane with a side fan.
            expected.y = 0.062f + 0.004f * static_cast<float>(i) + (c.seat == 2 ? 0.002f : 0.0f);
            gfx::NodeRef card = hand[static_cast<std::size_t>(i)];
            ExpectNear(Where(card), expected);
            ExpectSameTurn(scene.WorldRotation(card), gfx::Yaw(baseYaw + turn * u));
            ExpectNear(Node(card).Scale, glm::vec3(0.72f));
        }
        EXPECT_EQ(table->HandCount(c.seat), c.n);
    }
}

TEST_F(Table3DTest, NeighbouringFansNeverShareAPlane)
{
    // Full fans reach the table's corners, where the top fan's ends lie over the side fans'.
    for (int seat = 1; seat <= 3; ++seat)
        table->SetHand(seat, 14);
    // Side cards lie at 0.062 + 0.004 i and top cards at 0.064 + 0.004 j, so the nearest pair is
    // 0.002 apart. Without the half step, cards with the same index would be level.
    for (int side : {1, 3})
        for (gfx::NodeRef top : table->Hand(2))
            for (gfx::NodeRef card : table->Hand(side))
                EXPECT_GT(std::abs(Where(top).y - Where(card).y), 0.0015f);
}

// The heights of a card's two upward-facing surfaces: the picture on top and its slab's top.
std::array<float, 2> UpperSurfaces(const gfx::Scene& scene, gfx::NodeRef card)
{
    // Heights are taken in world space because a face-down card has its body turned over, and the
    // part that was on top then lies underneath.
    std::vector<float> quads;
    float slabTop = -1e9f;
    for (gfx::NodeRef part : scene.Children(scene.Children(card).front())) {
        const glm::mat4 world = scene.WorldMatrix(part);
        if (scene.At(part).Shape == gfx::Mesh::Quad) {
            quads.push_back(world[3].y);
        } else {
            // Which end of the slab points up depends on the same turn, so both are tried and the
            // higher one kept.
            for (float side : {-0.5f, 0.5f})
                slabTop = std::max(slabTop, (world * glm::vec4(0, side, 0, 1)).y);
        }
    }
    return {*std::max_element(quads.begin(), quads.end()), slabTop};
}

TEST_F(Table3DTest, StackedCardsStayApartInA16BitDepthBuffer)
{
    // What the depth test sees of two horizontal surfaces at one pixel: the window depths
    // where the camera's ray through a point of one meets each of them.
    auto steps = [&](const glm::mat4& viewProjection, glm::vec3 eye, glm::vec3 p, float otherY,
                     int bits) {
        auto depth = [&](glm::vec3 q) {
            glm::vec4 clip = viewProjection * glm::vec4(q, 1);
            return (clip.z / clip.w + 1) / 2;
        };
        // Extends the ray from the eye through p until it reaches the other height. This needs p
        // to be at a different height from the eye, which holds for cards on the table below the
        // camera.
        const glm::vec3 q = eye + (p - eye) * ((otherY - eye.y) / (p.y - eye.y));
        // Window depth from 0 to 1 is scaled to the buffer's whole steps, 65535 of them for 16
        // bits. Perspective spreads those steps unevenly, so the same gap in height is worth fewer
        // of them further from the camera.
        return std::abs(depth(p) - depth(q)) * static_cast<float>((1 << bits) - 1);
    };
    // Fewer steps apart and the rasteriser's rounding lets the lower surface show through.
    constexpr float Safe = 4;
    table->Sync(table3d::scenarios::FullPile(), false);
    for (int seat = 1; seat <= 3; ++seat)
        table->SetHand(seat, 14);
    // Each fan and each group is one stack, in the order its cards lie on each other, so
    // neighbours in the list are neighbours in height.
    std::vector<std::vector<gfx::NodeRef>> stacks;
    for (int seat = 1; seat <= 3; ++seat)
        stacks.push_back(table->Hand(seat));
    for (const Table3D::Group& g : table->Groups())
        stacks.push_back(scene.Children(g.Object));

    for (glm::ivec2 size : {glm::ivec2(390, 844), glm::ivec2(1080, 2340), glm::ivec2(1280, 720),
                            glm::ivec2(1920, 1080)}) {
        base::Device().ScreenWidth = size.x;
        base::Device().ScreenHeight = size.y;
        table->Layout();
        gfx::SceneRenderer renderer;
        // Preparing the renderer for this size supplies the matrix used below, so the depths are
        // those of a real frame and not of a copy of the camera's formula.
        renderer.Prepare(scene, size.x, size.y);
        const glm::vec3 eye = Where(table->Camera());
        float fewest = 1e9f;
        for (const auto& stack : stacks)
            for (std::size_t i = 0; i < stack.size(); ++i) {
                const auto own = UpperSurfaces(scene, stack[i]);
                // The card's own slab counts as well: it lies just under the picture and is the
                // closest surface of all.
                std::vector<float> others = {own[1]};
                // For the first card i - 1 wraps round to the largest size_t, and the bounds check
                // below drops it just as it drops the one past the end.
                for (std::size_t j : {i - 1, i + 1})
                    if (j < stack.size())
                        for (float y : UpperSurfaces(scene, stack[j]))
                            others.push_back(y);
                const glm::mat4 world = scene.WorldMatrix(stack[i]);
                for (glm::vec2 corner :
                     {glm::vec2(0), glm::vec2(-0.5f, -0.5f), glm::vec2(0.5f, -0.5f),
                      glm::vec2(-0.5f, 0.5f), glm::vec2(0.5f, 0.5f)}) {
                    glm::vec3 p(world * glm::vec4(corner.x * table3d::CardWidth, 0,
                                                  corner.y * table3d::CardLength, 1));
                    // The corners are worked out in the card's middle plane to get x and z with
                    // its turn and size; the height is then replaced by that of the picture.
                    p.y = own[0];
                    for (float y : others)
                        fewest = std::min(fewest, steps(renderer.ViewProjection(), eye, p, y, 16));
                }
            }
        EXPECT_GE(fewest, Safe) << size.x << " x " << size.y;
    }
}

TEST_F(Table3DTest, HandsChangeOnlyForComputerSeatsAndNewCounts)
{
    table->SetHand(2, 7);
    // A copy, not a reference: it has to keep the old cards' nodes after the hand is emptied, so
    // that the end of the test can check that they are gone.
    const auto kept = table->Hand(2);
    const int nodes = scene.NodeCount();
    table->SetHand(2, 7);
    // The same nodes in the same order, so an unchanged count does not rebuild the fan.
    EXPECT_EQ(table->Hand(2), kept);
    for (int seat : {0, 4, -1}) {
        table->SetHand(seat, 5);
        EXPECT_EQ(scene.NodeCount(), nodes) << "seat " << seat;
    }
    EXPECT_TRUE(table->Hand(0).empty());
    // -1 stands for a seat that has no fan, as distinct from a computer seat with 0 cards.
    EXPECT_EQ(table->HandCount(0), -1);

    table->SetHand(2, 0);
    EXPECT_TRUE(table->Hand(2).empty());
    for (gfx::NodeRef card : kept)
        EXPECT_FALSE(scene.Exists(card));
}

TEST_F(Table3DTest, TheTurnMarkerMovesShowsHidesAndPulses)
{
    struct Case {
        int seat;
        bool shown;
        glm::vec3 at;
    };
    // The marker stands 3.612 from the middle on the seat's side. Seat 6 falls back to the
    // person's side like seat 0, and a negative seat hides the marker.
    const Case cases[] = {
        {1, true, {-3.612f, 0.062f, 0}}, {2, true, {0, 0.062f, 3.612f}},
        {3, true, {3.612f, 0.062f, 0}},  {0, true, {0, 0.062f, -3.612f}},
        {6, true, {0, 0.062f, -3.612f}}, {-1, false, {0, 0.062f, -3.612f}},
    };
    for (const Case& c : cases) {
        table->SetTurn(c.seat);
        EXPECT_EQ(table->TurnSeat(), c.seat);
        EXPECT_EQ(Node(table->TurnMarker()).Active, c.shown) << "seat " << c.seat;
        ExpectNear(Node(table->TurnMarker()).Position, c.at);
    }

    table->SetTurn(2);
    clock.Set(1234);
    table->Update();
    // The clock counts milliseconds and the pulse uses seconds: sin(5 x 1.234) = -0.113, so a =
    // 1.15 - 0.020 = 1.130. The size swings between 0.97 and 1.33 across the table, while the
    // thickness stays the same.
    const float a = 1.15f + 0.18f * std::sin(5 * 1.234f);
    ExpectNear(Node(table->TurnMarker()).Scale, {a, 0.002f, a});
    // No flight is running here, so the marker alone has to keep Animating true; otherwise a
    // caller that draws only while it is true would freeze the pulse.
    EXPECT_TRUE(table->Animating()) << "a shown marker pulses every frame";
}

} // namespace
