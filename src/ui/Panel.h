// The root of a UI: scaling to the screen, the frame step, the scheduler, picking and input.
#pragma once

#include "base/Clock.h"
#include "ui/DrawList.h"
#include "ui/Element.h"
#include "ui/Font.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace ui {

// The keys that move the keyboard focus and activate what it is on.
enum class NavKey { Next, Previous, Left, Right, Up, Down, Activate };

// Owns the root element and everything that happens to the tree over time. The host feeds
// it the screen size and input, calls Step once a frame and draws what Paint returns.
//
// Units: the tree is in points; the panel's scale is pixels per point. Input coordinates and
// the draw list are in screen pixels.
class Panel {
  public:
    // What a frame step found, so the host can sleep while nothing moves.
    struct FrameReport {
        bool Animating = false;             // a transition runs: step again next frame
        std::optional<double> NextActionMs; // when the next scheduled action is due (clock time)
    };

    Panel(const Font& font, const base::Clock& clock);
    ~Panel();
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    // The root element. It fills the screen unless its style gives it a size, and is not
    // hit-testable (a tap on empty screen picks nothing) unless made so.
    Element& Root() { return *root; }
    const Font& TextFont() const { return font; }
    double NowMs() const { return clock.NowMs(); }

    // --- Scaling ---

    void SetScreenSize(int widthPx, int heightPx);
    int ScreenWidth() const { return screenW; }
    int ScreenHeight() const { return screenH; }
    // The size in points the UI is designed for, and which of its dimensions stays at that
    // size: 0 holds the width, 1 the height, values between blend the two in log space.
    void SetReference(glm::vec2 size, float match);
    glm::vec2 ReferenceSize() const { return reference; }
    float Match() const { return match; }
    // Pixels per point.
    float Scale() const;
    // The screen's size in points.
    glm::vec2 Size() const;

    // --- Frame ---

    // Runs the actions that are due, advances transitions, lays out the tree when anything
    // changed and fires geometry-change handlers.
    FrameReport Step();
    // The draw commands of the tree as last laid out, in screen pixels.
    DrawList Paint() const;

    // --- Input, in screen pixels ---

    // A press and a release on the same element make a click (see Element::OnClick).
    void PointerDown(float x, float y);
    // True if the release made a click that ran a handler.
    bool PointerUp(float x, float y);
    // The press ended without a click (the pointer left the window, say).
    void PointerCancel() { pressed = nullptr; }
    // Typed text and editing keys go to the focused element.
    void TextInput(std::string_view utf8);
    void Key(EditKey key);
    Element* Focused() const { return focused; }
    void Focus(Element* e);
    // True while an element that takes text has focus (the host shows its keyboard).
    bool WantsTextInput() const { return focused != nullptr; }

    // The deepest hit-testable element drawn at a screen point, or null. Transforms and
    // clipping count: a rotated element is hit where it is drawn.
    Element* Pick(float x, float y) const;
    // Presses and releases at the centre of e as drawn. True if a click handler ran.
    bool Tap(const Element& e);

    // --- Keyboard focus ---
    // Everything a pointer can click (or a text field it can focus), in tree order: the
    // elements with a click handler that some point of their drawn box picks, so hidden,
    // covered and clipped-away ones are left out.
    std::vector<Element*> FocusOrder() const;
    // Moves the keyboard focus (Tab order for Next and Previous, the nearest element on
    // screen for the arrows) or clicks what it is on. The first key shows the focus on the
    // first element. True if the key did something.
    bool Navigate(NavKey key);
    // The element the keyboard focus is on, drawn with a ring; null once the pointer is used.
    Element* KeyFocus() const { return keyFocus; }
    // The pointer moved (without a press) to a screen point, or left the screen (null):
    // what it can click there is drawn lit. True if that changed what is lit.
    bool Hover(std::optional<glm::vec2> at);
    // What the pointer would click where it rests, or null.
    Element* Hovered() const { return hovered; }
    // For a new screen: while the keyboard is in use, the focus moves to the first element
    // after the next layout.
    void RestartKeyFocus();

  private:
    friend class Element;

    struct Scheduled {
        Element* Owner;
        std::function<void()> Action;
    };
    using ScheduleKey = std::pair<double, std::uint64_t>; // due time, then order of asking

    void Enqueue(Element& owner, double delayMs, std::function<void()> action);
    void DropActions(Element& owner);
    void Detaching(Element& e);
    void Retire(std::unique_ptr<Element> e);
    void MarkDirty() { layoutDirty = true; }
    void Press(float x, float y);

    void RunDueActions(double now);
    bool UpdateAnimations(double now);
    void LayOut();
    bool FireGeometryChanges();
    bool Click(Element& target);
    void BeginDispatch() { ++dispatchDepth; }
    void EndDispatch();

    const Font& font;
    const base::Clock& clock;
    std::unique_ptr<Element> root;
    int screenW = 390, screenH = 844;
    glm::vec2 reference{390, 844};
    float match = 0;
    glm::vec2 laidOutSize{-1, -1};
    bool layoutDirty = true;
    bool layoutAnimating = false;

    std::map<ScheduleKey, Scheduled> schedule;
    std::uint64_t nextOrder = 0;

    Element* pressed = nullptr;
    Element* focused = nullptr;

    // The keyboard focus. Screens rebuild their tree after every action, so when the focused
    // element goes, its name and place are kept and the focus returns to the new element
    // with that name nearest that place (or to that place) after the next layout.
    struct FocusMemory {
        std::string Name;
        std::size_t Index = 0;
    };
    void SetKeyFocus(Element* e, std::size_t index);
    void RestoreKeyFocus();
    Element* keyFocus = nullptr;
    Element* hovered = nullptr;
    std::size_t keyFocusIndex = 0;
    std::optional<FocusMemory> lostFocus;
    int dispatchDepth = 0;
    std::vector<std::unique_ptr<Element>> retired;
};

} // namespace ui
