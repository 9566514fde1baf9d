/*
 * Keeps a tree of nodes in one array of slots and works out world poses, camera matrices and
 * screen rays. Slots link to each other by index, while callers hold an index with a generation,
 * which must match the slot's for the handle to count as live. World transforms are not cached:
 * the single-node queries climb the parent chain on each call, and Walk carries matrices downward
 * instead. ScreenRay runs the projection and view matrices backwards, so it follows any change
 * made to them.
 */
#include "gfx/Scene.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace gfx {

NodeRef Scene::Create(std::string name, NodeRef parent)
{
    int index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<int>(slots.size());
        slots.emplace_back();
    }
    // Taken only after the array may have grown, since growth moves the slots. For the same reason
    // a Node reference got from At may dangle after a Create.
    Slot& slot = slots[static_cast<std::size_t>(index)];
    // Only the payload is reset. Generation keeps its value, so handles to the slot's earlier
    // nodes stay stale.
    slot.Data = Node{};
    slot.Data.Name = std::move(name);
    slot.Children.clear();
    slot.Alive = true;
    if (Exists(parent)) {
        slot.Parent = parent.Index;
        slots[static_cast<std::size_t>(parent.Index)].Children.push_back(index);
    } else {
        slot.Parent = -1;
        topLevel.push_back(index);
    }
    ++liveCount;
    return {index, slot.Generation};
}

void Scene::Destroy(NodeRef node)
{
    if (!Exists(node))
        return;
    Slot& slot = slots[static_cast<std::size_t>(node.Index)];
    std::vector<int>& siblings =
        slot.Parent < 0 ? topLevel : slots[static_cast<std::size_t>(slot.Parent)].Children;
    // Relies on each live node being listed exactly once, under its parent or at the top level;
    // erasing the end iterator would be undefined. Only the subtree's root needs unlinking, as its
    // descendants' lists go with them.
    siblings.erase(std::find(siblings.begin(), siblings.end(), node.Index));
    Free(node.Index);
}

void Scene::Free(int index)
{
    Slot& slot = slots[static_cast<std::size_t>(index)];
    // Descendants are freed first, so the subtree's root slot ends up last in freeSlots and is the
    // first reused.
    std::vector<int> children = std::move(slot.Children);
    for (int child : children)
        Free(child);
    // Reset the payload so materials and pictures are let go at once.
    slot.Data = Node{};
    slot.Children.clear();
    slot.Alive = false;
    slot.Parent = -1;
    // A handle {3, 0} stops matching once slot 3 moves to generation 1.
    ++slot.Generation;
    freeSlots.push_back(index);
    --liveCount;
}

bool Scene::Exists(NodeRef node) const
{
    // The bounds are tested before indexing, so an empty handle with index -1 is simply reported
    // as gone.
    return node.Index >= 0 && node.Index < static_cast<int>(slots.size()) &&
           slots[static_cast<std::size_t>(node.Index)].Alive &&
           slots[static_cast<std::size_t>(node.Index)].Generation == node.Generation;
}

const Scene::Slot& Scene::Live(NodeRef node) const
{
    // With NDEBUG defined this check vanishes, so the caller must make sure the handle is live.
    assert(Exists(node) && "a destroyed scene node was used");
    return slots[static_cast<std::size_t>(node.Index)];
}

Node& Scene::At(NodeRef node)
{
    return const_cast<Slot&>(Live(node)).Data;
}
const Node& Scene::At(NodeRef node) const
{
    return Live(node).Data;
}

NodeRef Scene::Parent(NodeRef node) const
{
    int parent = Live(node).Parent;
    // A top-level node yields an empty handle, which Exists rejects.
    if (parent < 0)
        return {};
    return {parent, slots[static_cast<std::size_t>(parent)].Generation};
}

std::vector<NodeRef> Scene::Children(NodeRef node) const
{
    std::vector<NodeRef> out;
    for (int child : Live(node).Children)
        out.push_back({child, slots[static_cast<std::size_t>(child)].Generation});
    return out;
}

std::vector<NodeRef> Scene::TopLevel() const
{
    std::vector<NodeRef> out;
    for (int index : topLevel)
        out.push_back({index, slots[static_cast<std::size_t>(index)].Generation});
    return out;
}

std::vector<NodeRef> Scene::FindAll(std::string_view name) const
{
    std::vector<NodeRef> out;
    // A std::function, so that the lambda can call itself. Inactive nodes are found too.
    std::function<void(int)> visit = [&](int index) {
        const Slot& slot = slots[static_cast<std::size_t>(index)];
        if (slot.Data.Name == name)
            out.push_back({index, slot.Generation});
        for (int child : slot.Children)
            visit(child);
    };
    for (int index : topLevel)
        visit(index);
    return out;
}

std::vector<NodeRef> Scene::Lights() const
{
    std::vector<NodeRef> out;
    // Results come in slot order, not tree order, and include disabled lights and inactive nodes.
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].Alive && slots[i].Data.Light)
            out.push_back({static_cast<int>(i), slots[i].Generation});
    return out;
}

bool Scene::ActiveInHierarchy(NodeRef node) const
{
    // Called only for its assertion on the handle.
    Live(node);
    for (int index = node.Index; index >= 0; index = slots[static_cast<std::size_t>(index)].Parent)
        if (!slots[static_cast<std::size_t>(index)].Data.Active)
            return false;
    return true;
}

glm::mat4 LocalMatrix(const Node& node)
{
    glm::mat4 m = glm::mat4_cast(node.Rotation);
    // Scaling the rotation's columns equals multiplying by the scale on the right, so scale acts
    // before rotation.
    m[0] *= node.Scale.x;
    m[1] *= node.Scale.y;
    m[2] *= node.Scale.z;
    m[3] = glm::vec4(node.Position, 1);
    return m;
}

glm::mat4 Scene::WorldMatrix(NodeRef node) const
{
    glm::mat4 m = LocalMatrix(Live(node).Data);
    // Each ancestor multiplies from the left, so the node's own transform applies first and the
    // root's last.
    for (int index = Live(node).Parent; index >= 0;
         index = slots[static_cast<std::size_t>(index)].Parent)
        m = LocalMatrix(slots[static_cast<std::size_t>(index)].Data) * m;
    return m;
}

glm::vec3 Scene::WorldPosition(NodeRef node) const
{
    return glm::vec3(WorldMatrix(node)[3]);
}

glm::quat Scene::WorldRotation(NodeRef node) const
{
    // Combines rotations alone, so ancestors' scales have no influence.
    glm::quat q = Live(node).Data.Rotation;
    for (int index = Live(node).Parent; index >= 0;
         index = slots[static_cast<std::size_t>(index)].Parent)
        q = slots[static_cast<std::size_t>(index)].Data.Rotation * q;
    return q;
}

void Scene::SetWorldPose(NodeRef node, glm::vec3 position, glm::quat rotation)
{
    NodeRef parent = Parent(node);
    Node& self = At(node);
    if (!Exists(parent)) {
        self.Position = position;
        self.Rotation = rotation;
        return;
    }
    // The parent's scale is undone as well: under an unrotated parent at x = 2 with scale 2, world
    // x = 6 becomes local x = 2. A parent scaled to zero has no inverse. The node's own Scale
    // stays as it was.
    self.Position = glm::vec3(glm::inverse(WorldMatrix(parent)) * glm::vec4(position, 1));
    self.Rotation = glm::normalize(glm::inverse(WorldRotation(parent)) * rotation);
}

void Scene::Walk(const std::function<void(const Node&, const glm::mat4&)>& visit) const
{
    const glm::mat4 identity(1);
    for (int index : topLevel)
        WalkFrom(index, identity, visit);
}

void Scene::WalkFrom(int index, const glm::mat4& parentWorld,
                     const std::function<void(const Node&, const glm::mat4&)>& visit) const
{
    const Slot& slot = slots[static_cast<std::size_t>(index)];
    // Leaving before the children are reached is what hides the whole subtree.
    if (!slot.Data.Active)
        return;
    glm::mat4 world = parentWorld * LocalMatrix(slot.Data);
    // The visitor must not create or destroy nodes, because slot and its child list are still in
    // use here.
    visit(slot.Data, world);
    for (int child : slot.Children)
        WalkFrom(child, world, visit);
}

glm::quat Euler(float xDegrees, float yDegrees, float zDegrees)
{
    glm::quat pitch = glm::angleAxis(glm::radians(xDegrees), glm::vec3(1, 0, 0));
    glm::quat yaw = glm::angleAxis(glm::radians(yDegrees), glm::vec3(0, 1, 0));
    glm::quat roll = glm::angleAxis(glm::radians(zDegrees), glm::vec3(0, 0, 1));
    // The rightmost factor acts first.
    return yaw * pitch * roll;
}

glm::quat Yaw(float degrees)
{
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

glm::mat4 ViewMatrix(const glm::mat4& cameraWorld)
{
    glm::mat4 pose(1);
    // Unit-length axes drop the scale, so a scaled camera node does not stretch the view; a zero
    // axis cannot be normalised.
    for (int c = 0; c < 3; ++c)
        pose[c] = glm::vec4(glm::normalize(glm::vec3(cameraWorld[c])), 0);
    pose[3] = cameraWorld[3];
    return glm::affineInverse(pose);
}

glm::mat4 ProjectionMatrix(const Camera& camera, float aspect)
{
    return ProjectionMatrix(camera, aspect, camera.Near, camera.Far);
}

glm::mat4 ProjectionMatrix(const Camera& camera, float aspect, float nearZ, float farZ)
{
    // nearZ goes first because it is the lower bound for farZ, and clamp needs ordered bounds.
    nearZ = std::clamp(nearZ, camera.Near, camera.Far);
    farZ = std::clamp(farZ, nearZ, camera.Far);
    // The projection divides by the depth range, so an almost empty one falls back to the camera's
    // planes: 5 to 5 gives 0, below 0.0005.
    if (farZ - nearZ < 1e-4f * farZ) {
        nearZ = camera.Near;
        farZ = camera.Far;
    }
    return glm::perspectiveLH_NO(glm::radians(camera.FieldOfView), std::max(aspect, 1e-6f), nearZ,
                                 farZ);
}

PixelRect ViewportPixels(const Camera& camera, int screenWidth, int screenHeight)
{
    const float w = static_cast<float>(std::max(screenWidth, 1));
    const float h = static_cast<float>(std::max(screenHeight, 1));
    PixelRect r;
    r.X = static_cast<int>(std::lround(camera.Viewport.x * w));
    r.Y = static_cast<int>(std::lround(camera.Viewport.y * h));
    // A width of 0.001 on 400 pixels rounds to 0 and is raised to 1, which keeps the aspect
    // ratio's divisor above zero.
    r.Width = std::max(1, static_cast<int>(std::lround(camera.Viewport.z * w)));
    r.Height = std::max(1, static_cast<int>(std::lround(camera.Viewport.w * h)));
    return r;
}

Ray ScreenRay(const Camera& camera, const glm::mat4& cameraWorld, glm::vec2 point, int screenWidth,
              int screenHeight)
{
    // With a full 800 x 600 viewport, point (400, 300) becomes (0, 0) and (800, 600) becomes (1,
    // 1).
    PixelRect view = ViewportPixels(camera, screenWidth, screenHeight);
    // Normalised device coordinates of the point, then one point on the near plane and one
    // on the far plane, back into the world.
    glm::vec2 ndc{(point.x - static_cast<float>(view.X)) / static_cast<float>(view.Width) * 2 - 1,
                  (point.y - static_cast<float>(view.Y)) / static_cast<float>(view.Height) * 2 - 1};
    float aspect = static_cast<float>(view.Width) / static_cast<float>(view.Height);
    glm::mat4 inverse = glm::inverse(ProjectionMatrix(camera, aspect) * ViewMatrix(cameraWorld));
    // Depth runs from -1 at the near plane to 1 at the far one, matching the NO projection.
    // Dividing by w afterwards undoes the perspective, so the ray starts on the near plane, not at
    // the camera.
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1, 1);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1, 1);
    glm::vec3 from = glm::vec3(nearPoint) / nearPoint.w;
    glm::vec3 to = glm::vec3(farPoint) / farPoint.w;
    return {from, glm::normalize(to - from)};
}

} // namespace gfx
