// The retained element tree: a node with owned children, an inline style, events, a
// scheduler, and the results of layout.
#include "ui/Element.h"

#include "ui/Panel.h"

#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace ui {

// Keeps a tree in which parents own their children, and ties whole subtrees to a panel or loosens
// them from it. Insert and Unlink are where links change; when this element has a panel, they pass
// attachment down the subtree and mark the layout out of date. Scheduled actions go to the panel,
// or wait in the element until it is attached. Transforms and opacity are worked out on request by
// combining values up the parent chain.
Element::Element(std::string n) : name(std::move(n)) {}

Element::~Element()
{
    // Runs while the children still exist, so the whole subtree leaves the panel first; their own
    // destructors then find no panel and skip this.
    if (panel)
        DetachTree();
}

// The mark is set when the reference is taken, not when it is written to. Take it afresh for each
// change: a write through a reference kept past a layout marks nothing.
ui::Style& Element::Style()
{
    MarkDirty();
    return style;
}

void Element::MarkDirty()
{
    if (panel)
        panel->MarkDirty();
}

void Element::Insert(std::size_t index, std::unique_ptr<Element> child)
{
    if (!child)
        throw std::invalid_argument("Element::Insert: no element");
    if (child->parent)
        throw std::logic_error("Element::Insert: the element already has a parent");
    // A root has no parent, so the check above lets it through; inserting it below itself would
    // make a cycle of owners. Starting at this also catches an element given to itself.
    for (const Element* a = this; a; a = a->parent)
        if (a == child.get())
            throw std::logic_error("Element::Insert: an element cannot hold its own ancestor");
    Element& c = *child;
    c.parent = this;
    // An index past the end appends: 9 among three children becomes 3.
    children.insert(children.begin() + std::ptrdiff_t(std::min(index, children.size())),
                    std::move(child));
    if (panel) {
        c.AttachTree(panel);
        panel->MarkDirty();
    }
}

std::unique_ptr<Element> Element::Unlink(Element& child)
{
    auto it = std::find_if(children.begin(), children.end(),
                           [&](const auto& c) { return c.get() == &child; });
    if (it == children.end())
        throw std::logic_error("Element: not a child of this element");
    // Ownership moves out before the erase, which would otherwise destroy the child.
    std::unique_ptr<Element> owned = std::move(*it);
    children.erase(it);
    owned->parent = nullptr;
    if (panel) {
        panel->MarkDirty();
        owned->DetachTree();
    }
    return owned;
}

void Element::Remove(Element& child)
{
    Panel* p = panel;
    // Without a panel, gone is destroyed as this method returns.
    std::unique_ptr<Element> gone = Unlink(child);
    if (p)
        p->Retire(std::move(gone));
}

void Element::Clear()
{
    // Taking the last child each time means no siblings shift in the vector.
    while (!children.empty())
        Remove(*children.back());
}

std::unique_ptr<Element> Element::Take(Element& child)
{
    return Unlink(child);
}

Element* Element::Find(std::string_view n)
{
    if (name == n)
        return this;
    for (auto& c : children)
        if (Element* found = c->Find(n))
            return found;
    return nullptr;
}

// Waiting actions are handed over parent first, then the list is emptied so that a later attach
// does not queue them again.
void Element::AttachTree(Panel* p)
{
    panel = p;
    for (auto& [delay, action] : pendingActions)
        p->Enqueue(*this, delay, std::move(action));
    pendingActions.clear();
    for (auto& c : children)
        c->AttachTree(p);
}

// Children go first, and the panel hears of each element before its pointer is cleared.
void Element::DetachTree()
{
    for (auto& c : children)
        c->DetachTree();
    if (panel)
        panel->Detaching(*this);
    panel = nullptr;
    laidOut = wasLaidOut = false;
}

void Element::Schedule(double ms, std::function<void()> action)
{
    // An empty function would throw when called, so it is never queued.
    if (!action)
        return;
    if (panel)
        panel->Enqueue(*this, ms, std::move(action));
    else
        pendingActions.emplace_back(ms, std::move(action));
}

Affine Element::LocalTransform() const
{
    // Move to the box's place plus the translation, then turn and scale about its centre.
    glm::vec2 centre(localRect.W / 2, localRect.H / 2);
    glm::vec2 origin = glm::vec2(localRect.X, localRect.Y) + shown.Translate;
    if (style.Rotate == 0 && shown.Scale == glm::vec2(1, 1))
        return Translation(origin);
    float c = std::cos(glm::radians(style.Rotate)), s = std::sin(glm::radians(style.Rotate));
    // Columns of the linear part: rotation times scale (y down, so positive turns clockwise).
    Affine m(1);
    m[0] = glm::vec3(c * shown.Scale.x, s * shown.Scale.x, 0);
    m[1] = glm::vec3(-s * shown.Scale.y, c * shown.Scale.y, 0);
    // m has no translation yet, so this is where the turn and scale alone send the top-left
    // corner, seen from the centre. A 100 by 50 box at (10, 20) with scale 2 gives (-100, -50), so
    // the corner lands at (-40, -5) and the centre stays at (60, 45).
    glm::vec2 moved = glm::vec2(m * glm::vec3(-centre, 1));
    m[2] = glm::vec3(origin + centre + moved, 1);
    return m;
}

Affine Element::WorldTransform() const
{
    // The parent's matrix stands on the left because the local one must act on the point first.
    return parent ? parent->WorldTransform() * LocalTransform() : LocalTransform();
}

float Element::WorldOpacity() const
{
    float o = shown.Opacity;
    for (const Element* a = parent; a; a = a->parent)
        o *= a->shown.Opacity;
    return o;
}

// The default for a box without content. The layout's auto-height steps ask for this when
// HasContent is true, so override the two together.
glm::vec2 Element::MeasureContent(const Font*, std::optional<float>) const
{
    return {0, 0};
}

float Element::MinContentWidth(const Font*) const
{
    return 0;
}

} // namespace ui
