// The 3D cards: played groups and their flights, the computer seats' fans, the turn marker.
#include "table3d/Table3D.h"

#include "base/Device.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace table3d {

namespace {

// The remainder of a by m, never negative.
int Mod(int a, int m)
{
    return ((a % m) + m) % m;
}

// The turn marker's size at a time on the frame clock: it breathes once every 1.26 s.
float PulseScale(double seconds)
{
    return 1.15f + 0.18f * static_cast<float>(std::sin(5 * seconds));
}

// Height of the pile entry at index idx: each later entry lies 0.022 higher.
float PileHeight(int idx)
{
    return 0.0645f + 0.022f * static_cast<float>(idx);
}

// Where along z a pile entry lies that is `age` plays older than the newest. Each older
// entry lies one step further back, so the newer one in front leaves its cards' top edge
// showing, with the rank in each top-left corner, and a player can read the last plays, not
// only the newest. A step is the corner index's depth on the card and room for the entries'
// small turns; entries five and more plays old lie together, just below the far hand's fan.
constexpr float PileFront = -1.6f; // z of the newest entry
constexpr float PileStep = 0.52f;
constexpr int PileRows = 5;

float PileDepth(int age)
{
    return PileFront + PileStep * static_cast<float>(std::clamp(age, 0, PileRows));
}

} // namespace

gfx::NodeRef Table3D::MakeCard(gfx::NodeRef parent, std::optional<game::Card> face, bool faceUp,
                               float scale)
{
    gfx::NodeRef card = scene.Create("card", parent);
    scene.At(card).Scale = glm::vec3(scale);
    gfx::NodeRef body = scene.Create("body", card);
    if (!faceUp)
        scene.At(body).Rotation = gfx::Euler(180, 0, 0);

    // Only the edge slab casts a shadow: the quads lie on it, and their cut corners would
    // only blur its outline.
    gfx::MaterialPtr front = face ? FaceMat(*face) : BackMat();
    gfx::NodeRef top =
        Prim(gfx::Mesh::Quad, body, front, {0, 0.0135f, 0}, {CardWidth, CardLength, 1});
    scene.At(top).Rotation = gfx::Euler(90, 0, 0); // faces up, the picture's top toward +z
    scene.At(top).CastShadows = false;
    gfx::NodeRef bottom =
        Prim(gfx::Mesh::Quad, body, BackMat(), {0, -0.0135f, 0}, {CardWidth, CardLength, 1});
    scene.At(bottom).Rotation = gfx::Euler(-90, 0, 0); // faces down
    scene.At(bottom).CastShadows = false;
    Prim(gfx::Mesh::Cube, body, edgeMat, {0, 0, 0},
         {0.95f * CardWidth, CardThickness, 0.96f * CardLength});
    return card;
}

void Table3D::SyncEntries(PileView pile, bool animate)
{
    if (!alive)
        return;
    auto inPile = [&pile](const std::shared_ptr<const game::Played>& p) {
        return std::find(pile.begin(), pile.end(), p) != pile.end();
    };
    // 1. Groups whose entry left the pile go, with their flights.
    for (std::size_t i = groups.size(); i-- > 0;) {
        Group& g = groups[i];
        if (inPile(g.Entry))
            continue;
        if (g.Tween)
            std::erase(tws, g.Tween);
        scene.Destroy(g.Object);
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // 2. New entries get a group; older ones go to the height of their place and the depth
    // of their age, sliding back while a new entry flies in.
    const int last = static_cast<int>(pile.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        const auto& entry = pile[static_cast<std::size_t>(i)];
        if (!entry)
            continue;
        auto found = std::find_if(groups.begin(), groups.end(),
                                  [&](const Group& g) { return g.Entry == entry; });
        if (found == groups.end()) {
            AddGroup(entry, i, last - i, animate && i == last);
            continue;
        }
        const int age = last - i;
        if (found->Idx == i && found->Age == age)
            continue;
        found->Idx = i;
        found->Age = age;
        if (found->Tween) {
            found->Tween->To.y = PileHeight(i);
            found->Tween->To.z = PileDepth(age);
        } else if (scene.Exists(found->Object)) {
            const glm::vec3 p = scene.WorldPosition(found->Object);
            const glm::vec3 to{p.x, PileHeight(i), PileDepth(age)};
            const glm::quat rotation = scene.WorldRotation(found->Object);
            if (!animate || std::abs(to.z - p.z) < 1e-4f) {
                scene.SetWorldPose(found->Object, to, rotation);
                continue;
            }
            auto slide = std::make_shared<Tw>();
            slide->Object = found->Object;
            slide->From = p;
            slide->To = to;
            slide->FromRotation = slide->ToRotation = rotation;
            slide->Start = Now();
            slide->Duration = FlightSeconds;
            found->Tween = slide;
            tws.push_back(slide);
        }
    }
}

void Table3D::AddGroup(const std::shared_ptr<const game::Played>& p, int idx, int age, bool animate)
{
    const game::ComboCards& cards = p->Combo.Cards;
    const int n = static_cast<int>(cards.size());
    gfx::NodeRef grp = scene.Create("grp", root);

    // The fan: 0.66 apart until it would pass 5.1 units, 2.5 degrees more per card, later
    // cards a little higher.
    const float f = n >= 2 ? std::min(5.1f / static_cast<float>(n - 1), 0.66f) : 0.0f;
    for (int k = 0; k < n; ++k) {
        gfx::NodeRef card = MakeCard(grp, cards[static_cast<std::size_t>(k)], true, 1);
        const float u = static_cast<float>(k) - static_cast<float>(n - 1) / 2;
        scene.At(card).Position = {f * u, 0.004f * static_cast<float>(k), 0};
        scene.At(card).Rotation = gfx::Yaw(2.5f * u);
    }

    // The scatter depends only on the pile index and the first card, so the same pile
    // rebuilt lands on the same spots. It is sideways and a small turn (up to 3.6 degrees:
    // a wider one would lift a long fan's far corner over the ranks of the entry behind).
    const int key = 13 * idx + 7 * (n > 0 ? cards.front().Id() : 0) + 5;
    const float jitter = static_cast<float>(Mod(37 * key, 25) - 12) * 0.3f;
    const glm::vec3 rest{static_cast<float>(Mod(53 * key, 31) - 15) * 0.035f, PileHeight(idx),
                         PileDepth(age)};
    const glm::quat restRotation = gfx::Yaw(jitter);

    groups.push_back({p, grp, idx, age, nullptr});
    if (!animate) {
        scene.SetWorldPose(grp, rest, restRotation);
        return;
    }
    const float turnFrom = p->Seat == 1 ? -70.0f : p->Seat == 3 ? 70.0f : 35.0f;
    auto flight = std::make_shared<Tw>();
    flight->Object = grp;
    flight->From = SeatOrigin(p->Seat);
    flight->To = rest;
    flight->FromRotation = gfx::Yaw(turnFrom + jitter);
    flight->ToRotation = restRotation;
    flight->Start = Now();
    flight->Duration = FlightSeconds;
    flight->Arc = 0.9f;
    scene.SetWorldPose(grp, flight->From, flight->FromRotation);
    groups.back().Tween = flight;
    tws.push_back(flight);
}

glm::vec3 Table3D::SeatDir(int seat)
{
    switch (seat) {
    case 1:
        return {-1, 0, 0};
    case 2:
        return {0, 0, 1};
    case 3:
        return {1, 0, 0};
    default:
        return {0, 0, -1};
    }
}

glm::vec3 Table3D::SeatOrigin(int seat) const
{
    switch (seat) {
    case 0: {
        // Where the person's hand shows on screen: 20 % up from the bottom, centred, on the
        // plane 0.9 above the table.
        const glm::vec3 fallback{0, 1, -4.2f};
        if (!scene.Exists(cam) || !scene.At(cam).Camera)
            return fallback;
        gfx::Ray ray =
            gfx::ScreenRay(*scene.At(cam).Camera, scene.WorldMatrix(cam),
                           {0.5f * static_cast<float>(sw), 0.2f * static_cast<float>(sh)}, sw, sh);
        if (std::abs(ray.Direction.y) < 0.001f)
            return fallback;
        const float along = (0.9f - ray.Origin.y) / ray.Direction.y;
        return along < 0 ? fallback : ray.Origin + along * ray.Direction;
    }
    case 1:
        return {-3.15f, 0.9f, 0};
    case 2:
        return {0, 0.9f, 3.15f};
    case 3:
        return {3.15f, 0.9f, 0};
    default:
        return {0, 0.9f, -3.15f};
    }
}

void Table3D::SetHand(int seat, int n)
{
    if (!alive || seat < 1 || seat > 3)
        return;
    const auto s = static_cast<std::size_t>(seat);
    if (handN[s] == n)
        return;
    handN[s] = n;
    for (gfx::NodeRef card : hands[s])
        scene.Destroy(card);
    hands[s].clear();
    if (n <= 0)
        return;

    // A curved fan just inside the seat's side: at most 0.42 apart and 3.2 long, its ends
    // drawn toward the centre, each card turned 3 degrees from its neighbour.
    const glm::vec3 dir = SeatDir(seat);
    const glm::vec3 tangent = seat == 2 ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
    const float g = n >= 2 ? std::min(3.2f / static_cast<float>(n - 1), 0.42f) : 0.0f;
    // Deviation: the top fan lies half a step (0.002) higher than the side fans. Long fans
    // meet at the table's corners, and there a card of seat 2 and one of seat 3 with the
    // same index would lie in one plane and flicker through each other.
    const float lift = seat == 2 ? 0.002f : 0.0f;
    for (int i = 0; i < n; ++i) {
        const float u = static_cast<float>(i) - static_cast<float>(n - 1) / 2;
        const float bend = 0.012f * u * u;
        gfx::NodeRef card = MakeCard(root, std::nullopt, false, 0.72f);
        const glm::vec3 position{2.436f * dir.x + tangent.x * g * u - dir.x * bend,
                                 0.062f + 0.004f * static_cast<float>(i) + lift,
                                 2.436f * dir.z + tangent.z * g * u - dir.z * bend};
        const float yaw = seat == 1 ? 90 + 3 * u : seat == 2 ? -3 * u : 90 - 3 * u;
        scene.SetWorldPose(card, position, gfx::Yaw(yaw));
        hands[s].push_back(card);
    }
}

void Table3D::SetTurn(int seat)
{
    if (!alive || !scene.Exists(turn))
        return;
    turnSeat = seat;
    gfx::Node& marker = scene.At(turn);
    if (seat < 0) {
        marker.Active = false;
        return;
    }
    // Just inside the rail in front of the seat.
    const glm::vec3 dir = SeatDir(seat);
    marker.Position = {0.86f * FeltRadius * dir.x, 0.062f, 0.86f * FeltRadius * dir.z};
    marker.Active = true;
}

void Table3D::Update()
{
    if (!alive)
        return;
    const double now = Now();
    if (base::Device().ScreenWidth != sw || base::Device().ScreenHeight != sh)
        Layout();
    if (scene.Exists(turn) && scene.At(turn).Active) {
        const float a = PulseScale(now);
        scene.At(turn).Scale = {a, 0.002f, a};
    }
    MoveFlights(now);
}

void Table3D::MoveFlights(double now)
{
    auto land = [this](const std::shared_ptr<Tw>& flight) {
        for (Group& g : groups)
            if (g.Tween == flight)
                g.Tween = nullptr;
    };
    for (std::size_t i = tws.size(); i-- > 0;) {
        const std::shared_ptr<Tw> flight = tws[i];
        if (!scene.Exists(flight->Object)) {
            land(flight);
            tws.erase(tws.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const float t =
            flight->Duration > 0
                ? static_cast<float>(std::clamp((now - flight->Start) / flight->Duration, 0.0, 1.0))
                : 1;
        const float e = t * t * (3 - 2 * t);
        // The arc follows the linear time, so its top is at mid-flight.
        glm::vec3 position = flight->From + (flight->To - flight->From) * e;
        position.y += std::sin(glm::pi<float>() * t) * flight->Arc;
        scene.SetWorldPose(flight->Object, position,
                           glm::slerp(flight->FromRotation, flight->ToRotation, e));
        if (t >= 1) {
            land(flight);
            tws.erase(tws.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

bool Table3D::Animating() const
{
    return alive && (!tws.empty() || (scene.Exists(turn) && scene.At(turn).Active));
}

// The pulse is slow: a frame is worth drawing once the marker's edge has moved by a pixel on
// screen, and no more often than 30 times a second (one frame in two of a 60 Hz display).
std::optional<double> Table3D::NextFrameMs() const
{
    if (!alive || !tws.empty() || !scene.Exists(turn) || !scene.At(turn).Active ||
        !scene.Exists(cam) || !scene.At(cam).Camera)
        return std::nullopt;
    constexpr double Soonest = 1.0 / 30, Latest = 0.5, Step = 1.0 / 240;
    const double now = Now();
    const float drawn = scene.At(turn).Scale.x;
    // The marker's radius in pixels per unit of its scale: a world offset of its radius
    // across the view, projected.
    const gfx::Camera& camera = *scene.At(cam).Camera;
    const gfx::PixelRect view = gfx::ViewportPixels(camera, sw, sh);
    const glm::mat4 eye = scene.WorldMatrix(cam);
    const glm::mat4 project =
        gfx::ProjectionMatrix(camera, static_cast<float>(std::max(view.Width, 1)) /
                                          static_cast<float>(std::max(view.Height, 1))) *
        gfx::ViewMatrix(eye);
    const glm::mat4 marker = scene.WorldMatrix(turn);
    const glm::vec3 centre(marker[3]);
    const float radius = glm::length(glm::vec3(marker[0])) * 0.5f;
    const glm::vec3 across = glm::normalize(glm::vec3(eye[0]));
    auto onScreen = [&](glm::vec3 p) {
        const glm::vec4 clip = project * glm::vec4(p, 1);
        return glm::vec2(clip) / clip.w * glm::vec2(view.Width, view.Height) * 0.5f;
    };
    const float pixels = glm::length(onScreen(centre + across * radius) - onScreen(centre));
    if (!(pixels > 0) || drawn <= 0)
        return (now + Soonest) * 1000;
    const float perUnit = pixels / drawn;
    double at = now + Soonest;
    while (at < now + Latest && std::abs(PulseScale(at) - drawn) * perUnit < 1)
        at += Step;
    return std::min(at, now + Latest) * 1000;
}

} // namespace table3d
