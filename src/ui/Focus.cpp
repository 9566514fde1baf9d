// The keyboard focus: which elements it visits, in what order, and how it moves and clicks.
#include "ui/Panel.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace ui {

namespace {

// The element a press on `hit` ends at: the nearest one, itself included, that handles a
// click or takes text.
const Element* Receiver(const Element* hit)
{
    while (hit && !hit->HasClickHandler() && !hit->Focusable())
        hit = hit->Parent();
    return hit;
}

void Collect(const Element& e, std::vector<const Element*>& out)
{
    if (!e.IsLaidOut() || e.Shown().Opacity <= 0)
        return;
    if (e.HasClickHandler() || e.Focusable())
        out.push_back(&e);
    for (const auto& child : e.Children())
        Collect(*child, out);
}

// A point of e, in root points, where a press reaches e: its centre when that shows, else
// the first of a grid over its box that does (a card of a fanned hand shows only an edge).
std::optional<glm::vec2> ReachablePoint(const Panel& panel, const Element& e)
{
    static constexpr float Steps[] = {0.5f, 0.1f, 0.3f, 0.7f, 0.9f};
    const Rect r = e.LayoutRect();
    const Affine world = e.WorldTransform();
    for (float fy : Steps)
        for (float fx : Steps) {
            const glm::vec2 p(world * glm::vec3(r.W * fx, r.H * fy, 1));
            const glm::vec2 px = p * panel.Scale();
            if (Receiver(panel.Pick(px.x, px.y)) == &e)
                return p;
        }
    return std::nullopt;
}

} // namespace

std::vector<Element*> Panel::FocusOrder() const
{
    std::vector<const Element*> all;
    Collect(*root, all);
    std::vector<Element*> order;
    for (const Element* e : all)
        if (ReachablePoint(*this, *e))
            order.push_back(const_cast<Element*>(e));
    return order;
}

void Panel::SetKeyFocus(Element* e, std::size_t index)
{
    keyFocus = e;
    keyFocusIndex = index;
    lostFocus.reset();
    // A text field under the keyboard focus takes the typing too.
    Focus(e && e->Focusable() ? e : nullptr);
}

bool Panel::Hover(std::optional<glm::vec2> at)
{
    Element* now = nullptr;
    if (at) {
        now = const_cast<Element*>(Receiver(Pick(at->x, at->y)));
        if (now && !now->HasClickHandler())
            now = nullptr; // a text field shows its own caret, not a lit box
    }
    return std::exchange(hovered, now) != now;
}

void Panel::RestartKeyFocus()
{
    if (!keyFocus && !lostFocus)
        return;
    keyFocus = nullptr;
    lostFocus = FocusMemory{};
}

void Panel::RestoreKeyFocus()
{
    const std::vector<Element*> order = FocusOrder();
    if (order.empty())
        return; // nothing to focus yet: try after the next layout
    const FocusMemory memory = *lostFocus;
    std::size_t best = std::min(memory.Index, order.size() - 1);
    std::size_t bestDistance = std::numeric_limits<std::size_t>::max();
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::size_t distance = i > memory.Index ? i - memory.Index : memory.Index - i;
        if (!memory.Name.empty() && order[i]->Name() == memory.Name && distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    SetKeyFocus(order[best], best);
}

bool Panel::Navigate(NavKey key)
{
    const std::vector<Element*> order = FocusOrder();
    if (order.empty())
        return false;
    auto at = std::find(order.begin(), order.end(), keyFocus);
    if (at == order.end()) {
        // No focus yet, or it went under something: the first key shows where it is.
        const std::size_t index = keyFocus || lostFocus
                                      ? std::min(keyFocusIndex, order.size() - 1)
                                      : (key == NavKey::Previous ? order.size() - 1 : 0);
        SetKeyFocus(order[index], index);
        return true;
    }
    const std::size_t index = static_cast<std::size_t>(at - order.begin());
    switch (key) {
    case NavKey::Next:
        SetKeyFocus(order[(index + 1) % order.size()], (index + 1) % order.size());
        return true;
    case NavKey::Previous:
        SetKeyFocus(order[(index + order.size() - 1) % order.size()],
                    (index + order.size() - 1) % order.size());
        return true;
    case NavKey::Activate: {
        const auto point = ReachablePoint(*this, *keyFocus);
        if (!point)
            return false;
        const glm::vec2 px = *point * Scale();
        Press(px.x, px.y);
        return PointerUp(px.x, px.y);
    }
    default:
        break;
    }
    // An arrow: the nearest element on screen that way, counting a step aside twice as far
    // as a step ahead, so a row is followed before a jump to the next one.
    const glm::vec2 ways[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    const glm::vec2 way = ways[static_cast<int>(key) - static_cast<int>(NavKey::Left)];
    const glm::vec2 from = *ReachablePoint(*this, *keyFocus);
    std::optional<std::size_t> best;
    float bestScore = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i == index)
            continue;
        const glm::vec2 v = *ReachablePoint(*this, *order[i]) - from;
        const float ahead = glm::dot(v, way);
        if (ahead <= 0.5f)
            continue;
        const float score = ahead + 2 * glm::length(v - ahead * way);
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    if (!best)
        return false;
    SetKeyFocus(order[*best], *best);
    return true;
}

} // namespace ui
