// The root of a UI: scaling to the screen, the frame step, the scheduler, picking and input.
#include "ui/Panel.h"

#include "ui/FlexLayout.h"

#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
// Geometry handlers may change the tree, which needs another layout. A handler that keeps
// doing so would never let the frame end; after this many rounds the rest waits a frame.
constexpr int MaxLayoutRounds = 4;
} // namespace

Panel::Panel(const Font& f, const base::Clock& c)
    : font(f), clock(c), root(std::make_unique<Element>("root"))
{
    // Empty parts of the screen pick nothing, rather than the root.
    root->SetHitTestable(false);
    root->AttachTree(this);
}

Panel::~Panel()
{
    root->DetachTree();
    retired.clear();
}

// --- Scaling ---

void Panel::SetScreenSize(int widthPx, int heightPx)
{
    screenW = std::max(widthPx, 1);
    screenH = std::max(heightPx, 1);
}

void Panel::SetReference(glm::vec2 size, float m)
{
    reference = glm::max(size, glm::vec2(1, 1));
    match = std::clamp(m, 0.0f, 1.0f);
}

float Panel::Scale() const
{
    // Blend the two ratios in log space, so that a match of 0.5 on a screen twice as wide
    // as the reference and as tall as it gives the geometric mean.
    float logW = std::log2(screenW / reference.x);
    float logH = std::log2(screenH / reference.y);
    return std::exp2(logW + (logH - logW) * match);
}

glm::vec2 Panel::Size() const
{
    return glm::vec2(screenW, screenH) / Scale();
}

// --- Scheduler ---

void Panel::Enqueue(Element& owner, double delayMs, std::function<void()> action)
{
    schedule.emplace(ScheduleKey{NowMs() + std::max(delayMs, 0.0), nextOrder++},
                     Scheduled{&owner, std::move(action)});
    ++owner.scheduledCount;
}

void Panel::DropActions(Element& owner)
{
    for (auto it = schedule.begin(); it != schedule.end() && owner.scheduledCount > 0;) {
        if (it->second.Owner == &owner) {
            it = schedule.erase(it);
            --owner.scheduledCount;
        } else {
            ++it;
        }
    }
    owner.scheduledCount = 0;
}

void Panel::Detaching(Element& e)
{
    if (e.scheduledCount > 0)
        DropActions(e);
    if (pressed == &e)
        pressed = nullptr;
    if (hovered == &e)
        hovered = nullptr;
    if (keyFocus == &e) {
        lostFocus = FocusMemory{e.Name(), keyFocusIndex};
        keyFocus = nullptr;
    }
    if (focused == &e) {
        focused = nullptr;
        e.FocusChanged(false);
    }
}

void Panel::Retire(std::unique_ptr<Element> e)
{
    if (dispatchDepth > 0)
        retired.push_back(std::move(e));
}

void Panel::EndDispatch()
{
    if (--dispatchDepth == 0)
        retired.clear();
}

void Panel::RunDueActions(double now)
{
    // Only what was asked for before this step began: an action that schedules another at
    // once leaves it for the next frame instead of looping here.
    std::uint64_t orderLimit = nextOrder;
    while (!schedule.empty()) {
        // Entries sort by due time, then by order of asking; those added during this loop
        // are due no earlier than now, so they sort after every older entry due by now.
        auto first = schedule.begin();
        if (first->first.first > now || first->first.second >= orderLimit)
            break;
        Scheduled job = std::move(first->second);
        schedule.erase(first);
        --job.Owner->scheduledCount;
        job.Action();
    }
}

// --- Frame ---

bool Panel::UpdateAnimations(double now)
{
    bool animating = false;
    layoutAnimating = false;
    auto visit = [&](auto& self, Element& e) -> void {
        e.shown.Retarget(e.style, now);
        // A width or left that moved, even to its end, needs a layout this frame.
        if (e.shown.IsAnimatingLayout())
            layoutAnimating = true;
        e.shown.Advance(now);
        animating = animating || e.shown.IsAnimating();
        for (auto& c : e.children)
            self(self, *c);
    };
    visit(visit, *root);
    return animating;
}

void Panel::LayOut()
{
    FlexLayout::LayOutTree(*root, Size(), &font);
    laidOutSize = Size();
    layoutDirty = false;
}

bool Panel::FireGeometryChanges()
{
    std::vector<Element*> changed;
    auto visit = [&](auto& self, Element& e) -> void {
        if (e.laidOut && e.geometryHandler && (!e.wasLaidOut || e.rect != e.previousRect))
            changed.push_back(&e);
        e.wasLaidOut = e.laidOut;
        e.previousRect = e.rect;
        for (auto& c : e.children)
            self(self, *c);
    };
    visit(visit, *root);
    for (Element* e : changed) {
        // An earlier handler may have removed this one's element: it is then detached (and
        // kept alive until the dispatch ends).
        if (e->panel != this || !e->geometryHandler)
            continue;
        auto handler = e->geometryHandler;
        handler();
    }
    return !changed.empty();
}

Panel::FrameReport Panel::Step()
{
    double now = NowMs();
    BeginDispatch();
    RunDueActions(now);
    FrameReport report;
    report.Animating = UpdateAnimations(now);
    bool handlersRan = false;
    for (int round = 0; round < MaxLayoutRounds; ++round) {
        if (!layoutDirty && !layoutAnimating && laidOutSize == Size())
            break;
        LayOut();
        layoutAnimating = false;
        handlersRan = FireGeometryChanges() || handlersRan;
    }
    // Elements that geometry handlers made or restyled show their style from this frame on.
    if (handlersRan)
        report.Animating = UpdateAnimations(now) || report.Animating;
    if (layoutDirty)
        report.Animating = true; // handlers still changing the tree: come back next frame
    EndDispatch();
    if (lostFocus && !layoutDirty)
        RestoreKeyFocus();
    if (!schedule.empty())
        report.NextActionMs = schedule.begin()->first.first;
    return report;
}

// --- Input ---

namespace {

bool InsideBox(const Element& e, const Affine& world, glm::vec2 point)
{
    glm::vec2 local = glm::vec2(glm::inverse(world) * glm::vec3(point, 1));
    Rect r = e.LayoutRect();
    return local.x >= 0 && local.y >= 0 && local.x < r.W && local.y < r.H;
}

// Depth first, last child first (it is drawn on top), the element itself after its
// children; an element with overflow hidden hides the parts of its children outside it.
const Element* PickIn(const Element& e, const Affine& parentWorld, glm::vec2 point)
{
    if (!e.IsLaidOut())
        return nullptr;
    Affine world = parentWorld * e.LocalTransform();
    bool inside = InsideBox(e, world, point);
    if (e.Style().Overflow == OverflowMode::Hidden && !inside)
        return nullptr;
    const auto& kids = e.Children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (const Element* hit = PickIn(**it, world, point))
            return hit;
    return inside && e.HitTestable() ? &e : nullptr;
}

} // namespace

Element* Panel::Pick(float x, float y) const
{
    glm::vec2 point = glm::vec2(x, y) / Scale();
    return const_cast<Element*>(PickIn(*root, Affine(1), point));
}

void Panel::PointerDown(float x, float y)
{
    // A pointer user sees no focus ring.
    keyFocus = nullptr;
    lostFocus.reset();
    Press(x, y);
}

void Panel::Press(float x, float y)
{
    pressed = Pick(x, y);
    Element* takesFocus = pressed;
    while (takesFocus && !takesFocus->Focusable())
        takesFocus = takesFocus->parent;
    Focus(takesFocus);
}

bool Panel::PointerUp(float x, float y)
{
    Element* down = pressed;
    pressed = nullptr;
    return down && Pick(x, y) == down && Click(*down);
}

bool Panel::Click(Element& target)
{
    Element* handlerOwner = &target;
    while (handlerOwner && !handlerOwner->clickHandler)
        handlerOwner = handlerOwner->parent;
    if (!handlerOwner)
        return false;
    // Run a copy: the handler may replace itself, or remove the whole tree it lives in.
    auto handler = handlerOwner->clickHandler;
    BeginDispatch();
    handler();
    EndDispatch();
    return true;
}

bool Panel::Tap(const Element& e)
{
    if (e.panel != this || !e.laidOut)
        return false;
    Rect r = e.LayoutRect();
    glm::vec2 centre = glm::vec2(e.WorldTransform() * glm::vec3(r.W / 2, r.H / 2, 1)) * Scale();
    PointerDown(centre.x, centre.y);
    return PointerUp(centre.x, centre.y);
}

void Panel::Focus(Element* e)
{
    if (e && (e->panel != this || !e->Focusable()))
        e = nullptr;
    if (e == focused)
        return;
    Element* old = focused;
    focused = e;
    if (old)
        old->FocusChanged(false);
    if (e)
        e->FocusChanged(true);
}

void Panel::TextInput(std::string_view utf8)
{
    if (focused) {
        BeginDispatch();
        focused->TextInput(utf8);
        EndDispatch();
    }
}

void Panel::Key(EditKey key)
{
    if (focused) {
        BeginDispatch();
        focused->Key(key);
        EndDispatch();
    }
}

} // namespace ui
