// The static scene: the table, its lights, the camera, the materials and the teardown.
#include "table3d/Table3D.h"

#include "art/Brand.h"
#include "art/CardTex.h"
#include "base/Device.h"
#include "gfx/SceneRenderer.h"
#include "state/Store.h"
#include "table3d/GlTextures.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace table3d {

namespace {

gfx::MaterialPtr Diff(base::Color c)
{
    return std::make_shared<gfx::Material>(gfx::Material{gfx::Shading::Diffuse, c, {}});
}

gfx::MaterialPtr Diff(int r, int g, int b)
{
    return Diff(base::Color::Bytes(r, g, b));
}

// A card's material, which holds its painted texture too, so that art's own list of faces
// finds the texture for as long as a card shows it.
struct PaintedMaterial : gfx::Material {
    art::TexturePtr Painting;
};

gfx::MaterialPtr Cut(const art::TexturePtr& texture)
{
    auto m = std::make_shared<PaintedMaterial>();
    m->Kind = gfx::Shading::Cutout;
    m->Texture = SceneImageOf(texture);
    m->Painting = texture;
    return m;
}

// A felt ring's colour: each channel of the felt scaled by `k`, plus 0.01, at most 1.
base::Color Lighter(base::Color felt, float k)
{
    auto channel = [k](float c) { return std::min(c * k + 0.01f, 1.0f); };
    return {channel(felt.R), channel(felt.G), channel(felt.B), 1};
}

// The studio's light logo when there is one, else the drawn emblem, as the see-through
// material it is laid on the felt with; and its height per unit of width.
struct LogoPicture {
    gfx::MaterialPtr Material;
    float Aspect;
};

LogoPicture Logo()
{
    art::Brand::ImagePtr image = art::Brand::LightLogo();
    const float alpha = image ? 0.5f : 0.35f;
    if (!image)
        image = art::Brand::Emblem();
    // Brand's images are stored top row first; art's pixels bottom row first, which is how
    // the quad maps them upright.
    art::Pixels px(image->Width(), image->Height());
    const std::uint8_t* src = image->Pixels().data();
    for (int y = 0; y < px.H; ++y)
        for (int x = 0; x < px.W; ++x) {
            const std::uint8_t* p =
                src + (static_cast<std::size_t>(y) * static_cast<std::size_t>(px.W) + x) * 4;
            px.At(x, y) = {p[0], p[1], p[2], p[3]};
        }
    const float aspect =
        static_cast<float>(std::max(px.H, 1)) / static_cast<float>(std::max(px.W, 1));
    art::TexturePtr texture = art::MakeTexture(px, art::Sampling{true, true, 4});
    return {std::make_shared<gfx::Material>(
                gfx::Material{gfx::Shading::Transparent, {1, 1, 1, alpha}, SceneImageOf(texture)}),
            aspect};
}

} // namespace

Table3D::Table3D(gfx::Scene& s, const base::Clock& c) : scene(s), clock(c) {}

std::unique_ptr<Table3D> Table3D::Create(gfx::Scene& scene, const base::Clock& clock)
{
    std::unique_ptr<Table3D> table(new Table3D(scene, clock));
    table->self = scene.Create("Table3D");
    table->Init();
    return table;
}

std::unique_ptr<Table3D> Table3D::Create(const base::Clock& clock)
{
    auto scene = std::make_unique<gfx::Scene>();
    std::unique_ptr<Table3D> table = Create(*scene, clock);
    table->ownScene = std::move(scene);
    return table;
}

Table3D::~Table3D()
{
    Destroy3D();
}

std::optional<gfx::PixelRect> Table3D::Change(int widthPx, int heightPx)
{
    if (!alive || !renderer || glGeneration != gfx::ContextGeneration())
        return std::nullopt;
    renderer->SetSamples(samples);
    return renderer->Plan(scene, widthPx, heightPx);
}

void Table3D::Draw(int widthPx, int heightPx, std::optional<gfx::PixelRect> clip)
{
    if (!alive)
        return;
    if (glGeneration != gfx::ContextGeneration()) {
        // The old context took the renderer's buffers and every picture with it.
        renderer.reset();
        RenewPictures();
        glGeneration = gfx::ContextGeneration();
    }
    if (!renderer) {
        renderer = std::make_unique<gfx::SceneRenderer>();
        renderer->Init();
    }
    renderer->SetSamples(samples);
    renderer->Draw(scene, widthPx, heightPx, clip);
}

void Table3D::SetSamples(int n)
{
    samples = std::max(n, 0);
}

double Table3D::Now() const
{
    return clock.NowMs() / 1000.0;
}

// Every textured material is made again from its picture, and put on the nodes that wore the
// old one; what the nodes show and where they stand stays as it was. The table changes only
// once every new picture is made: a context that goes again meanwhile leaves it whole, to be
// renewed on the next one.
void Table3D::RenewPictures()
{
    std::map<gfx::MaterialPtr, gfx::MaterialPtr> renewed; // old to new
    for (const auto& [id, slot] : faceMats)
        if (gfx::MaterialPtr material = slot.lock())
            renewed.emplace(material, Cut(art::CardTex::Face(game::Card::Of(id))));
    if (backMat)
        renewed.emplace(backMat, Cut(art::CardTex::Back()));
    renewed.emplace(logoMat, Logo().Material);

    // A face no card shows any more is made again when one does.
    std::erase_if(faceMats, [](const auto& entry) { return entry.second.expired(); });
    for (auto& [id, slot] : faceMats)
        slot = renewed.at(slot.lock());
    if (backMat)
        backMat = renewed.at(backMat);
    logoMat = renewed.at(logoMat);
    std::vector<gfx::NodeRef> todo{root};
    while (!todo.empty()) {
        gfx::NodeRef node = todo.back();
        todo.pop_back();
        gfx::Node& n = scene.At(node);
        if (auto it = renewed.find(n.Material); it != renewed.end())
            n.Material = it->second;
        for (gfx::NodeRef child : scene.Children(node))
            todo.push_back(child);
    }
}

void Table3D::Init()
{
    glGeneration = gfx::ContextGeneration();
    root = scene.Create("Table3DRoot");
    cam = scene.MainCamera;
    if (!scene.Exists(cam) || !scene.At(cam).Camera) {
        cam = scene.Create("Camera3D");
        scene.At(cam).Camera = gfx::Camera{};
        scene.MainCamera = cam;
    }
    for (gfx::NodeRef light : scene.Lights()) {
        gfx::Light& l = *scene.At(light).Light;
        if (l.Enabled) {
            l.Enabled = false;
            disabled.push_back(light);
        }
    }
    scene.Ambient = {0.52f, 0.52f, 0.55f, 1};
    BuildTable();
    BuildLights();
    edgeMat = Diff(226, 216, 190);
    Layout();
}

gfx::NodeRef Table3D::Prim(gfx::Mesh type, gfx::NodeRef parent, gfx::MaterialPtr material,
                           glm::vec3 position, glm::vec3 scale)
{
    static constexpr const char* Names[] = {"", "Cylinder", "Cube", "Quad"};
    gfx::NodeRef node = scene.Create(Names[static_cast<int>(type)], parent);
    gfx::Node& n = scene.At(node);
    n.Shape = type;
    n.Material = std::move(material);
    n.Position = position;
    n.Scale = scale;
    return node;
}

void Table3D::BuildTable()
{
    using gfx::Mesh;
    const base::Color felt = state::Store::TableFelt();
    // The discs take shadows but cast none: each lies flat on the one below, so their
    // shadows would fall where nothing shows, and their caps would fill the shadow map
    // several times over.
    auto disc = [this](base::Color colour, float y, float diameter, float thickness) {
        gfx::NodeRef node =
            Prim(Mesh::Cylinder, root, Diff(colour), {0, y, 0}, {diameter, thickness, diameter});
        scene.At(node).CastShadows = false;
    };
    disc(base::Color::Bytes(74, 48, 24), -0.05f, 9.5f, 0.05f);
    disc(felt, 0.025f, 8.4f, 0.025f);
    // Three rings, each lighter and 0.004 higher than the one below: a lighter centre.
    const float ringScale[] = {0.82f, 0.6f, 0.38f};
    const float ringLight[] = {1.07f, 1.14f, 1.22f};
    for (int i = 0; i < 3; ++i)
        disc(Lighter(felt, ringLight[i]), 0.025f + 0.004f * static_cast<float>(i + 1),
             2 * FeltRadius * ringScale[i], 0.025f);

    LogoPicture logo = Logo();
    logoMat = logo.Material;
    gfx::NodeRef quad = Prim(Mesh::Quad, root, logoMat, {0, 0.07f, 0}, {3, 3 * logo.Aspect, 1});
    scene.At(quad).Rotation = gfx::Euler(90, 0, 0); // face up, the picture's top toward +z
    scene.At(quad).CastShadows = scene.At(quad).ReceiveShadows = false;

    auto markerMat = std::make_shared<gfx::Material>(
        gfx::Material{gfx::Shading::Unlit, base::Color::Bytes(255, 214, 120), {}});
    turn = Prim(Mesh::Cylinder, root, markerMat, {0, 0.062f, -3.612f}, {1.2f, 0.002f, 1.2f});
    scene.At(turn).CastShadows = scene.At(turn).ReceiveShadows = false;
    scene.At(turn).Active = false;
    // The pulse changes nothing else: it is drawn over the kept picture of the table.
    scene.At(turn).Overlay = true;

    // 60 blocks around the rim, each turned so its long side runs along the circle: the
    // dark rail overlaps into one rim; the gold inlay is a thin line just inside it.
    gfx::MaterialPtr rail = Diff(46, 30, 18);
    gfx::MaterialPtr inlay = Diff(227, 182, 92);
    for (int i = 0; i < 60; ++i) {
        float theta = static_cast<float>(i) * glm::two_pi<float>() / 60;
        glm::quat yaw = gfx::Yaw(-(static_cast<float>(i) * 6 + 90));
        gfx::NodeRef block =
            Prim(Mesh::Cube, root, rail, {4.4f * std::cos(theta), 0.1f, 4.4f * std::sin(theta)},
                 {0.62f, 0.22f, 0.36f});
        scene.At(block).Rotation = yaw;
        gfx::NodeRef line =
            Prim(Mesh::Cube, root, inlay,
                 {4.18f * std::cos(theta), 0.054f, 4.18f * std::sin(theta)}, {0.5f, 0.008f, 0.05f});
        scene.At(line).Rotation = yaw;
    }
}

void Table3D::BuildLights()
{
    gfx::NodeRef sun = scene.Create("Sun", root);
    scene.At(sun).Rotation = gfx::Euler(58, -22, 0);
    gfx::Light& s = scene.At(sun).Light.emplace();
    s.Kind = gfx::LightKind::Directional;
    s.Color = {1, 0.97f, 0.92f, 1};
    s.Intensity = 0.8f;
    s.SoftShadows = true;
    s.ShadowStrength = 0.55f;
    s.ShadowBias = 0.03f;

    gfx::NodeRef spot = scene.Create("Spot", root);
    scene.At(spot).Position = {0, 9, -0.5f};
    scene.At(spot).Rotation = gfx::Euler(90, 0, 0); // straight down
    gfx::Light& p = scene.At(spot).Light.emplace();
    p.Kind = gfx::LightKind::Spot;
    p.Color = {1, 0.93f, 0.8f, 1};
    p.Intensity = 1.5f;
    p.Range = 30;
    p.SpotAngle = 70;
    p.SoftShadows = false;
}

void Table3D::Layout()
{
    if (!alive)
        return;
    sw = base::Device().ScreenWidth;
    sh = base::Device().ScreenHeight;
    if (!scene.Exists(cam) || !scene.At(cam).Camera)
        return;
    gfx::Camera& c = *scene.At(cam).Camera;
    c.Clear = state::Store::TableDark();
    c.FieldOfView = 48;
    c.Near = 0.3f;
    c.Far = 90;
    c.Viewport = {0, 0, 1, 1};

    // Keep a half-width of 5 units (4.8 and a 4 % margin) across the screen; a landscape
    // screen is framed by its height instead. The aim slides toward the person by 4 % of the
    // visible height, so the near rail is not cut off in portrait; in landscape the slide of
    // 8 % that a whole table once needed would lift the far seat's marker over its name.
    const float t = std::tan(glm::radians(c.FieldOfView / 2)); // 0.4452287
    constexpr float s = 0.86602545f;                           // sin 60 degrees, the elevation
    const bool landscape = sw > sh;
    // Deviation: a screen 0 pixels wide counts as 1 wide, as the height does, so the
    // distance never divides by zero.
    const float aspect = static_cast<float>(std::max(sw, 1)) / static_cast<float>(std::max(sh, 1));
    float d = 4.8f / (aspect * t * 0.96f);
    // The width fit gives at most 11.23 for any landscape shape (aspect >= 1), so every
    // landscape screen puts the camera at this one distance, whatever its width. At 15.06
    // the whole rail fitted the height and a desktop window drew the pile's ranks only six
    // to eight pixels tall; at 12 the cards are a quarter larger, the far fan still clears
    // the top bar and only the near rail, which the hand's row covers anyway, leaves the
    // picture.
    constexpr float LandscapeDistance = 12.0f;
    if (landscape)
        d = std::max(d, LandscapeDistance);
    const float aimZ = -0.04f * (2 * d * t) / s;
    const glm::vec3 aim{0, 0, aimZ};
    const glm::vec3 eye{0, s * d, aimZ - 0.5f * d};
    scene.SetWorldPose(cam, eye, glm::quatLookAtLH(glm::normalize(aim - eye), glm::vec3(0, 1, 0)));
}

gfx::MaterialPtr Table3D::FaceMat(game::Card c)
{
    std::weak_ptr<const gfx::Material>& slot = faceMats[c.Id()];
    gfx::MaterialPtr face = slot.lock();
    if (!face) {
        face = Cut(art::CardTex::Face(c));
        slot = face;
    }
    return face;
}

gfx::MaterialPtr Table3D::BackMat()
{
    const state::Item* item = state::Store::Equipped(state::Category::Cards);
    const std::string id = item ? item->Id : std::string();
    if (!backMat || backMatId != id) {
        backMat = Cut(art::CardTex::Back());
        backMatId = id;
    }
    return backMat;
}

void Table3D::Destroy3D()
{
    if (!alive)
        return;
    for (gfx::NodeRef light : disabled)
        if (scene.Exists(light) && scene.At(light).Light)
            scene.At(light).Light->Enabled = true;
    disabled.clear();
    scene.Destroy(root);
    scene.Destroy(self);
    groups.clear();
    tws.clear();
    for (auto& hand : hands)
        hand.clear();
    alive = false;
}

} // namespace table3d
