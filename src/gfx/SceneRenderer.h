// Draws a Scene through its main camera: a soft shadow map for one directional light, then
// the lit pass, instanced by mesh, shading and picture, then the transparent surfaces. The
// picture is kept: a frame in which nothing but overlay nodes changed copies it and draws
// only those over it, and the shadow map is drawn again only when a caster moved. When only
// some surfaces moved (a card in flight), both are drawn again only inside the rectangles
// those surfaces and their shadows covered before and cover now. A target that keeps its
// picture between frames can be told where the next frame differs from the last one, and be
// drawn only there.
#pragma once

#include "gfx/Gl.h"
#include "gfx/KeptFrame.h"
#include "gfx/Scene.h"
#include "gfx/SceneShaders.h"
#include "gfx/Shader.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace gfx {

class SceneRenderer {
  public:
    // Side of the square shadow map, in texels: 4 bytes each, the memory that 1024 square
    // took at 2.
    static constexpr int ShadowMapSize = 724;
    // Radius of the filter that softens shadow edges, in world units.
    static constexpr float ShadowSoftness = 0.03f;

    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Compiles the programs and makes the meshes and the shadow map; the GL context must be
    // current. Throws GlError when the driver cannot.
    void Init();
    bool IsReady() const { return depth.IsReady(); }

    // Draws the scene into the bound framebuffer, a screen of the given size: fills the
    // camera's viewport with the scene on its clear colour. Without a main camera it draws
    // nothing. With `clip`, only the target's pixels inside it are touched; the rest keep
    // what they held. Throws GlError if used before Init.
    void Draw(const Scene& scene, int screenWidth, int screenHeight,
              std::optional<PixelRect> clip = std::nullopt);
    // Where in the bound target (pixels from its lower left corner) the next Draw of `scene`
    // would differ from the Draw before it, when that is only where the overlay was then and
    // is now: every other pixel of the view is the kept picture's, unchanged. None when the
    // next Draw changes more, or there was no Draw before. Drawing into the same target what
    // it showed after the last Draw, the next Draw then needs that rectangle as its clip and
    // no more; given it, that Draw takes the frame as Plan prepared it, so nothing may change
    // the scene between the two.
    std::optional<PixelRect> Plan(const Scene& scene, int screenWidth, int screenHeight);

    // Samples per pixel of the kept picture once the scene stands still (0, the default:
    // none, so that renders are the same on every run and driver; a moving scene is drawn
    // with one). Takes effect with the next Draw.
    void SetSamples(int samples) { askedSamples = samples; }
    // Forgets what the shadow map and the kept picture show: the next Draw draws both whole.
    void Forget()
    {
        drawnShadowKey.clear();
        keptKey.clear();
        shownOverlay.reset();
        planned = false;
    }
    // GL memory of the shadow map and the kept picture now, in bytes (4 a shadow-map texel).
    std::size_t BufferBytes() const;
    // Of those, the kept picture's: the part whose size follows the screen's.
    std::size_t KeptBytes() const { return kept.Bytes(); }

    // The part of Draw that needs no GL: walking the scene, fitting the shadow map, sorting
    // and batching. Draw runs it itself; on its own it measures the frame's CPU cost apart
    // from the driver's, and fills the draw-call counts of LastStats.
    void Prepare(const Scene& scene, int screenWidth, int screenHeight);

    // The view and projection of the last Prepare, whose depth range is fitted to what is
    // drawn (for tests of depth precision).
    const glm::mat4& ViewProjection() const { return viewProjection; }

    // What the last Draw did, for tests and benchmarks.
    struct Stats {
        int DrawCalls = 0;       // every instanced draw a whole frame needs, shadow pass included
        int ShadowDrawCalls = 0; // of which in the shadow pass
        int Instances = 0;       // meshes drawn in the lit passes
        // What Draw did of that: the draws it issued, and whether it drew the shadow map and
        // the kept picture again or used them as they were.
        int IssuedDrawCalls = 0;
        bool ShadowRedrawn = false;
        bool SceneRedrawn = false;
        // How much of each was drawn again: texels of the shadow map, pixels of the picture.
        long ShadowTexelsRedrawn = 0;
        long ScenePixelsRedrawn = 0;
    };
    const Stats& LastStats() const { return stats; }

    // The per-instance data as the shaders read it (public for the layout check).
    struct Instance {
        float Rows[12]; // rows 0..2 of the model matrix
        float Color[4];
        float Extra[4]; // texture layer, receives shadows, unused, unused
    };

  private:
    // What can share one instanced draw: the mesh, how it is shaded and the texture bound.
    struct Item {
        std::uint64_t Key = 0;
        std::uint64_t Picture = 0; // the texture's serial: what it shows, not only where
        float Depth = 0;           // along the camera's view, for sorting transparent surfaces
        Mesh Shape = Mesh::None;
        Shading Kind = Shading::Diffuse;
        int TexMode = 0;
        GLuint Texture = 0;
        Instance Data{};
    };
    struct Batch {
        Mesh Shape;
        Shading Kind;
        int TexMode;
        GLuint Texture;
        int First, Count;
    };
    struct MeshBuffers {
        GLuint Vao = 0, Vertices = 0, Indices = 0;
        GLsizei IndexCount = 0;
    };
    struct ShadowSetup {
        int Light = -1; // index among the frame's lights
        glm::mat4 ViewProjection{1};
        float Strength = 0, Bias = 0, MaxSlope = 0;
        float Radius = 0; // of the soft edge, in shadow-map coordinates
        float Width = 0;  // of the map, in world units
    };

    void Collect(const Scene& scene, const glm::mat4& view);
    ShadowSetup FitShadow() const;
    void BuildBatches(std::vector<Item>& items, bool keepOrder, std::vector<Batch>& out);
    void BuildKeys(const Scene& scene, int screenWidth, int screenHeight);
    void Decide(bool straight);
    void Upload();
    void DrawShadowMap(const PixelRect& area);
    PixelRect ShadowArea(const std::vector<const Item*>& moved) const;
    PixelRect SceneArea(const std::vector<const Item*>& moved,
                        const std::vector<const Item*>& movedCasters) const;
    PixelRect SurfaceArea() const;
    void DrawScene(const Scene& scene, bool withOverlay, const PixelRect* area);
    void DrawOverlay(const Scene& scene);
    void DrawSmoothed();
    struct LitVariant;
    const LitVariant& UseLit(const Scene& scene, sceneshader::LitProgram program);
    void DrawLitBatches(const Scene& scene, const std::vector<Batch>& list,
                        sceneshader::LitProgram solid);
    void DrawBatches(std::span<const Batch> list, GLint kindUniform, GLint texModeUniform);
    void SetLightUniforms(const Scene& scene, const LitVariant& lit);
    void BindInstances(int first);

    // Each lit program made so far, for the set of lights it was made for, with its uniform
    // locations (looked up once).
    struct LitVariant {
        sceneshader::LitProgram Program{};
        sceneshader::LightSetup Lights;
        Shader Code;
        GLint ViewProjection = -1, Kind = -1, TexMode = -1, Ambient = -1, LightPosition = -1,
              LightDirection = -1, LightColor = -1, LightInner = -1, ShadowMatrix = -1, Shadow = -1,
              MaxSlope = -1, KeptOrigin = -1;
    };
    std::vector<LitVariant> lits;
    Shader depth, solidDepth;
    // The smoothing programs, plain and cut-out: made on first use.
    std::array<Shader, 2> smoothers;
    std::array<GLint, 2> smootherViewProjection{-1, -1}, smootherTexMode{-1, -1};
    struct DepthUniforms {
        GLint LightViewProjection, TexMode;
    } depthUniforms{};
    GLint solidDepthViewProjection = -1;
    std::array<MeshBuffers, 4> meshes{}; // by Mesh
    GLuint instanceBuffer = 0;
    std::size_t instanceCapacity = 0;
    GLuint shadowTexture = 0, shadowFramebuffer = 0;
    GLuint whiteTexture = 0, whiteLayers = 0;

    KeptFrame kept;
    int askedSamples = 0;
    bool finishOwnPasses = false; // on Mesa's software rasteriser: see Init
    bool keptSmooth = false;      // the kept picture was smoothed, or could not be
    // What the shadow map and the kept picture show: the frame-wide settings as bytes (a
    // frame whose keys differ draws them again whole), and the surfaces (a frame that
    // differs only in some of them draws them again where those are and were).
    std::vector<std::uint8_t> shadowKey, sceneKey, drawnShadowKey, keptKey;
    std::vector<Item> drawnCasters, keptCasters, keptSurfaces;
    std::vector<Item> surfaces;                   // this frame's opaque and transparent ones
    std::vector<const Item*> moved, movedCasters; // what differs, before and now
    // Where in the kept picture anything may be drawn: elsewhere it holds the clear colour.
    PixelRect keptInk;
    // Where the last Draw put the overlay in its target over the kept picture; none when it
    // drew the scene straight into the target, or before any Draw.
    std::optional<PixelRect> shownOverlay;

    // What the frame being drawn draws again, from Decide.
    struct FramePlan {
        bool ShadowWhole = false, ShadowRedrawn = false;
        PixelRect ShadowArea;
        bool Straight = false; // into a multisampled target, no kept picture
        bool SceneWhole = false, SceneChanged = false, Settling = false;
        PixelRect SceneArea; // of the kept picture, when it changed only in part
        PixelRect Overlay;   // where the overlay lies in the target
    } plan;
    // Plan prepared the frame and found only the overlay to draw again: a Draw with a clip
    // need not prepare and decide it once more.
    bool planned = false;

    // The frame being drawn.
    std::vector<Item> opaque, transparent, casters, overlay;
    std::vector<Batch> opaqueBatches, transparentBatches, casterBatches, overlayBatches;
    std::vector<Instance> instances;
    struct FrameLight {
        const Light* Data;
        glm::vec3 Position, Direction;
    };
    std::vector<FrameLight> lights;
    bool hasCamera = false;
    const Camera* camera = nullptr;
    PixelRect view;
    glm::mat4 viewProjection{1};
    ShadowSetup shadow;
    glm::vec3 receiverMin{0}, receiverMax{0}, casterMin{0}, casterMax{0}, drawnMin{0}, drawnMax{0};
    bool anyReceiver = false, anyCaster = false, anyDrawn = false;
    Stats stats;
};

} // namespace gfx
