// The palette and the element kit every screen is built from: rows, columns, boxes, labels,
// style modifiers, buttons, chips, the back bar, the points pill, sections, pages and cards
// drawn from elements. Sizes are screen units (the UI's points).
#pragma once

#include "base/Color.h"
#include "game/Card.h"
#include "ui/Element.h"
#include "ui/Label.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace app::UI {

using base::Color;
using Action = std::function<void()>;
using ElementPtr = std::unique_ptr<ui::Element>;

// ---- palette ----
inline constexpr Color FeltDark = Color::Bytes(6, 26, 21);
inline constexpr Color Felt = Color::Bytes(11, 58, 45);
inline constexpr Color Wood = Color::Bytes(74, 48, 24);
inline constexpr Color Gold = Color::Bytes(227, 182, 92);
inline constexpr Color GoldLight = Color::Bytes(242, 210, 140);
inline constexpr Color Cream = Color::Bytes(246, 239, 223);
inline constexpr Color Ink = Color::Bytes(27, 27, 27);
inline constexpr Color Red = Color::Bytes(200, 55, 45);
inline constexpr Color Muted = Color::Bytes(201, 216, 207);
inline constexpr Color Shade = {0, 0, 0, 0.35f};
inline constexpr Color Transparent = {0, 0, 0, 0};

// A colour with another alpha.
constexpr Color WithAlpha(Color c, float a)
{
    return {c.R, c.G, c.B, a};
}
// White or black at an alpha.
constexpr Color White(float a)
{
    return {1, 1, 1, a};
}
constexpr Color Black(float a)
{
    return {0, 0, 0, a};
}

// ---- element makers ----

// A row, items centred on the cross axis.
ElementPtr Row();
// A column, items centred on the cross axis.
ElementPtr Col();
// A box; a negative width or height leaves that dimension to the layout. Does not shrink.
ElementPtr Box(float w, float h, Color bg, float radius);
// How heavy a label's letters are.
enum class Weight { Normal, Bold };

// A label: centred text, no margins or paddings, no wrapping, does not shrink, never takes a
// click from the element under it.
std::unique_ptr<ui::Label> Text(std::string_view t, float size, Color c, Weight weight);

// ---- modifiers ----
void Radius(ui::Element& e, float r);
void Border(ui::Element& e, float w, Color c);
void Pad(ui::Element& e, float top, float right, float bottom, float left);
void Abs(ui::Element& e, float left, float top);
void Fill(ui::Element& e);
void Center(ui::Element& e);
void Rot(ui::Element& e, float deg);

// ---- composite widgets ----

// The three looks of a button: gold with dark text, a gold outline, or a shaded plain one.
enum class ButtonKind { Primary, Outline, Plain };

// A button. Silent: the action plays its own sound. Without an action it is display-only.
ElementPtr Btn(std::string_view text, float h, ButtonKind kind, Action click);
// A pill-shaped toggle; a click plays the tap sound, then the action.
ElementPtr Chip(std::string_view text, bool active, Action click, float h);
// A top bar: round back button, centred title, and `right` or a spacer balancing the button.
ElementPtr BackBar(std::string_view title, Action back, ElementPtr right = nullptr);
// The points balance with a "+" disc; with an action the whole pill is a button.
ElementPtr PointsPill(Action click);
// A titled group.
ElementPtr Section(std::string_view title, ElementPtr content);
// A full-screen page padded clear of the safe insets.
ElementPtr Page(Color bg, float side);

// ---- cards ----

// A card face made of elements, every size scaled from a 62-wide reference card.
ElementPtr CardEl(game::Card c, float w, float h);
// A card back in the equipped back's colours, or in the given ones.
ElementPtr CardBack(float w, float h);
ElementPtr CardBack(float w, float h, Color a, Color b);
// Adds a shadow and a card face to parent at an absolute position; returns the face. A glow
// replaces the face's edge with a wide gold-light border (a selected card).
ui::Element& PlaceCard(ui::Element& parent, game::Card c, float w, float h, float x, float y,
                       float rot, bool glow);

// An action that plays the tap sound first, then `click` (chips, back buttons, the points
// pill, navigation entries, language tiles).
Action Tapping(Action click);

// The first character of a name in upper case (an avatar's initial); "" for an empty name.
std::string Initial(std::string_view name);

// A whole number with the digit grouping of the language in force ("2,450", "2 450", "2.450").
std::string GroupDigits(long long value);

} // namespace app::UI
