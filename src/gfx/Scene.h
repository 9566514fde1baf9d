// The 3D scene as plain data: a hierarchy of nodes with meshes, materials, lights and a
// camera. The 3D table edits it; SceneRenderer draws it. Nothing here touches GL, so the
// table's logic runs and is tested without a context.
#pragma once

#include "base/Color.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Conventions. y is up and the frame is left-handed: a camera looking along +z has +x on
// its right. A node's forward is its local +z: cameras look along it and lights shine
// along it. The unit primitives are centred on their origin: a cylinder of diameter 1 and
// height 2 along y, a cube of side 1, and a 1 x 1 quad in the local x-y plane whose
// visible side faces -z (texture coordinate (0, 0) at its corner (-0.5, -0.5)).
namespace gfx {

class SceneImage; // a picture on the GPU (SceneImage.h); the scene only holds it

enum class Mesh : std::uint8_t { None, Cylinder, Cube, Quad };

enum class Shading : std::uint8_t {
    Diffuse,     // lit, opaque
    Cutout,      // lit, opaque; texels with alpha below CutOff are not drawn
    Transparent, // lit, blended over what is behind by its alpha
    Unlit,       // the colour as it is, opaque
};

// How a surface looks. Shared between nodes: many nodes drawn with one material draw in
// one batch.
struct Material {
    static constexpr float CutOff = 0.5f;

    Shading Kind = Shading::Diffuse;
    base::Color Color{1, 1, 1, 1};             // multiplies the texture
    std::shared_ptr<const SceneImage> Texture; // none: the colour alone
};
using MaterialPtr = std::shared_ptr<const Material>;

enum class LightKind : std::uint8_t { Directional, Spot };

struct Light {
    LightKind Kind = LightKind::Directional;
    bool Enabled = true;
    base::Color Color{1, 1, 1, 1};
    float Intensity = 1;
    float Range = 10;     // spot: distance at which it has faded out
    float SpotAngle = 30; // spot: full angle of the cone, degrees
    bool SoftShadows = false;
    float ShadowStrength = 1; // 0: shadows invisible, 1: only the ambient is left in them
    float ShadowBias = 0.05f; // in shadow-map texels, added to the renderer's slope bias
};

struct Camera {
    float FieldOfView = 60; // vertical, degrees
    float Near = 0.3f, Far = 1000;
    base::Color Clear{0, 0, 0, 1};
    glm::vec4 Viewport{0, 0, 1,
                       1}; // x, y, width, height as fractions of the screen, from its bottom left
};

// A handle on a node. It stays valid until the node is destroyed; a stale handle never
// reaches a newer node that took the same slot.
struct NodeRef {
    int Index = -1;
    std::uint32_t Generation = 0;
    friend bool operator==(const NodeRef&, const NodeRef&) = default;
};

struct Node {
    std::string Name;
    glm::vec3 Position{0, 0, 0}; // local, relative to the parent
    glm::quat Rotation{1, 0, 0, 0};
    glm::vec3 Scale{1, 1, 1};
    bool Active = true; // an inactive node hides its whole subtree
    Mesh Shape = Mesh::None;
    MaterialPtr Material;
    bool CastShadows = true;
    bool ReceiveShadows = true;
    // Drawn every frame over the kept picture of the rest of the scene, hidden by what lies
    // in front of it there, and never part of that picture: for a small thing that moves
    // while everything else stands still (the turn marker's pulse). It casts no shadow,
    // writes no depth and is drawn after the transparent surfaces.
    bool Overlay = false;
    std::optional<gfx::Light> Light;
    std::optional<gfx::Camera> Camera;
};

struct Ray {
    glm::vec3 Origin{0, 0, 0};
    glm::vec3 Direction{0, 0, 1}; // unit length
};

// A rectangle of pixels, from the bottom left.
struct PixelRect {
    int X = 0, Y = 0, Width = 0, Height = 0;
};

class Scene {
  public:
    // A new node under `parent` (or at the top level for an empty or gone parent).
    NodeRef Create(std::string name, NodeRef parent = {});
    // Destroys a node with all its descendants. Nothing happens for a gone node.
    void Destroy(NodeRef node);
    bool Exists(NodeRef node) const;

    // The node behind a live handle; using a gone handle is a bug (asserted).
    Node& At(NodeRef node);
    const Node& At(NodeRef node) const;

    NodeRef Parent(NodeRef node) const;
    std::vector<NodeRef> Children(NodeRef node) const;
    // The top-level nodes, in creation order.
    std::vector<NodeRef> TopLevel() const;
    // Every live node named `name`, depth first in creation order.
    std::vector<NodeRef> FindAll(std::string_view name) const;
    // Every live node with a light.
    std::vector<NodeRef> Lights() const;
    int NodeCount() const { return liveCount; }

    // Whether the node and all its ancestors are active.
    bool ActiveInHierarchy(NodeRef node) const;

    glm::mat4 WorldMatrix(NodeRef node) const;
    glm::vec3 WorldPosition(NodeRef node) const;
    glm::quat WorldRotation(NodeRef node) const;
    // Sets the local position and rotation so that the node lands at this world pose.
    void SetWorldPose(NodeRef node, glm::vec3 position, glm::quat rotation);

    // Visits every active node depth first, parents before children, with its world matrix.
    void Walk(const std::function<void(const Node&, const glm::mat4& world)>& visit) const;

    // The camera the renderer draws through; none until one is set.
    NodeRef MainCamera;
    // The flat light every lit surface gets.
    base::Color Ambient{0.2f, 0.2f, 0.2f, 1};

  private:
    struct Slot {
        Node Data;
        int Parent = -1;
        std::vector<int> Children;
        std::uint32_t Generation = 0;
        bool Alive = false;
    };

    const Slot& Live(NodeRef node) const;
    void Free(int index);
    void WalkFrom(int index, const glm::mat4& parentWorld,
                  const std::function<void(const Node&, const glm::mat4&)>& visit) const;

    std::vector<Slot> slots;
    std::vector<int> freeSlots;
    std::vector<int> topLevel;
    int liveCount = 0;
};

// A node's local matrix: translate * rotate * scale.
glm::mat4 LocalMatrix(const Node& node);

// A rotation from Euler angles in degrees, applied as roll about z, then pitch about x,
// then yaw about y. A positive yaw turns +z toward +x.
glm::quat Euler(float xDegrees, float yDegrees, float zDegrees);
// A turn about y by `degrees`.
glm::quat Yaw(float degrees);

// The camera's view matrix from its node's world matrix (scale ignored).
glm::mat4 ViewMatrix(const glm::mat4& cameraWorld);
// The camera's projection for a viewport of the given width-to-height ratio.
glm::mat4 ProjectionMatrix(const Camera& camera, float aspect);
// The same picture with the depth range narrowed to what lies between these view depths
// (kept within the camera's own planes): every point lands on the same pixel, and the depth
// buffer's steps are spent where the scene is.
glm::mat4 ProjectionMatrix(const Camera& camera, float aspect, float nearZ, float farZ);
// The camera's viewport on a screen of the given size; at least one pixel each way.
PixelRect ViewportPixels(const Camera& camera, int screenWidth, int screenHeight);
// The ray from the camera through the screen point (x, y), in pixels from the screen's
// bottom left.
Ray ScreenRay(const Camera& camera, const glm::mat4& cameraWorld, glm::vec2 point, int screenWidth,
              int screenHeight);

} // namespace gfx
