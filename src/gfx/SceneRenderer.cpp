#include "gfx/SceneRenderer.h"

#include "gfx/Primitives.h"
#include "gfx/SceneImage.h"
#include "gfx/SceneShaders.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <span>
#include <type_traits>
#include <utility>

namespace gfx {

namespace {

using sceneshader::MaxLights;

constexpr int MeshIndex(Mesh m)
{
    return static_cast<int>(m);
}

// Half the size of a unit primitive along each local axis.
glm::vec3 HalfExtent(Mesh m)
{
    switch (m) {
    case Mesh::Cylinder:
        return {0.5f, 1, 0.5f};
    case Mesh::Quad:
        return {0.5f, 0.5f, 0};
    default:
        return {0.5f, 0.5f, 0.5f};
    }
}

void Grow(glm::vec3& lo, glm::vec3& hi, bool& any, const glm::mat4& world, Mesh m)
{
    glm::vec3 half = HalfExtent(m);
    glm::vec3 centre(world[3]);
    glm::vec3 extent(0);
    for (int c = 0; c < 3; ++c)
        extent += glm::abs(glm::vec3(world[c])) * half[c];
    if (!any) {
        lo = centre - extent;
        hi = centre + extent;
        any = true;
        return;
    }
    lo = glm::min(lo, centre - extent);
    hi = glm::max(hi, centre + extent);
}

std::uint64_t KeyOf(Shading kind, Mesh mesh, int texMode, GLuint texture)
{
    return static_cast<std::uint64_t>(kind) << 48 | static_cast<std::uint64_t>(mesh) << 40 |
           static_cast<std::uint64_t>(texMode) << 32 | texture;
}

// An order of surfaces by everything a pass reads of them.
template <class T> bool Less(const T& a, const T& b)
{
    if (a.Key != b.Key)
        return a.Key < b.Key;
    if (a.Picture != b.Picture)
        return a.Picture < b.Picture;
    return std::memcmp(&a.Data, &b.Data, sizeof a.Data) < 0;
}

// The corners of a surface's box in the world.
template <class T> std::array<glm::vec3, 8> Corners(const T& item)
{
    glm::mat4 world(1);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            world[c][r] = item.Data.Rows[r * 4 + c];
    const glm::vec3 half = HalfExtent(item.Shape);
    std::array<glm::vec3, 8> out;
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                               (i & 4) ? half.z : -half.z);
        out[static_cast<std::size_t>(i)] = glm::vec3(world * glm::vec4(corner, 1));
    }
    return out;
}

// The surfaces in which two frames differ: those of one that no equal surface of the other
// matches, from both. Which one is drawn first does not matter to opaque surfaces, and equal
// transparent ones keep their order among themselves, so the rest look as they did.
template <class T>
void Differences(const std::vector<T>& before, const std::vector<T>& now,
                 std::vector<const T*>& out)
{
    out.clear();
    auto sorted = [](const std::vector<T>& items) {
        std::vector<const T*> list;
        list.reserve(items.size());
        for (const T& item : items)
            list.push_back(&item);
        std::sort(list.begin(), list.end(), [](const T* a, const T* b) { return Less(*a, *b); });
        return list;
    };
    const std::vector<const T*> a = sorted(before), b = sorted(now);
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (j == b.size() || (i < a.size() && Less(*a[i], *b[j])))
            out.push_back(a[i++]);
        else if (i == a.size() || Less(*b[j], *a[i]))
            out.push_back(b[j++]);
        else
            ++i, ++j;
    }
}

// The rectangle of a target that a set of points covers, from their clip-space images.
class Cover {
  public:
    void Add(const glm::mat4& toClip, glm::vec3 p)
    {
        const glm::vec4 clip = toClip * glm::vec4(p, 1);
        if (clip.w <= 1e-5f) {
            whole = true; // behind the eye: its image has no bound
            return;
        }
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        lo = glm::min(lo, ndc);
        hi = glm::max(hi, ndc);
    }
    // In pixels of a width x height target, grown by `pad` for rounding and filters.
    PixelRect Pixels(int width, int height, int pad) const
    {
        if (whole)
            return {0, 0, width, height};
        if (lo.x > hi.x)
            return {};
        const glm::vec2 size(static_cast<float>(width), static_cast<float>(height));
        const glm::vec2 a = glm::floor((lo * 0.5f + 0.5f) * size) - static_cast<float>(pad);
        const glm::vec2 b = glm::ceil((hi * 0.5f + 0.5f) * size) + static_cast<float>(pad);
        const int x0 = std::clamp(static_cast<int>(a.x), 0, width);
        const int y0 = std::clamp(static_cast<int>(a.y), 0, height);
        const int x1 = std::clamp(static_cast<int>(b.x), 0, width);
        const int y1 = std::clamp(static_cast<int>(b.y), 0, height);
        if (x1 <= x0 || y1 <= y0)
            return {};
        return {x0, y0, x1 - x0, y1 - y0};
    }

  private:
    glm::vec2 lo{std::numeric_limits<float>::max()}, hi{-std::numeric_limits<float>::max()};
    bool whole = false;
};

long Area(const PixelRect& r)
{
    return static_cast<long>(r.Width) * r.Height;
}

// The smallest rectangle holding both.
PixelRect Union(const PixelRect& a, const PixelRect& b)
{
    if (Area(a) <= 0)
        return b;
    if (Area(b) <= 0)
        return a;
    const int x0 = std::min(a.X, b.X), y0 = std::min(a.Y, b.Y);
    const int x1 = std::max(a.X + a.Width, b.X + b.Width);
    const int y1 = std::max(a.Y + a.Height, b.Y + b.Height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The pixels both hold (none: a rectangle of no area).
PixelRect Intersection(const PixelRect& a, const PixelRect& b)
{
    const int x0 = std::max(a.X, b.X), y0 = std::max(a.Y, b.Y);
    const int x1 = std::min(a.X + a.Width, b.X + b.Width);
    const int y1 = std::min(a.Y + a.Height, b.Y + b.Height);
    if (x1 <= x0 || y1 <= y0)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// One level, clamped at its edges; left bound on the active unit.
GLuint SquareTexture(GLenum internalFormat, int size, GLint filter)
{
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexStorage2D(GL_TEXTURE_2D, 1, internalFormat, size, size);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

GLuint WhiteTexture(GLenum target)
{
    const std::uint8_t white[4] = {255, 255, 255, 255};
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(target, id);
    if (target == GL_TEXTURE_2D)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    else
        glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, 1, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     white);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return id;
}

} // namespace

SceneRenderer::SceneRenderer() = default;

SceneRenderer::~SceneRenderer()
{
    for (MeshBuffers& m : meshes) {
        if (m.Vao != 0)
            glDeleteVertexArrays(1, &m.Vao);
        GLuint buffers[] = {m.Vertices, m.Indices};
        for (GLuint b : buffers)
            if (b != 0)
                glDeleteBuffers(1, &b);
    }
    if (instanceBuffer != 0)
        glDeleteBuffers(1, &instanceBuffer);
    if (shadowFramebuffer != 0)
        glDeleteFramebuffers(1, &shadowFramebuffer);
    GLuint textures[] = {shadowTexture, whiteTexture, whiteLayers};
    for (GLuint t : textures)
        if (t != 0)
            glDeleteTextures(1, &t);
}

void SceneRenderer::Init()
{
    // Mesa's software rasteriser keeps each batch of drawing it has made (a scene) holding
    // the buffers that batch drew into until it is used again, and takes the first idle one
    // for the next batch. A frame that samples such a buffer, as every frame samples the kept
    // picture and the shadow map, is then cut into one more batch there, which wakes every
    // rasteriser thread once more. Drawn with nothing in flight, the renderer's own buffers
    // are drawn in the first batch, which the drawing into the target then takes over.
    const auto* rasteriser = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    finishOwnPasses = rasteriser && std::strstr(rasteriser, "llvmpipe") != nullptr;
    depth.Init("scene depth", sceneshader::DepthVertex, sceneshader::DepthFragment);
    solidDepth.Init("scene depth", sceneshader::DepthVertex, sceneshader::SolidDepthFragment);
    solidDepthViewProjection = solidDepth.Uniform("uLightViewProjection");
    depth.Use();
    glUniform1i(depth.Uniform("uTexture"), 0);
    glUniform1i(depth.Uniform("uLayers"), 1);
    depthUniforms = {depth.Uniform("uLightViewProjection"), depth.Uniform("uTexMode")};

    glGenBuffers(1, &instanceBuffer);
    for (Mesh kind : {Mesh::Cylinder, Mesh::Cube, Mesh::Quad}) {
        MeshData data = UnitMesh(kind);
        MeshBuffers& m = meshes[static_cast<std::size_t>(MeshIndex(kind))];
        glGenVertexArrays(1, &m.Vao);
        glBindVertexArray(m.Vao);
        glGenBuffers(1, &m.Vertices);
        glBindBuffer(GL_ARRAY_BUFFER, m.Vertices);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.Vertices.size() * sizeof(MeshVertex)),
                     data.Vertices.data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, Position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, Normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, Uv)));
        glGenBuffers(1, &m.Indices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.Indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.Indices.size() * sizeof(std::uint16_t)),
                     data.Indices.data(), GL_STATIC_DRAW);
        m.IndexCount = static_cast<GLsizei>(data.Indices.size());
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        for (GLuint loc = 3; loc <= 7; ++loc) {
            glEnableVertexAttribArray(loc);
            glVertexAttribDivisor(loc, 1);
        }
    }
    glBindVertexArray(0);

    // The shadow map: depth only, compared in the sampler so that each tap is itself a 2 x 2
    // filtered test. Float depth, which a software rasteriser compares as it is stored,
    // where 16 bits cost a conversion at every texel of every tap.
    shadowTexture = SquareTexture(GL_DEPTH_COMPONENT32F, ShadowMapSize, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &shadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE)
        throw GlError("scene renderer: the shadow map's framebuffer is incomplete");

    whiteTexture = WhiteTexture(GL_TEXTURE_2D);
    whiteLayers = WhiteTexture(GL_TEXTURE_2D_ARRAY);
    glUseProgram(0);
    CheckGl("scene renderer set-up");
}

void SceneRenderer::Prepare(const Scene& scene, int screenWidth, int screenHeight)
{
    stats = {};
    hasCamera = scene.Exists(scene.MainCamera) && scene.At(scene.MainCamera).Camera;
    if (!hasCamera)
        return;
    camera = &*scene.At(scene.MainCamera).Camera;
    const glm::mat4 cameraWorld = scene.WorldMatrix(scene.MainCamera);
    view = ViewportPixels(*camera, screenWidth, screenHeight);
    const glm::mat4 viewMatrix = ViewMatrix(cameraWorld);
    Collect(scene, viewMatrix);
    // The depth range hugs what is drawn, so that thin stacked cards stay apart in depth
    // even in a 16-bit depth buffer. It is taken from each surface's own box, so that a card
    // lifted over the table does not reach as far as a box round everything would.
    float nearZ = camera->Near, farZ = camera->Far;
    if (anyDrawn) {
        nearZ = std::numeric_limits<float>::max();
        farZ = -nearZ;
        for (const std::vector<Item>* list : {&opaque, &transparent, &overlay})
            for (const Item& item : *list)
                for (glm::vec3 p : Corners(item)) {
                    const float z = (viewMatrix * glm::vec4(p, 1)).z;
                    nearZ = std::min(nearZ, z);
                    farZ = std::max(farZ, z);
                }
        const float margin = 0.01f * (farZ - nearZ) + 0.05f;
        nearZ -= margin;
        farZ += margin;
        // Out to a coarse step, so that a card rising in flight seldom moves the range (a
        // frame in a new range is drawn again whole).
        constexpr float Step = 1;
        if (const float snapped = std::floor(nearZ / Step) * Step; snapped > 0)
            nearZ = snapped;
        farZ = std::ceil(farZ / Step) * Step;
    }
    viewProjection =
        ProjectionMatrix(*camera, static_cast<float>(view.Width) / static_cast<float>(view.Height),
                         nearZ, farZ) *
        viewMatrix;

    shadow = FitShadow();
    instances.clear();
    BuildBatches(opaque, false, opaqueBatches);
    // The cut-out pictures (the cards) before the felt and the table they lie on, whose
    // fragments under them the depth test then spares the lighting. The others keep their
    // order, so that where two of them meet at the same depth the same one shows.
    std::stable_partition(opaqueBatches.begin(), opaqueBatches.end(),
                          [](const Batch& b) { return b.Kind == Shading::Cutout; });
    // Far to near, so that each transparent surface blends over what lies behind it.
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const Item& a, const Item& b) { return a.Depth > b.Depth; });
    BuildBatches(transparent, true, transparentBatches);
    BuildBatches(casters, false, casterBatches);
    if (shadow.Light < 0)
        casterBatches.clear();
    BuildBatches(overlay, false, overlayBatches);
    surfaces.assign(opaque.begin(), opaque.end());
    surfaces.insert(surfaces.end(), transparent.begin(), transparent.end());
    BuildKeys(scene, screenWidth, screenHeight);
    stats.ShadowDrawCalls = static_cast<int>(casterBatches.size());
    stats.DrawCalls =
        static_cast<int>(opaqueBatches.size() + transparentBatches.size() + overlayBatches.size()) +
        stats.ShadowDrawCalls;
    stats.Instances = static_cast<int>(opaque.size() + transparent.size() + overlay.size());
}

namespace {

template <class T> void Append(std::vector<std::uint8_t>& key, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
    key.insert(key.end(), bytes, bytes + sizeof(T));
}

} // namespace

// Everything a pass reads but its surfaces, field by field (never a struct's padding).
void SceneRenderer::BuildKeys(const Scene& scene, int screenWidth, int screenHeight)
{
    shadowKey.clear();
    Append(shadowKey, shadow.Light);
    if (shadow.Light >= 0)
        Append(shadowKey, shadow.ViewProjection);

    sceneKey = shadowKey;
    Append(sceneKey, screenWidth);
    Append(sceneKey, screenHeight);
    Append(sceneKey, view);
    Append(sceneKey, viewProjection);
    Append(sceneKey, camera->Clear);
    Append(sceneKey, scene.Ambient);
    Append(sceneKey, shadow.Strength);
    Append(sceneKey, shadow.Bias);
    Append(sceneKey, shadow.MaxSlope);
    Append(sceneKey, shadow.Radius);
    for (const FrameLight& l : lights) {
        Append(sceneKey, l.Position);
        Append(sceneKey, l.Direction);
        Append(sceneKey, l.Data->Kind);
        Append(sceneKey, l.Data->Color);
        Append(sceneKey, l.Data->Intensity);
        Append(sceneKey, l.Data->Range);
        Append(sceneKey, l.Data->SpotAngle);
    }
}

// What the next Draw has to draw again, from the frame just prepared: the shadow map, the
// kept picture, whole or in part, or neither.
void SceneRenderer::Decide(bool straight)
{
    plan = {};
    if (shadow.Light >= 0) {
        plan.ShadowWhole = shadowKey != drawnShadowKey;
        if (!plan.ShadowWhole)
            Differences(drawnCasters, casters, moved);
        plan.ShadowRedrawn = plan.ShadowWhole || !moved.empty();
        if (plan.ShadowRedrawn)
            plan.ShadowArea = plan.ShadowWhole ? PixelRect{0, 0, ShadowMapSize, ShadowMapSize}
                                               : ShadowArea(moved);
    }
    plan.Straight = straight;
    if (straight)
        return;
    plan.SceneWhole = !kept.Fits(view.Width, view.Height, askedSamples) || sceneKey != keptKey;
    plan.SceneChanged = plan.SceneWhole;
    if (!plan.SceneWhole) {
        Differences(keptSurfaces, surfaces, moved);
        static const std::vector<Item> none;
        Differences(keptCasters, shadow.Light >= 0 ? casters : none, movedCasters);
        plan.SceneChanged = !moved.empty() || !movedCasters.empty();
        if (plan.SceneChanged)
            plan.SceneArea = SceneArea(moved, movedCasters);
    }
    // A scene that moves is drawn with one sample a pixel, which costs a software rasteriser
    // a third as much; the first frame in which it stands still draws it once more,
    // multisampled, and that smooth picture is what is kept.
    plan.Settling = !plan.SceneChanged && askedSamples > 1 && !keptSmooth;
    Cover cover;
    for (const Item& item : overlay)
        for (glm::vec3 p : Corners(item))
            cover.Add(viewProjection, p);
    plan.Overlay = cover.Pixels(view.Width, view.Height, 2);
    plan.Overlay.X += view.X;
    plan.Overlay.Y += view.Y;
}

std::optional<PixelRect> SceneRenderer::Plan(const Scene& scene, int screenWidth, int screenHeight)
{
    planned = false;
    if (!IsReady() || !shownOverlay)
        return std::nullopt;
    Prepare(scene, screenWidth, screenHeight);
    if (!hasCamera)
        return std::nullopt;
    GLint targetSamples = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &targetSamples);
    Decide(targetSamples > 0);
    if (plan.Straight || plan.ShadowRedrawn || plan.SceneChanged || plan.Settling)
        return std::nullopt;
    planned = true;
    return Union(*shownOverlay, plan.Overlay);
}

void SceneRenderer::Draw(const Scene& scene, int screenWidth, int screenHeight,
                         std::optional<PixelRect> clip)
{
    if (!IsReady())
        throw GlError("scene renderer: Draw before Init");
    // A pulse frame would otherwise walk, sort and batch the scene twice.
    const bool prepared = std::exchange(planned, false) && clip;
    if (!prepared)
        Prepare(scene, screenWidth, screenHeight);
    if (!hasCamera)
        return;
    Upload();

    GLint target = 0, targetSamples = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    glGetIntegerv(GL_SAMPLE_BUFFERS, &targetSamples);
    if (!prepared)
        Decide(targetSamples > 0);
    // What of the target this frame may touch.
    const PixelRect bounds = clip ? Intersection(view, *clip) : view;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D_ARRAY, whiteLayers);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    bool ownPasses = false; // into the shadow map or the kept picture
    if (plan.ShadowRedrawn) {
        if (Area(plan.ShadowArea) > 0) {
            if (finishOwnPasses)
                glFinish();
            DrawShadowMap(plan.ShadowArea);
            ownPasses = true;
            stats.ShadowRedrawn = true;
            stats.ShadowTexelsRedrawn = Area(plan.ShadowArea);
            stats.IssuedDrawCalls += static_cast<int>(casterBatches.size());
        }
        drawnShadowKey = shadowKey;
        drawnCasters = casters;
    }

    if (plan.Straight) {
        // A multisampled target cannot take a copy of the kept picture: everything is drawn
        // straight into it.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        glViewport(view.X, view.Y, view.Width, view.Height);
        glEnable(GL_SCISSOR_TEST);
        glScissor(bounds.X, bounds.Y, bounds.Width, bounds.Height);
        DrawScene(scene, true, nullptr);
        glDisable(GL_SCISSOR_TEST);
        keptKey.clear();
        shownOverlay.reset();
    } else {
        kept.Resize(view.Width, view.Height, askedSamples);
        const bool keptDrawn = plan.SceneWhole || plan.Settling || Area(plan.SceneArea) > 0;
        if (keptDrawn && finishOwnPasses)
            glFinish();
        ownPasses = ownPasses || keptDrawn;
        if (plan.Settling) {
            // The kept picture is of this very scene (nothing changed since it was last
            // drawn, whole or in part), so the smoothing takes its colours from it instead of
            // lighting the scene again.
            if (kept.BeginSmoothing(camera->Clear)) {
                DrawSmoothed();
                kept.EndSmoothing();
            }
            keptSmooth = true;
        } else if (plan.SceneWhole) {
            kept.BindForDrawing();
            DrawScene(scene, false, nullptr);
            keptSmooth = false;
            keptInk = SurfaceArea();
        } else if (Area(plan.SceneArea) > 0) {
            // Only where something moved: the rest of the kept picture is what a whole
            // drawing would give again, pixel for pixel.
            const PixelRect& area = plan.SceneArea;
            kept.BindForDrawing();
            glEnable(GL_SCISSOR_TEST);
            glScissor(area.X, area.Y, area.Width, area.Height);
            DrawScene(scene, false, &area);
            glDisable(GL_SCISSOR_TEST);
            keptSmooth = false;
            keptInk = Union(keptInk, area);
        }
        if (plan.SceneChanged || plan.Settling) {
            keptKey = sceneKey;
            keptSurfaces = surfaces;
            if (shadow.Light >= 0)
                keptCasters = casters;
            else
                keptCasters.clear();
        }
        if (ownPasses && finishOwnPasses)
            glFinish();
        // Where the kept picture holds only the clear colour, the target gets it from a clear
        // (next to nothing for a software rasteriser, where a copy costs by the pixel); the
        // rest is copied.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        glEnable(GL_SCISSOR_TEST);
        glScissor(bounds.X, bounds.Y, bounds.Width, bounds.Height);
        glClearColor(camera->Clear.R, camera->Clear.G, camera->Clear.B, camera->Clear.A);
        glClear(GL_COLOR_BUFFER_BIT);
        const PixelRect copied = Intersection(
            keptInk, {bounds.X - view.X, bounds.Y - view.Y, bounds.Width, bounds.Height});
        if (Area(copied) > 0)
            kept.CopyColourTo(static_cast<GLuint>(target), view.X, view.Y, copied);
        glViewport(view.X, view.Y, view.Width, view.Height);
        DrawOverlay(scene);
        glDisable(GL_SCISSOR_TEST);
        shownOverlay = plan.Overlay;
    }

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(0);
}

// The lit scene into the bound framebuffer, whose viewport (and scissor, for `area`) is set:
// cleared, the opaque surfaces, the transparent ones over them, and the overlay when it is
// not drawn apart.
void SceneRenderer::DrawScene(const Scene& scene, bool withOverlay, const PixelRect* area)
{
    glClearColor(camera->Clear.R, camera->Clear.G, camera->Clear.B, camera->Clear.A);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    stats.SceneRedrawn = true;
    stats.ScenePixelsRedrawn = area ? Area(*area) : Area(view);

    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    DrawLitBatches(scene, opaqueBatches, sceneshader::LitProgram::Solid);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawLitBatches(scene, transparentBatches, sceneshader::LitProgram::Solid);
    if (withOverlay) {
        glDisable(GL_BLEND);
        DrawLitBatches(scene, overlayBatches, sceneshader::LitProgram::Solid);
    }
}

// The opaque surfaces into the bound multisampled buffers, coloured from the kept one-sample
// picture of the same scene. The transparent ones are not drawn again: the kept colours under
// them hold them already, and their outlines are their pictures' own soft edges.
void SceneRenderer::DrawSmoothed()
{
    stats.SceneRedrawn = true;
    stats.ScenePixelsRedrawn = Area(view);
    for (std::size_t i = 0; i < smoothers.size(); ++i) {
        Shader& program = smoothers[i];
        if (program.IsReady())
            continue;
        // Mesa's software rasteriser (which Init found when it finishes its own passes)
        // shades at the centre unless a program asks for each sample.
        const bool softwareRasteriser = finishOwnPasses;
        program.Init("scene smoothing", sceneshader::LitVertex,
                     sceneshader::SmoothFragment(i == 1, softwareRasteriser));
        program.Use();
        glUniform1i(program.Uniform("uTexture"), 0);
        glUniform1i(program.Uniform("uLayers"), 1);
        glUniform1i(program.Uniform("uKeptDepth"), 3);
        glUniform1i(program.Uniform("uKeptColour"), 5);
        smootherViewProjection[i] = program.Uniform("uViewProjection");
        smootherTexMode[i] = program.Uniform("uTexMode");
    }
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, kept.DepthTexture());
    glActiveTexture(GL_TEXTURE5);
    glBindTexture(GL_TEXTURE_2D, kept.ColourTexture());
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    const std::span<const Batch> all(opaqueBatches);
    for (std::size_t b = 0; b < all.size();) {
        const bool cutOut = all[b].Kind == Shading::Cutout;
        std::size_t end = b;
        while (end < all.size() && (all[end].Kind == Shading::Cutout) == cutOut)
            ++end;
        const std::size_t i = cutOut ? 1 : 0;
        smoothers[i].Use();
        glUniformMatrix4fv(smootherViewProjection[i], 1, GL_FALSE, glm::value_ptr(viewProjection));
        DrawBatches(all.subspan(b, end - b), -1, smootherTexMode[i]);
        stats.IssuedDrawCalls += static_cast<int>(end - b);
        b = end;
    }
    glActiveTexture(GL_TEXTURE5);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
}

// Makes a lit program current with the frame's camera and lights; made when a frame first
// needs it for its set of lights.
const SceneRenderer::LitVariant& SceneRenderer::UseLit(const Scene& scene,
                                                       sceneshader::LitProgram program)
{
    sceneshader::LightSetup setup;
    setup.Count = static_cast<int>(lights.size());
    for (std::size_t i = 0; i < lights.size(); ++i)
        setup.Spot[i] = lights[i].Data->Kind == LightKind::Spot;
    setup.Shadow = shadow.Light;
    auto found = std::find_if(lits.begin(), lits.end(), [&](const LitVariant& v) {
        return v.Program == program && v.Lights == setup;
    });
    if (found == lits.end()) {
        LitVariant v;
        v.Program = program;
        v.Lights = setup;
        v.Code.Init("scene", sceneshader::LitVertex, sceneshader::LitFragment(program, setup));
        v.Code.Use();
        glUniform1i(v.Code.Uniform("uTexture"), 0);
        glUniform1i(v.Code.Uniform("uLayers"), 1);
        glUniform1i(v.Code.Uniform("uShadowMap"), 2);
        glUniform1i(v.Code.Uniform("uKeptDepth"), 3);
        v.ViewProjection = v.Code.Uniform("uViewProjection");
        v.Kind = v.Code.Uniform("uKind");
        v.TexMode = v.Code.Uniform("uTexMode");
        v.Ambient = v.Code.Uniform("uAmbient");
        v.LightPosition = v.Code.Uniform("uLightPosition");
        v.LightDirection = v.Code.Uniform("uLightDirection");
        v.LightColor = v.Code.Uniform("uLightColor");
        v.LightInner = v.Code.Uniform("uLightInner");
        v.ShadowMatrix = v.Code.Uniform("uShadowMatrix");
        v.Shadow = v.Code.Uniform("uShadow");
        v.MaxSlope = v.Code.Uniform("uMaxSlope");
        v.KeptOrigin = v.Code.Uniform("uKeptOrigin");
        lits.push_back(std::move(v));
        found = lits.end() - 1;
    }
    const LitVariant& lit = *found;
    lit.Code.Use();
    glUniformMatrix4fv(lit.ViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    SetLightUniforms(scene, lit);
    glUniform2i(lit.KeptOrigin, view.X, view.Y);
    return lit;
}

// Cut-out batches with the program that drops texels, the others with `solid` (the overlay
// program, which drops them too, draws every batch).
void SceneRenderer::DrawLitBatches(const Scene& scene, const std::vector<Batch>& list,
                                   sceneshader::LitProgram solid)
{
    auto programOf = [solid](const Batch& batch) {
        return batch.Kind == Shading::Cutout && solid != sceneshader::LitProgram::Overlay
                   ? sceneshader::LitProgram::CutOut
                   : solid;
    };
    for (std::size_t b = 0; b < list.size();) {
        const sceneshader::LitProgram program = programOf(list[b]);
        std::size_t end = b;
        while (end < list.size() && programOf(list[end]) == program)
            ++end;
        const LitVariant& u = UseLit(scene, program);
        DrawBatches(std::span<const Batch>(list).subspan(b, end - b), u.Kind, u.TexMode);
        stats.IssuedDrawCalls += static_cast<int>(end - b);
        b = end;
    }
}

// The overlay over the copied picture: the bound framebuffer need have no depth buffer, so
// each fragment is tested against the kept depth in the shader, as GL_LESS would.
void SceneRenderer::DrawOverlay(const Scene& scene)
{
    if (overlayBatches.empty())
        return;
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, kept.DepthTexture());
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    DrawLitBatches(scene, overlayBatches, sceneshader::LitProgram::Overlay);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
}

std::size_t SceneRenderer::BufferBytes() const
{
    return static_cast<std::size_t>(ShadowMapSize) * ShadowMapSize * 4 + kept.Bytes();
}

void SceneRenderer::Collect(const Scene& scene, const glm::mat4& view)
{
    opaque.clear();
    transparent.clear();
    casters.clear();
    overlay.clear();
    lights.clear();
    anyReceiver = anyCaster = anyDrawn = false;
    scene.Walk([&](const Node& node, const glm::mat4& world) {
        if (node.Light && node.Light->Enabled && static_cast<int>(lights.size()) < MaxLights)
            lights.push_back({&*node.Light, glm::vec3(world[3]),
                              glm::normalize(glm::vec3(world * glm::vec4(0, 0, 1, 0)))});
        if (node.Shape == Mesh::None || !node.Material)
            return;
        const Material& m = *node.Material;
        Item item;
        item.Shape = node.Shape;
        item.Kind = m.Kind;
        if (m.Texture) {
            item.TexMode =
                m.Texture->IsLayer() ? sceneshader::ArrayLayer : sceneshader::PlainTexture;
            item.Texture = m.Texture->TextureId();
            item.Data.Extra[0] = static_cast<float>(m.Texture->Layer());
        }
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                item.Data.Rows[r * 4 + c] = world[c][r];
        item.Data.Color[0] = m.Color.R;
        item.Data.Color[1] = m.Color.G;
        item.Data.Color[2] = m.Color.B;
        item.Data.Color[3] = m.Color.A;
        item.Picture = m.Texture ? m.Texture->Serial() : 0;
        const bool receives = node.ReceiveShadows && m.Kind != Shading::Unlit;
        item.Data.Extra[1] = receives ? 1.0f : 0.0f;
        item.Depth = (view * world[3]).z;
        item.Key = KeyOf(item.Kind, item.Shape, item.TexMode, item.Texture);
        anyDrawn = true;
        if (node.Overlay) {
            overlay.push_back(item);
            return;
        }
        if (receives)
            Grow(receiverMin, receiverMax, anyReceiver, world, node.Shape);
        const bool opaqueKind = m.Kind == Shading::Diffuse || m.Kind == Shading::Cutout;
        if (node.CastShadows && opaqueKind) {
            Item caster = item;
            // Only cut-out casters need their picture in the depth pass.
            if (m.Kind != Shading::Cutout) {
                caster.TexMode = sceneshader::NoTexture;
                caster.Texture = 0;
                caster.Picture = 0;
            }
            caster.Kind = Shading::Diffuse;
            caster.Key = KeyOf(caster.Kind, caster.Shape, caster.TexMode, caster.Texture);
            casters.push_back(caster);
            anyCaster = true;
        }
        (m.Kind == Shading::Transparent ? transparent : opaque).push_back(item);
    });
}

SceneRenderer::ShadowSetup SceneRenderer::FitShadow() const
{
    ShadowSetup s;
    for (std::size_t i = 0; i < lights.size(); ++i) {
        const Light& l = *lights[i].Data;
        if (l.Kind == LightKind::Directional && l.SoftShadows) {
            s.Light = static_cast<int>(i);
            break;
        }
    }
    if (s.Light < 0 || !anyCaster || !anyReceiver) {
        s.Light = -1;
        return s;
    }
    const FrameLight& light = lights[static_cast<std::size_t>(s.Light)];
    glm::vec3 up = std::abs(light.Direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 lightView = glm::lookAtLH(glm::vec3(0), light.Direction, up);

    // The map covers what receives shadows, seen from the light; its depth range also
    // holds every caster. Both come from each surface's own box (a box round a card lifted
    // in flight and the table together would reach far past either). The sides snap outward
    // to a coarse grid so that a card moving over the table does not resize the map (which
    // would make shadow edges crawl).
    constexpr float Grid = 0.5f;
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    float nearZ = std::numeric_limits<float>::max(), farZ = -nearZ;
    auto reach = [&](const std::vector<Item>& items, bool receivers) {
        for (const Item& item : items) {
            if (receivers && item.Data.Extra[1] < 0.5f)
                continue;
            for (glm::vec3 p : Corners(item)) {
                glm::vec3 q(lightView * glm::vec4(p, 1));
                if (receivers) {
                    lo = glm::min(lo, q);
                    hi = glm::max(hi, q);
                }
                nearZ = std::min(nearZ, q.z);
                farZ = std::max(farZ, q.z);
            }
        }
    };
    reach(opaque, true);
    reach(transparent, true);
    reach(casters, false);
    lo = glm::floor(lo / Grid) * Grid;
    hi = glm::ceil(hi / Grid) * Grid;
    // The depth range snaps outward too, so that a card rising in flight seldom changes it.
    constexpr float DepthStep = 2;
    nearZ = std::floor((nearZ - 0.1f) / DepthStep) * DepthStep;
    farZ = std::ceil((farZ + 0.1f) / DepthStep) * DepthStep;
    glm::mat4 projection = glm::orthoLH_NO(lo.x, hi.x, lo.y, hi.y, nearZ, farZ);
    s.ViewProjection = projection * lightView;

    const float width = std::max(hi.x - lo.x, hi.y - lo.y);
    const float depthRange = farZ - nearZ;
    const float texelWorld = width / static_cast<float>(ShadowMapSize);
    s.Strength = light.Data->ShadowStrength;
    s.Bias = light.Data->ShadowBias * texelWorld / depthRange;
    // Surfaces steeper than about 80 degrees to the light are treated as silhouettes.
    s.MaxSlope = 5.67f * width / depthRange;
    s.Radius = ShadowSoftness / width;
    s.Width = width;
    return s;
}

void SceneRenderer::BuildBatches(std::vector<Item>& items, bool keepOrder, std::vector<Batch>& out)
{
    out.clear();
    // Near to far within a batch, so that the depth test spares what lies behind (the felt
    // under its rings) the lighting.
    if (!keepOrder)
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            return a.Key != b.Key ? a.Key < b.Key : a.Depth < b.Depth;
        });
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (out.empty() || KeyOf(out.back().Kind, out.back().Shape, out.back().TexMode,
                                 out.back().Texture) != item.Key)
            out.push_back({item.Shape, item.Kind, item.TexMode, item.Texture,
                           static_cast<int>(instances.size()), 0});
        instances.push_back(item.Data);
        ++out.back().Count;
    }
}

void SceneRenderer::Upload()
{
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    if (instances.size() > instanceCapacity) {
        instanceCapacity = std::max(instances.size(), instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity * sizeof(Instance)),
                     nullptr, GL_STREAM_DRAW);
    }
    if (!instances.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0,
                        static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                        instances.data());
}

// The part of the map within `area` (texels); the rest stays as it was.
void SceneRenderer::DrawShadowMap(const PixelRect& area)
{
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glViewport(0, 0, ShadowMapSize, ShadowMapSize);
    glEnable(GL_SCISSOR_TEST);
    glScissor(area.X, area.Y, area.Width, area.Height);
    glClear(GL_DEPTH_BUFFER_BIT);
    // A closed mesh casts from the faces the light meets, as near to the light as any of its
    // faces: those facing away would only be drawn to be hidden, and the table's discs fill
    // the map several times over. A quad has one face, which must cast from either side.
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    // Casters without a picture need not sample one, nor drop texels.
    const std::span<const Batch> all(casterBatches);
    for (std::size_t b = 0; b < all.size();) {
        const bool pictured = all[b].TexMode != sceneshader::NoTexture;
        const bool closed = all[b].Shape != Mesh::Quad;
        std::size_t end = b;
        while (end < all.size() && (all[end].TexMode != sceneshader::NoTexture) == pictured &&
               (all[end].Shape != Mesh::Quad) == closed)
            ++end;
        (pictured ? depth : solidDepth).Use();
        glUniformMatrix4fv(pictured ? depthUniforms.LightViewProjection : solidDepthViewProjection,
                           1, GL_FALSE, glm::value_ptr(shadow.ViewProjection));
        if (closed)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        DrawBatches(all.subspan(b, end - b), -1, pictured ? depthUniforms.TexMode : -1);
        b = end;
    }
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
}

// Where in the shadow map the casters that moved were and are.
PixelRect SceneRenderer::ShadowArea(const std::vector<const Item*>& movedCasters) const
{
    Cover cover;
    for (const Item* item : movedCasters)
        for (glm::vec3 p : Corners(*item))
            cover.Add(shadow.ViewProjection, p);
    return cover.Pixels(ShadowMapSize, ShadowMapSize, 2);
}

// Where in the kept picture any surface may be drawn.
PixelRect SceneRenderer::SurfaceArea() const
{
    Cover cover;
    for (const Item& item : surfaces)
        for (glm::vec3 p : Corners(item))
            cover.Add(viewProjection, p);
    return cover.Pixels(view.Width, view.Height, 2);
}

// Where in the kept picture the surfaces that moved were and are, and the shadows of the
// casters that moved: the box of each swept along the sun down to the lowest receiver, grown
// by the soft edge and a few texels.
PixelRect SceneRenderer::SceneArea(const std::vector<const Item*>& movedSurfaces,
                                   const std::vector<const Item*>& movedCasters) const
{
    Cover cover;
    for (const Item* item : movedSurfaces)
        for (glm::vec3 p : Corners(*item))
            cover.Add(viewProjection, p);
    if (!movedCasters.empty()) {
        const glm::vec3 sun = lights[static_cast<std::size_t>(shadow.Light)].Direction;
        if (sun.y > -0.05f)
            return {0, 0, view.Width, view.Height}; // shadows run (nearly) level: anywhere
        const float grow = 2 * ShadowSoftness + 4 * shadow.Width / ShadowMapSize;
        const float floorY = receiverMin.y - grow;
        for (const Item* item : movedCasters) {
            glm::vec3 lo(std::numeric_limits<float>::max()), hi(-lo);
            for (glm::vec3 p : Corners(*item)) {
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            lo -= grow;
            hi += grow;
            for (int i = 0; i < 8; ++i) {
                glm::vec3 p{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
                cover.Add(viewProjection, p);
                if (p.y > floorY)
                    cover.Add(viewProjection, p + sun * ((floorY - p.y) / sun.y));
            }
        }
    }
    return cover.Pixels(view.Width, view.Height, 2);
}

void SceneRenderer::DrawBatches(std::span<const Batch> list, GLint kindUniform,
                                GLint texModeUniform)
{
    for (const Batch& batch : list) {
        const MeshBuffers& m = meshes[static_cast<std::size_t>(MeshIndex(batch.Shape))];
        glBindVertexArray(m.Vao);
        BindInstances(batch.First);
        if (kindUniform >= 0)
            glUniform1i(kindUniform, static_cast<int>(batch.Kind));
        glUniform1i(texModeUniform, batch.TexMode);
        if (batch.TexMode == sceneshader::PlainTexture) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, batch.Texture);
        } else if (batch.TexMode == sceneshader::ArrayLayer) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D_ARRAY, batch.Texture);
        }
        glDrawElementsInstanced(GL_TRIANGLES, m.IndexCount, GL_UNSIGNED_SHORT, nullptr,
                                batch.Count);
    }
}

void SceneRenderer::SetLightUniforms(const Scene& scene, const LitVariant& litUniforms)
{
    glUniform3f(litUniforms.Ambient, scene.Ambient.R, scene.Ambient.G, scene.Ambient.B);
    std::array<glm::vec4, MaxLights> position{}, direction{}, colour{};
    std::array<float, MaxLights> inner{};
    for (std::size_t i = 0; i < lights.size(); ++i) {
        const Light& l = *lights[i].Data;
        const bool spot = l.Kind == LightKind::Spot;
        const float half = glm::radians(l.SpotAngle * 0.5f);
        position[i] = glm::vec4(lights[i].Position, 1.0f);
        direction[i] = glm::vec4(lights[i].Direction, spot ? std::cos(half) : -1.0f);
        colour[i] = glm::vec4(l.Color.R * l.Intensity, l.Color.G * l.Intensity,
                              l.Color.B * l.Intensity, std::max(l.Range, 1e-3f));
        // The cone fades over its outer 40 percent, softly as a lamp's edge.
        inner[i] = spot ? std::cos(half * 0.6f) : 1.0f;
    }
    const auto count = static_cast<GLsizei>(MaxLights);
    glUniform4fv(litUniforms.LightPosition, count, glm::value_ptr(position[0]));
    glUniform4fv(litUniforms.LightDirection, count, glm::value_ptr(direction[0]));
    glUniform4fv(litUniforms.LightColor, count, glm::value_ptr(colour[0]));
    glUniform1fv(litUniforms.LightInner, count, inner.data());

    // From clip space [-1, 1] to texture coordinates and depth in [0, 1].
    glm::mat4 toTexture =
        glm::translate(glm::mat4(1), glm::vec3(0.5f)) * glm::scale(glm::mat4(1), glm::vec3(0.5f));
    glm::mat4 shadowMatrix = toTexture * shadow.ViewProjection;
    glUniformMatrix4fv(litUniforms.ShadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
    const float texel = 1.0f / static_cast<float>(ShadowMapSize);
    glUniform4f(litUniforms.Shadow, shadow.Strength, texel, shadow.Bias, shadow.Radius);
    glUniform1f(litUniforms.MaxSlope, shadow.MaxSlope);
}

// ES 3.0 has no base instance, so each batch points the instance attributes at its own
// first instance.
void SceneRenderer::BindInstances(int first)
{
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    auto at = [first](std::size_t offset) {
        return reinterpret_cast<const void*>(static_cast<std::size_t>(first) * sizeof(Instance) +
                                             offset);
    };
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, Rows)));
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(Instance, Rows) + 4 * sizeof(float)));
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(Instance, Rows) + 8 * sizeof(float)));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, Color)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, Extra)));
}

} // namespace gfx
