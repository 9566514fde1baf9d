// The inline style of an element: every property the screens set, with the defaults of the
// game's UI layer written once.
#pragma once

#include "base/Color.h"
#include "ui/Geometry.h"

#include <glm/vec2.hpp>

#include <optional>

namespace ui {

// A length in points, a percentage of the containing block, or auto.
struct Length {
    enum class Unit : unsigned char { Auto, Points, Percent };

    Unit U = Unit::Auto;
    float Value = 0;

    constexpr Length() = default;
    // A plain number is points, so `style.Width = 44` reads as it would in a style sheet.
    constexpr Length(float points) : U(Unit::Points), Value(points) {}
    static constexpr Length Auto() { return {}; }
    static constexpr Length Pct(float percent) { return {Unit::Percent, percent}; }

    bool IsAuto() const { return U == Unit::Auto; }
    bool IsPoints() const { return U == Unit::Points; }
    bool IsPercent() const { return U == Unit::Percent; }

    // Points as they are; a percentage of base when base is known; otherwise nothing.
    std::optional<float> Resolve(std::optional<float> base) const
    {
        if (U == Unit::Points)
            return Value;
        if (U == Unit::Percent && base)
            return *base * Value / 100.0f;
        return std::nullopt;
    }

    friend bool operator==(const Length&, const Length&) = default;

  private:
    constexpr Length(Unit u, float v) : U(u), Value(v) {}
};

// Four lengths, one per side (margins may be auto, paddings may not).
struct LengthSides {
    Length Top, Right, Bottom, Left;

    static constexpr LengthSides All(Length v) { return {v, v, v, v}; }
    friend bool operator==(const LengthSides&, const LengthSides&) = default;
};

enum class PositionMode : unsigned char { Relative, Absolute };
enum class FlexDirection : unsigned char { Row, Column, RowReverse, ColumnReverse };
enum class FlexWrap : unsigned char { NoWrap, Wrap };
// align-items, align-self (which also takes Auto) and align-content (which also takes the
// two space values).
enum class Align : unsigned char {
    Auto,
    FlexStart,
    Center,
    FlexEnd,
    Stretch,
    SpaceBetween,
    SpaceAround
};
enum class Justify : unsigned char { FlexStart, Center, FlexEnd, SpaceBetween, SpaceAround };
enum class DisplayMode : unsigned char { Flex, None };
enum class OverflowMode : unsigned char { Visible, Hidden };
// Where a label's text block sits in its content box.
enum class TextAnchor : unsigned char { MiddleCenter, MiddleLeft, UpperLeft };
enum class WhiteSpaceMode : unsigned char { NoWrap, Normal };

// How long a change of each animated property takes, in seconds; 0 changes it at once.
struct TransitionTimes {
    float Opacity = 0, Translate = 0, Scale = 0, Width = 0, Left = 0;
    friend bool operator==(const TransitionTimes&, const TransitionTimes&) = default;
};

// Every element is a flex container. Sizes are border-box sizes in points (they include
// padding and border). The defaults are the UI layer's, not a web page's: a column, items
// stretched, shrinking allowed, no automatic minimum size.
struct Style {
    // Placement: relative boxes take part in their parent's flex layout and are then shifted
    // by the offsets; absolute ones are placed against the parent's padding box.
    PositionMode Position = PositionMode::Relative;
    Length Left, Top, Right, Bottom;

    Length Width, Height;
    Length MinWidth = 0.0f, MinHeight = 0.0f;
    Length MaxWidth, MaxHeight; // auto means no maximum

    FlexDirection Direction = FlexDirection::Column;
    FlexWrap Wrap = FlexWrap::NoWrap;
    float Grow = 0;
    float Shrink = 1;
    Length Basis; // auto: the main size, or the content when that is auto too
    Align AlignItems = Align::Stretch;
    Align AlignSelf = Align::Auto;
    Align AlignContent = Align::FlexStart;
    Justify JustifyContent = Justify::FlexStart;

    LengthSides Margin = LengthSides::All(0.0f);
    LengthSides Padding = LengthSides::All(0.0f);
    Sides BorderWidth;
    SideColors BorderColor;
    Corners Radius;
    base::Color Background; // transparent by default

    // Text, for labels and text fields.
    base::Color TextColor{0, 0, 0, 1};
    float FontSize = 14;
    bool Bold = false;
    TextAnchor TextAlign = TextAnchor::UpperLeft;
    WhiteSpaceMode WhiteSpace = WhiteSpaceMode::Normal;
    float LetterSpacing = 0; // points added between letters, not after the last

    // Look: none of these moves the layout. Rotation (degrees, clockwise) and scale turn
    // about the element's centre; translation is in points.
    float Opacity = 1;
    float Rotate = 0;
    glm::vec2 Translate{0, 0};
    glm::vec2 Scale{1, 1};

    DisplayMode Display = DisplayMode::Flex;
    OverflowMode Overflow = OverflowMode::Visible;

    TransitionTimes Transition;

    // Shorthands for the common cases.
    void SetMargin(Length all) { Margin = LengthSides::All(all); }
    void SetPadding(Length all) { Padding = LengthSides::All(all); }
    void SetBorder(float width, base::Color color)
    {
        BorderWidth = Sides::All(width);
        BorderColor = SideColors::All(color);
    }
    void SetRadius(float r) { Radius = Corners::All(r); }
};

} // namespace ui
