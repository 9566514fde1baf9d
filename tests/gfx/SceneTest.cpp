// The scene as plain data: hierarchy, handles, transforms, conventions and camera rays.
#include "gfx/Scene.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace {

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Scene, DestroyingANodeTakesItsSubtreeAndItsHandlesStayDead)
{
    gfx::Scene scene;
    gfx::NodeRef root = scene.Create("root");
    gfx::NodeRef child = scene.Create("child", root);
    gfx::NodeRef grandchild = scene.Create("grandchild", child);
    gfx::NodeRef other = scene.Create("other");
    EXPECT_EQ(scene.NodeCount(), 4);

    scene.Destroy(child);
    EXPECT_FALSE(scene.Exists(child));
    EXPECT_FALSE(scene.Exists(grandchild));
    EXPECT_TRUE(scene.Exists(root));
    EXPECT_TRUE(scene.Children(root).empty());
    EXPECT_EQ(scene.NodeCount(), 2);

    // New nodes reuse the freed slots; the old handles must not reach them.
    gfx::NodeRef reused = scene.Create("new");
    gfx::NodeRef reused2 = scene.Create("new");
    EXPECT_TRUE(scene.Exists(reused));
    EXPECT_TRUE(scene.Exists(reused2));
    EXPECT_FALSE(scene.Exists(child));
    EXPECT_FALSE(scene.Exists(grandchild));
    scene.Destroy(child); // stale: nothing happens
    EXPECT_TRUE(scene.Exists(reused) && scene.Exists(reused2) && scene.Exists(other));
    EXPECT_EQ(scene.FindAll("new").size(), 2u);
}

TEST(Scene, WorldPosesComposeAndSetWorldPoseUndoesTheParent)
{
    gfx::Scene scene;
    gfx::NodeRef parent = scene.Create("parent");
    scene.At(parent).Position = {1, 2, 3};
    scene.At(parent).Rotation = gfx::Yaw(90);
    scene.At(parent).Scale = {2, 2, 2};
    gfx::NodeRef child = scene.Create("child", parent);
    scene.At(child).Position = {0, 0, 1};

    // Local +z, doubled, turned 90 degrees toward +x, then moved.
    ExpectNear(scene.WorldPosition(child), {3, 2, 3});

    const glm::vec3 target{-4, 0.5f, 7};
    const glm::quat turn = gfx::Euler(30, 45, 10);
    scene.SetWorldPose(child, target, turn);
    ExpectNear(scene.WorldPosition(child), target);
    glm::quat world = scene.WorldRotation(child);
    EXPECT_NEAR(std::abs(glm::dot(world, turn)), 1.0f, 1e-5f);
}

TEST(Scene, WalkSkipsInactiveSubtrees)
{
    gfx::Scene scene;
    gfx::NodeRef a = scene.Create("a");
    gfx::NodeRef b = scene.Create("b", a);
    scene.Create("c", b);
    scene.Create("d", a);
    scene.At(b).Active = false;
    std::vector<std::string> seen;
    scene.Walk([&](const gfx::Node& node, const glm::mat4&) { seen.push_back(node.Name); });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "d"}));
    EXPECT_FALSE(scene.ActiveInHierarchy(scene.FindAll("c").front()));
    EXPECT_TRUE(scene.ActiveInHierarchy(scene.FindAll("d").front()));
}

TEST(Scene, RotationConventions)
{
    const glm::vec3 forward{0, 0, 1};
    // A positive yaw turns +z toward +x.
    ExpectNear(gfx::Yaw(90) * forward, {1, 0, 0});
    // Roll, then pitch, then yaw: the table's sun shines down, away from the person and
    // a little to the left.
    ExpectNear(gfx::Euler(58, -22, 0) * forward, {-0.199f, -0.848f, 0.491f});
    // A quad turned 90 degrees about x lies face up with its top toward +z.
    ExpectNear(gfx::Euler(90, 0, 0) * glm::vec3(0, 0, -1), {0, 1, 0});
    ExpectNear(gfx::Euler(90, 0, 0) * glm::vec3(0, 1, 0), {0, 0, 1});
    // Roll comes before yaw: x rolls up to y, which the yaw leaves alone.
    ExpectNear(gfx::Euler(0, 90, 90) * glm::vec3(1, 0, 0), {0, 1, 0});
}

TEST(Scene, ScreenRaysFollowTheLeftHandedCamera)
{
    gfx::Camera camera;
    camera.FieldOfView = 90;
    gfx::Node node; // at the origin, looking along +z
    const glm::mat4 world = gfx::LocalMatrix(node);

    struct Case {
        glm::vec2 point;
        glm::vec3 direction;
    };
    // 200 x 100 pixels, from the bottom left; a 90-degree vertical view, so the top edge's
    // ray rises at 45 degrees and the right edge's runs out at twice that slope.
    const Case cases[] = {
        {{100, 50}, {0, 0, 1}},
        {{100, 100}, glm::normalize(glm::vec3(0, 1, 1))},
        {{200, 50}, glm::normalize(glm::vec3(2, 0, 1))},
        {{0, 0}, glm::normalize(glm::vec3(-2, -1, 1))},
    };
    for (const Case& c : cases) {
        gfx::Ray ray = gfx::ScreenRay(camera, world, c.point, 200, 100);
        ExpectNear(ray.Direction, c.direction);
    }

    // A viewport on the right half of the screen: its own centre is the centre ray.
    camera.Viewport = {0.5f, 0, 0.5f, 1};
    ExpectNear(gfx::ScreenRay(camera, world, {150, 50}, 200, 100).Direction, {0, 0, 1});

    // An empty screen still gives a ray, not a division by zero.
    gfx::Ray degenerate = gfx::ScreenRay(camera, world, {0, 0}, 0, 0);
    EXPECT_TRUE(std::isfinite(degenerate.Direction.x) && std::isfinite(degenerate.Direction.y));
}

TEST(Scene, AHandleOnADestroyedCameraIsGone)
{
    gfx::Scene scene;
    gfx::NodeRef cam = scene.Create("cam");
    scene.At(cam).Camera = gfx::Camera{};
    scene.MainCamera = cam;
    scene.Destroy(cam);
    EXPECT_FALSE(scene.Exists(scene.MainCamera));
}

} // namespace
