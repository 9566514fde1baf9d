// The retained element tree: a node with owned children, an inline style, events, a
// scheduler, and the results of layout.
#pragma once

#include "ui/DrawList.h"
#include "ui/Font.h"
#include "ui/Geometry.h"
#include "ui/Style.h"
#include "ui/Transition.h"

#include <glm/vec2.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class Panel;
struct PaintContext;

// Editing keys a text field understands, as the host reports them.
enum class EditKey { Backspace, Delete, Left, Right, Home, End };

// One element of the UI. An element is a flex container (see FlexLayout) drawn as a rounded,
// bordered box; subclasses add content of their own (Label, ImageElement, TextField).
//
// An element belongs to at most one parent, which owns it. It is attached while its root is
// a panel's root; only attached elements are laid out, drawn, picked and run their
// scheduled actions.
class Element {
  public:
    explicit Element(std::string name = {});
    virtual ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    // A name for tests and debugging; it has no effect on anything else.
    const std::string& Name() const { return name; }
    void SetName(std::string n) { name = std::move(n); }

    // The inline style. Taking it for writing marks the layout as out of date.
    const ui::Style& Style() const { return style; }
    ui::Style& Style();

    // Whether a pointer can pick this element. Its children are picked on their own terms,
    // so a label that is not hit-testable lets a click through to the element under it.
    bool HitTestable() const { return hitTestable; }
    void SetHitTestable(bool on) { hitTestable = on; }

    // --- Tree ---

    // Appends child and returns it.
    template <class T> T& Add(std::unique_ptr<T> child)
    {
        T& ref = *child;
        Insert(children.size(), std::move(child));
        return ref;
    }
    // Makes a T from args, appends it and returns it.
    template <class T = Element, class... Args> T& New(Args&&... args)
    {
        return Add(std::make_unique<T>(std::forward<Args>(args)...));
    }
    void Insert(std::size_t index, std::unique_ptr<Element> child);
    // Removes and destroys child. While the panel dispatches an event or runs an action,
    // destruction waits until the dispatch returns, so a handler may remove its own element.
    void Remove(Element& child);
    // Removes and destroys every child, on the same terms as Remove.
    void Clear();
    // Removes child and hands it over; it is detached from the panel.
    std::unique_ptr<Element> Take(Element& child);

    Element* Parent() const { return parent; }
    std::size_t ChildCount() const { return children.size(); }
    Element& Child(std::size_t i) const { return *children.at(i); }
    const std::vector<std::unique_ptr<Element>>& Children() const { return children; }
    // The panel this element is attached to, or null.
    Panel* Owner() const { return panel; }
    // The first element named n in this subtree, depth first, this one included.
    Element* Find(std::string_view n);

    // --- Events ---

    // Runs when a pointer goes down and up on this element, or on a descendant that has no
    // click handler of its own. Replaces an earlier handler; an empty one removes it.
    void OnClick(std::function<void()> handler) { clickHandler = std::move(handler); }
    bool HasClickHandler() const { return static_cast<bool>(clickHandler); }
    // Runs after a layout that changed this element's rect (also the first one).
    void OnGeometryChanged(std::function<void()> handler) { geometryHandler = std::move(handler); }

    // --- Timing ---

    // Runs action once, ms milliseconds from now on the panel's clock, if this element is
    // still attached then. An element that is not attached yet starts the count when it is
    // attached; an element removed from the panel drops its actions, which never run.
    void Schedule(double ms, std::function<void()> action);

    // --- Results of layout and animation ---

    // Whether the last layout placed this element (it is attached and displayed).
    bool IsLaidOut() const { return laidOut; }
    // The border box relative to the panel's root, in points, before any transform.
    Rect LayoutRect() const { return rect; }
    // The border box relative to the parent's border box.
    Rect LocalRect() const { return localRect; }
    // The content box (inside border and padding) in this element's local points.
    Rect ContentBox() const { return contentBox; }
    // The values on screen now: the style's, or where a transition has got to.
    const Animated& Shown() const { return shown; }
    // Maps this element's local points (origin at its border box's top-left) to root points,
    // through the translation, rotation and scale of this element and every ancestor.
    Affine WorldTransform() const;
    // Maps local points to the parent's local points.
    Affine LocalTransform() const;
    // This element's opacity times that of every ancestor.
    float WorldOpacity() const;

    // --- Content (for subclasses) ---

    // Whether the element has content of its own that layout must measure.
    virtual bool HasContent() const { return false; }
    // The size of the content box that content needs: laid out in width when given (text
    // wraps there), else at its natural width.
    virtual glm::vec2 MeasureContent(const Font* font, std::optional<float> width) const;
    // The narrowest the content can be (the longest word of wrapping text).
    virtual float MinContentWidth(const Font* font) const;
    // Adds the draw commands of the content over the element's box.
    virtual void PaintContent(PaintContext&) const {}

    // Text input, for elements that take focus.
    virtual bool Focusable() const { return false; }
    virtual void FocusChanged(bool /*focused*/) {}
    virtual void TextInput(std::string_view /*utf8*/) {}
    virtual void Key(EditKey) {}

  protected:
    // Tells the panel the layout is out of date (subclasses call it when content changes).
    void MarkDirty();

  private:
    friend class Panel;
    friend class FlexLayout;

    void AttachTree(Panel* p);
    void DetachTree();
    std::unique_ptr<Element> Unlink(Element& child);

    std::string name;
    ui::Style style;
    bool hitTestable = true;
    Element* parent = nullptr;
    Panel* panel = nullptr;
    std::vector<std::unique_ptr<Element>> children;

    std::function<void()> clickHandler;
    std::function<void()> geometryHandler;
    // Actions asked for before the element was attached: delay and action.
    std::vector<std::pair<double, std::function<void()>>> pendingActions;
    int scheduledCount = 0; // actions of this element waiting in the panel

    // Written by layout only.
    bool laidOut = false;
    Rect rect, localRect, contentBox;
    // Written by the panel's frame step.
    Animated shown;
    bool wasLaidOut = false;
    Rect previousRect;
};

} // namespace ui
