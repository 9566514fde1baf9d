// The lit 3D table behind the table screen: the wooden table with its felt, rings, emblem,
// rail and inlay, two lights and the camera; the played groups that fly in from their
// seats, the computer seats' hands as fans of backs, and the pulsing turn marker.
#pragma once

#include "base/Clock.h"
#include "game/Card.h"
#include "game/TavrelGame.h"
#include "gfx/Scene.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <vector>

namespace gfx {
class SceneRenderer;
}

namespace table3d {

inline constexpr float FeltRadius = 4.2f;
inline constexpr float CardWidth = 1.1f;
inline constexpr float CardLength = 1.62f;
inline constexpr float CardThickness = 0.025f; // the cream slab between the two faces
inline constexpr float FeltTop = 0.05f;        // height of the felt surface

using Pile = std::vector<std::shared_ptr<const game::Played>>;
// Any unbroken run of pile entries, oldest first.
using PileView = std::span<const std::shared_ptr<const game::Played>>;

// One table screen's 3D view, editing a scene that the app's renderer draws. y is up, the
// table's centre is the origin, the person sits on the -z side and the camera looks
// toward +z; seat 1 sits at -x, seat 2 at +z, seat 3 at +x.
class Table3D {
  public:
    // One flight of an object, in world coordinates; times in seconds on the frame clock.
    struct Tw {
        gfx::NodeRef Object;
        glm::vec3 From{0}, To{0};
        glm::quat FromRotation{1, 0, 0, 0}, ToRotation{1, 0, 0, 0};
        double Start = 0;
        double Duration = 0;
        float Arc = 0; // height of the arc at mid-flight
    };

    // One pile entry on the table.
    struct Group {
        std::shared_ptr<const game::Played> Entry; // compared by identity
        gfx::NodeRef Object;                       // "grp", parent of the group's cards
        int Idx = 0;                               // index in the pile when last synchronised
        int Age = 0;                               // plays since its entry, likewise
        std::shared_ptr<Tw> Tween; // the running flight or slide back, none once landed
    };

    // Builds the table, its lights and materials in `scene` and places the camera for the
    // screen size of base::Device(). Colours come from the equipped table and card back.
    // Both references must outlive the component.
    static std::unique_ptr<Table3D> Create(gfx::Scene& scene, const base::Clock& clock);
    // The same in a scene of the table's own, which goes with it.
    static std::unique_ptr<Table3D> Create(const base::Clock& clock);
    // Tears the scene down if Destroy3D has not, and lets go of the GL objects Draw made
    // (so the GL context must still be there if Draw ever ran).
    ~Table3D();
    Table3D(const Table3D&) = delete;
    Table3D& operator=(const Table3D&) = delete;

    // Places the camera for the current screen size (and the equipped table's dark colour).
    void Layout();
    // Takes everything this component built out of the scene and switches back on the
    // lights it switched off. Every later call does nothing.
    void Destroy3D();

    // The cut-out material of a card's face, shared while any card shows it.
    gfx::MaterialPtr FaceMat(game::Card c);
    // The cut-out material of the equipped card back, made again when another is equipped.
    gfx::MaterialPtr BackMat();
    // One 3D card under `parent`: face-up or face-down, the back on both sides without a
    // face. Returns its root.
    gfx::NodeRef MakeCard(gfx::NodeRef parent, std::optional<game::Card> face, bool faceUp,
                          float scale);

    // Makes the groups on the table match the pile (in play order). Only the entry added
    // last may fly in, and only when `animate`; the older ones then slide back together
    // to make room in front (at once without `animate`).
    void Sync(const Pile& pile, bool animate) { SyncEntries(pile, animate); }
    // The same for any unbroken run of entries, such as the match's own pile.
    template <std::ranges::contiguous_range Entries> void Sync(const Entries& pile, bool animate)
    {
        SyncEntries(PileView(pile), animate);
    }
    // Shows n face-down cards for seat 1, 2 or 3; other seats are ignored.
    void SetHand(int seat, int n);
    // Puts the turn marker in front of `seat` and shows it; -1 hides it.
    void SetTurn(int seat);

    // The unit direction from the table's centre toward a seat.
    static glm::vec3 SeatDir(int seat);
    // Where a seat's played cards start their flight.
    glm::vec3 SeatOrigin(int seat) const;

    // Once a frame: re-places the camera after a change of screen size, pulses the marker,
    // moves the flights.
    void Update();
    // Whether the next frame differs from this one (a flight, the marker's pulse).
    bool Animating() const;
    // While Animating, the clock time in milliseconds from which the next frame is worth
    // drawing when that is not at once: while only the marker pulses, when its edge will
    // have moved by about a pixel. None during a flight: every frame then moves.
    std::optional<double> NextFrameMs() const;

    // Draws the scene into the bound framebuffer, a screen of this many pixels. The first
    // call makes the renderer, so the GL context must be current. A frame in which only the
    // marker pulsed copies the kept picture of the table and draws the marker over it. After
    // the GL context was replaced, the renderer and every picture on the table are made again
    // first, and the table is drawn as it stood. With `clip`, only the target's pixels inside
    // it are drawn.
    void Draw(int widthPx, int heightPx, std::optional<gfx::PixelRect> clip = std::nullopt);
    // Where the next Draw would change what the last one left in the same target, when that
    // is only the turn marker's place then and now (its pulse): none when the table changes
    // elsewhere too, or must be drawn whole. See gfx::SceneRenderer::Plan.
    std::optional<gfx::PixelRect> Change(int widthPx, int heightPx);
    // Samples per pixel the table is drawn with (0: none, for pictures that must be the same
    // on every run; the default smooths the cards' cut-out edges).
    void SetSamples(int samples);
    static constexpr int DefaultSamples = 4;
    // How long a played group flies, and the older ones slide back to make room for it.
    static constexpr double FlightSeconds = 0.42;
    // The renderer Draw made; none before the first Draw.
    const gfx::SceneRenderer* Renderer() const { return renderer.get(); }
    const gfx::Scene& Scene() const { return scene; }

    // What the component shows, for the table screen's tests and tools.
    bool Alive() const { return alive; }
    gfx::NodeRef Camera() const { return cam; }
    gfx::NodeRef Root() const { return root; }
    gfx::NodeRef TurnMarker() const { return turn; }
    int TurnSeat() const { return turnSeat; }
    const std::vector<Group>& Groups() const { return groups; }
    const std::vector<std::shared_ptr<Tw>>& Flights() const { return tws; }
    const std::vector<gfx::NodeRef>& Hand(int seat) const
    {
        return hands.at(static_cast<std::size_t>(seat));
    }
    int HandCount(int seat) const { return handN.at(static_cast<std::size_t>(seat)); }

  private:
    void SyncEntries(PileView pile, bool animate);
    Table3D(gfx::Scene& scene, const base::Clock& clock);

    void Init();
    void RenewPictures();
    void BuildTable();
    void BuildLights();
    void AddGroup(const std::shared_ptr<const game::Played>& p, int idx, int age, bool animate);
    void MoveFlights(double now);
    gfx::NodeRef Prim(gfx::Mesh type, gfx::NodeRef parent, gfx::MaterialPtr material,
                      glm::vec3 position, glm::vec3 scale);
    double Now() const;

    std::unique_ptr<gfx::Scene> ownScene; // when the table made its scene
    gfx::Scene& scene;
    const base::Clock& clock;
    std::unique_ptr<gfx::SceneRenderer> renderer;
    std::uint32_t glGeneration = 0; // of the context the renderer and the pictures are on
    int samples = DefaultSamples;
    bool alive = true;

    gfx::NodeRef self; // "Table3D", the component's own object
    gfx::NodeRef cam;
    gfx::NodeRef root;
    std::vector<Group> groups;
    std::vector<std::shared_ptr<Tw>> tws;
    std::array<std::vector<gfx::NodeRef>, 4> hands;
    std::array<int, 4> handN{-1, -1, -1, -1};
    std::vector<gfx::NodeRef> disabled;
    // Shared while a card on the table shows them, so faces no longer shown give back their
    // memory.
    std::map<int, std::weak_ptr<const gfx::Material>> faceMats;
    gfx::MaterialPtr backMat;
    gfx::MaterialPtr edgeMat;
    gfx::MaterialPtr logoMat;
    gfx::NodeRef turn;
    int turnSeat = -1;
    std::string backMatId;
    int sw = 0, sh = 0;
};

} // namespace table3d
