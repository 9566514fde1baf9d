// The scene renderer on Mesa's software GL: orientation and culling, cut-outs, blending,
// the soft shadow map, and instancing across materials and texture layers.
#include "GlTestContext.h"

#include "gfx/SceneImage.h"
#include "gfx/SceneRenderer.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstddef>
#include <malloc.h>
#include <vector>

namespace {

using testgl::Frame;

constexpr int Size = 256;

// Kept to the end of the process, like the context: deleting its GL objects while the
// process exits upsets the driver's own teardown.
gfx::SceneRenderer& Renderer()
{
    static gfx::SceneRenderer* renderer = new gfx::SceneRenderer;
    if (!renderer->IsReady()) {
        testgl::EnsureContext();
        renderer->Init();
    }
    return *renderer;
}

gfx::MaterialPtr Make(gfx::Shading kind, base::Color colour,
                      std::shared_ptr<const gfx::SceneImage> texture = {})
{
    return std::make_shared<gfx::Material>(gfx::Material{kind, colour, std::move(texture)});
}

gfx::NodeRef Add(gfx::Scene& scene, gfx::Mesh mesh, gfx::MaterialPtr material, glm::vec3 position,
                 glm::vec3 scale, glm::quat rotation = {1, 0, 0, 0})
{
    gfx::NodeRef node = scene.Create("mesh");
    gfx::Node& n = scene.At(node);
    n.Shape = mesh;
    n.Material = std::move(material);
    n.Position = position;
    n.Scale = scale;
    n.Rotation = rotation;
    return node;
}

const glm::quat FaceUp = gfx::Euler(90, 0, 0);

// A camera above (x, z) at `height`, looking straight down: +x to the right of the picture,
// +z toward its top. Plain white light, no lamps, and a blue unlit floor at y = 0.
gfx::Scene Stage(float height = 10, float x = 0, float z = 0)
{
    Renderer(); // the context, before any test makes a texture
    gfx::Scene scene;
    gfx::NodeRef cam = scene.Create("camera");
    scene.At(cam).Camera = gfx::Camera{60, 0.3f, 50, {0, 0, 0, 1}, {0, 0, 1, 1}};
    scene.At(cam).Position = {x, height, z};
    scene.At(cam).Rotation = gfx::Euler(90, 0, 0);
    scene.MainCamera = cam;
    scene.Ambient = {1, 1, 1, 1};
    Add(scene, gfx::Mesh::Quad, Make(gfx::Shading::Unlit, {0, 0, 1, 1}), {0, 0, 0}, {40, 40, 1},
        FaceUp);
    return scene;
}

// Where a world point lands in the frame (rows from the top).
glm::ivec2 ToPixel(const gfx::Scene& scene, glm::vec3 world)
{
    const gfx::Camera& camera = *scene.At(scene.MainCamera).Camera;
    glm::vec4 clip = gfx::ProjectionMatrix(camera, 1) *
                     gfx::ViewMatrix(scene.WorldMatrix(scene.MainCamera)) * glm::vec4(world, 1);
    glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {static_cast<int>((ndc.x + 1) / 2 * Size), static_cast<int>((1 - ndc.y) / 2 * Size)};
}

Frame Draw(const gfx::Scene& scene)
{
    return testgl::Render(Size, Size, [&] { Renderer().Draw(scene, Size, Size); });
}

TEST(SceneRenderer, PlusXIsOnTheRightAndBackFacesAreCulled)
{
    gfx::Scene scene = Stage();
    auto red = Make(gfx::Shading::Unlit, {1, 0, 0, 1});
    Add(scene, gfx::Mesh::Quad, red, {2, 1, 0}, {1, 1, 1}, FaceUp);
    Add(scene, gfx::Mesh::Quad, red, {-2, 1, 0}, {1, 1, 1},
        gfx::Euler(-90, 0, 0)); // faces the floor
    Add(scene, gfx::Mesh::Cube, red, {0, 1, 2}, {1, 1, 1});
    Frame frame = Draw(scene);

    glm::ivec2 right = ToPixel(scene, {2, 1, 0}), left = ToPixel(scene, {-2, 1, 0}),
               cube = ToPixel(scene, {0, 1.5f, 2});
    EXPECT_GT(right.x, Size / 2);
    EXPECT_LT(cube.y, Size / 2); // +z is toward the top of the picture
    auto at = [&](glm::ivec2 p) { return frame.At(p.x, p.y); };
    EXPECT_EQ(at(right).R, 255);
    EXPECT_EQ(at(right).B, 0);
    EXPECT_EQ(at(left).R, 0) << "a quad seen from behind is not drawn";
    EXPECT_EQ(at(left).B, 255);
    EXPECT_EQ(at(cube).R, 255) << "a cube shows its outside";
}

TEST(SceneRenderer, CutoutDropsTexelsBelowHalfAlphaAndTransparentBlends)
{
    gfx::Scene scene = Stage();
    // Two texels: red at alpha 0.4 on the left, red at alpha 0.6 on the right.
    const std::vector<std::uint8_t> texels = {255, 0, 0, 102, 255, 0, 0, 153};
    auto picture =
        gfx::SceneImage::Single(2, 1, texels, {gfx::Filter::Nearest, gfx::Wrap::Clamp, 1});
    Add(scene, gfx::Mesh::Quad, Make(gfx::Shading::Cutout, {1, 1, 1, 1}, picture), {-2, 1, 0},
        {2, 2, 1}, FaceUp);
    Add(scene, gfx::Mesh::Quad, Make(gfx::Shading::Transparent, {1, 0, 0, 0.5f}), {2, 1, 0},
        {2, 2, 1}, FaceUp);
    Frame frame = Draw(scene);

    glm::ivec2 cutLeft = ToPixel(scene, {-2.5f, 1, 0}), cutRight = ToPixel(scene, {-1.5f, 1, 0});
    glm::ivec2 blended = ToPixel(scene, {2, 1, 0});
    EXPECT_EQ(frame.At(cutLeft.x, cutLeft.y).B, 255) << "the floor shows through";
    EXPECT_EQ(frame.At(cutRight.x, cutRight.y).R, 255);
    EXPECT_EQ(frame.At(cutRight.x, cutRight.y).B, 0);
    EXPECT_NEAR(frame.At(blended.x, blended.y).R, 128, 2);
    EXPECT_NEAR(frame.At(blended.x, blended.y).B, 128, 2);
}

TEST(SceneRenderer, SoftShadowFallsAlongTheSunWithItsStrength)
{
    // A white lit floor under a sun 30 degrees from straight down, pointing toward +z, and a
    // cube standing off it. Lit floor: ambient 0.5 plus 0.5 x cos 30; in full shadow the
    // sun's part keeps 1 - 0.55 of itself.
    gfx::Scene scene = Stage(5, -2, 1.2f);
    scene.Ambient = {0.5f, 0.5f, 0.5f, 1};
    Add(scene, gfx::Mesh::Quad, Make(gfx::Shading::Diffuse, {1, 1, 1, 1}), {-2, 0.01f, 1},
        {8, 8, 1}, FaceUp);
    Add(scene, gfx::Mesh::Cube, Make(gfx::Shading::Diffuse, {1, 1, 1, 1}), {-2, 2, 0}, {1, 1, 1});
    gfx::NodeRef sun = scene.Create("sun");
    scene.At(sun).Rotation = gfx::Euler(60, 0, 0);
    gfx::Light& light = scene.At(sun).Light.emplace();
    light.Intensity = 0.5f;
    light.SoftShadows = true;
    light.ShadowStrength = 0.55f;
    light.ShadowBias = 0.03f;
    Frame frame = Draw(scene);

    const float lit = 255 * (0.5f + 0.5f * 0.8660254f);
    const float shadowed = 255 * (0.5f + 0.5f * 0.8660254f * 0.45f);
    // The cube spans y 1.5..2.5, so along (0, -0.866, 0.5) its shadow covers z 0.37..1.94.
    glm::ivec2 inShadow = ToPixel(scene, {-2, 0.01f, 1.5f});
    EXPECT_NEAR(frame.At(inShadow.x, inShadow.y).G, shadowed, 4);

    // Lit floor, far and near, with no speckles of self-shadowing.
    for (glm::vec3 p : {glm::vec3(-3.5f, 0.01f, 1.2f), glm::vec3(-0.5f, 0.01f, 2.5f),
                        glm::vec3(-2, 0.01f, 3.2f), glm::vec3(-3, 0.01f, -0.8f)}) {
        glm::ivec2 q = ToPixel(scene, p);
        EXPECT_NEAR(frame.At(q.x, q.y).G, lit, 2) << p.x << ", " << p.z;
    }

    // The shadow's side edge at x = -1.5 is a soft ramp, not a step.
    glm::ivec2 inside = ToPixel(scene, {-1.6f, 0.01f, 1.5f}),
               outside = ToPixel(scene, {-1.4f, 0.01f, 1.5f});
    int between = 0;
    for (int x = inside.x; x <= outside.x; ++x) {
        int g = frame.At(x, inside.y).G;
        if (g > shadowed + 6 && g < lit - 6)
            ++between;
    }
    EXPECT_GE(between, 2);
}

TEST(SceneRenderer, InstancesOfOneMeshAndShadingShareADrawAcrossColoursAndLayers)
{
    gfx::Scene scene = Stage();
    // 20 card-sized pictures, each one flat colour: more than one array of layers.
    std::vector<std::shared_ptr<const gfx::SceneImage>> pictures;
    std::vector<base::Color32> colours;
    for (int i = 0; i < 20; ++i) {
        base::Color32 c{static_cast<std::uint8_t>(10 * i), static_cast<std::uint8_t>(255 - 10 * i),
                        77, 255};
        colours.push_back(c);
        std::vector<std::uint8_t> px(192 * 288 * 4);
        for (std::size_t p = 0; p < px.size(); p += 4) {
            px[p] = c.R;
            px[p + 1] = c.G;
            px[p + 2] = c.B;
            px[p + 3] = c.A;
        }
        pictures.push_back(gfx::SceneImage::Layered(192, 288, px));
    }
    for (int i = 0; i < 20; ++i) {
        gfx::NodeRef card =
            Add(scene, gfx::Mesh::Quad,
                Make(gfx::Shading::Cutout, {1, 1, 1, 1}, pictures[static_cast<std::size_t>(i)]),
                {-4.5f + static_cast<float>(i % 5) * 2.2f, 1, -3 + static_cast<float>(i / 5) * 2},
                {1.5f, 1.5f, 1}, FaceUp);
        scene.At(card).CastShadows = false;
    }
    auto wood = Make(gfx::Shading::Diffuse, {0.5f, 0.3f, 0.1f, 1});
    for (int i = 0; i < 100; ++i)
        Add(scene, gfx::Mesh::Cube, wood, {-5 + 0.1f * static_cast<float>(i), -3, 5},
            {0.05f, 0.05f, 0.05f});
    for (int i = 0; i < 3; ++i)
        Add(scene, gfx::Mesh::Cylinder,
            Make(gfx::Shading::Diffuse, {0.1f * static_cast<float>(i), 0.5f, 0.2f, 1}),
            {static_cast<float>(i), -3, 5}, {0.1f, 0.1f, 0.1f});
    // A sun that casts shadows but adds no light, so the cards show their pictures as they are.
    gfx::NodeRef sun = scene.Create("sun");
    scene.At(sun).Rotation = gfx::Euler(60, 0, 0);
    scene.At(sun).Light.emplace().SoftShadows = true;
    scene.At(sun).Light->Intensity = 0;

    Frame frame = Draw(scene);
    const auto& stats = Renderer().LastStats();
    // Lit: the floor, the cards of each array, the cubes, the cylinders. Shadow map: the
    // cubes, the cylinders.
    constexpr int layers = gfx::SceneImage::LayersPerArray;
    constexpr int arrays = (20 + layers - 1) / layers;
    static_assert(arrays > 1);
    EXPECT_EQ(stats.DrawCalls, 1 + arrays + 1 + 1 + 2);
    EXPECT_EQ(stats.ShadowDrawCalls, 2);
    EXPECT_EQ(stats.Instances, 1 + 20 + 100 + 3);
    for (int i = 0; i < 20; ++i) {
        glm::ivec2 p = ToPixel(scene, {-4.5f + static_cast<float>(i % 5) * 2.2f, 1,
                                       -3 + static_cast<float>(i / 5) * 2});
        auto px = frame.At(p.x, p.y);
        const base::Color32& want = colours[static_cast<std::size_t>(i)];
        EXPECT_NEAR(px.R, want.R, 1) << "card " << i;
        EXPECT_NEAR(px.G, want.G, 1) << "card " << i;
    }
}

TEST(SceneRenderer, NoCameraDrawsNothing)
{
    gfx::Scene scene = Stage();
    scene.MainCamera = {};
    Frame frame = testgl::Render(
        Size, Size, [&] { Renderer().Draw(scene, Size, Size); }, 0, 1, 0, 1);
    EXPECT_EQ(frame.At(Size / 2, Size / 2).G, 255);
    EXPECT_EQ(Renderer().LastStats().DrawCalls, 0);
}

// A renderer that smooths the picture once the scene stands still, beside the plain one.
gfx::SceneRenderer& SmoothingRenderer()
{
    static gfx::SceneRenderer* smoothing = new gfx::SceneRenderer; // kept, like Renderer()
    if (!smoothing->IsReady())
        smoothing->Init();
    return *smoothing;
}

// The smoothed picture is the one-sample picture wherever a pixel lies inside one surface,
// down to each texel of a cut-out picture; on a surface's outline it blends the colours that
// meet there, and there only. A red and green checked card on the blue floor, turned so that
// its outline runs aslant and tilted so little that, as with the cards lying on the table,
// its depth changes by less than a step of the kept depth from one pixel to the next: every
// colour is pure, so a blend is plain to see.
TEST(SceneRenderer, TheSettledPictureIsThePlainOneInsideSurfacesAndBlendsTheirOutlines)
{
    gfx::Scene scene = Stage();
    std::vector<std::uint8_t> texels;
    for (int i = 0; i < 16; ++i) {
        const bool red = ((i % 4) + (i / 4)) % 2 == 0;
        texels.insert(texels.end(),
                      {std::uint8_t(red ? 255 : 0), std::uint8_t(red ? 0 : 255), 0, 255});
    }
    auto checks =
        gfx::SceneImage::Single(4, 4, texels, {gfx::Filter::Nearest, gfx::Wrap::Clamp, 1});
    Add(scene, gfx::Mesh::Quad, Make(gfx::Shading::Cutout, {1, 1, 1, 1}, checks), {0, 1, 0},
        {6, 6, 1},
        glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 1, 0)) *
            glm::angleAxis(glm::radians(0.05f), glm::vec3(1, 0, 0)) * FaceUp);
    gfx::SceneRenderer& renderer = SmoothingRenderer();
    renderer.SetSamples(0);
    renderer.Forget();
    const Frame plain = testgl::Render(Size, Size, [&] { renderer.Draw(scene, Size, Size); });
    renderer.SetSamples(4);
    testgl::Render(Size, Size, [&] { renderer.Draw(scene, Size, Size); }); // drawn plain
    const Frame smooth = testgl::Render(Size, Size, [&] { renderer.Draw(scene, Size, Size); });
    ASSERT_TRUE(renderer.LastStats().SceneRedrawn) << "the scene was not smoothed";

    int inside = 0, outline = 0, blended = 0;
    for (int y = 1; y + 1 < Size; ++y)
        for (int x = 1; x + 1 < Size; ++x) {
            // Card or floor all round, in the plain picture: inside one surface.
            int card = 0;
            Frame::Rgba lo{255, 255, 255, 255}, hi{0, 0, 0, 0};
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const Frame::Rgba p = plain.At(x + dx, y + dy);
                    card += p.B == 0;
                    lo = {std::min(lo.R, p.R), std::min(lo.G, p.G), std::min(lo.B, p.B), 0};
                    hi = {std::max(hi.R, p.R), std::max(hi.G, p.G), std::max(hi.B, p.B), 0};
                }
            const Frame::Rgba want = plain.At(x, y), got = smooth.At(x, y);
            if (card == 0 || card == 9) {
                ++inside;
                ASSERT_TRUE(got.R == want.R && got.G == want.G && got.B == want.B)
                    << "inside, at " << x << ", " << y;
                continue;
            }
            ++outline;
            ASSERT_TRUE(got.R >= lo.R && got.R <= hi.R && got.G >= lo.G && got.G <= hi.G &&
                        got.B >= lo.B && got.B <= hi.B)
                << "on the outline, at " << x << ", " << y << ": not a blend of what meets there";
            blended += got.B > 0 && got.B < 255;
        }
    EXPECT_GT(inside, Size * Size / 2);
    // Of the pixels next to the outline (some 1,500), those it crosses are blends.
    EXPECT_GT(blended, 300) << "of " << outline << " pixels on the outline";
    renderer.SetSamples(0);
}

// Bytes the process has taken from the allocator and not given back, wherever they lie.
std::size_t AllocatedBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The picture kept once the scene stands still is drawn through buffers four times its size,
// made for that one draw. Frame by frame as the host draws them (a clear of the target first,
// the next frame's drawing after): the buffers are gone after the frame that settled, and
// every time, not only left in the driver until something else happens to be drawn.
TEST(SceneRenderer, TheMultisampledBuffersGoOnceThePictureHasSettled)
{
    constexpr int W = 640, H = 480;
    constexpr std::size_t samplesBytes = std::size_t{W} * H * 4 * (4 + 2);
    gfx::Scene scene = Stage();
    auto red = Make(gfx::Shading::Unlit, {1, 0, 0, 1});
    gfx::NodeRef card = Add(scene, gfx::Mesh::Quad, red, {0, 1, 0}, {1, 1, 1}, FaceUp);
    gfx::SceneRenderer* smoothing = &SmoothingRenderer();
    smoothing->SetSamples(4);
    gfx::Framebuffer target(W, H, {0, true});
    auto frame = [&] {
        target.Bind();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        smoothing->Draw(scene, W, H);
        glFlush();
    };
    frame(); // the first picture, and the shadow map
    frame(); // the first smoothing, which makes its programs and its picture once
    for (int move = 0; move < 6; ++move) {
        scene.At(card).Position.x = static_cast<float>(move % 3) - 1;
        frame(); // moved: one sample a pixel
        glFinish();
        const std::size_t moving = AllocatedBytes();
        frame(); // settled: drawn again multisampled
        frame(); // still: the kept picture copied
        glFinish();
        EXPECT_LT(AllocatedBytes(), moving + samplesBytes / 4) << "after move " << move;
    }
}

} // namespace
