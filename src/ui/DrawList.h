// The flat list of draw commands the UI panel emits each frame and the painter renders.
#pragma once

#include "base/Color.h"
#include "ui/Font.h"
#include "ui/Geometry.h"
#include "ui/Image.h"

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include <memory>
#include <variant>
#include <vector>

namespace ui {

// Everything here is in screen pixels, after the panel's scaling: origin at the top-left of
// the screen, x to the right, y down.
//
// Each command is drawn in its own local space: (0, 0) is the top-left corner of its box and
// Size its bottom-right corner, in pixels. Transform maps local points to screen points
// (column-major, homogeneous 2D: the translation is column 2). Without rotation or scale it
// is a plain translation to the box's top-left corner on screen. Rotation and scale turn
// about the element's centre and are already folded in, together with those of every
// ancestor.
// (Affine is glm::mat3, from Geometry.h.)

// A clip region: the inside of a rounded rectangle (an element with overflow hidden, inside
// its border). A command with Clip = i is visible only where it lies inside Clips[i] and
// inside every clip on the chain of Parent indexes from there (-1 ends the chain).
struct ClipShape {
    glm::vec2 Size{0};
    Affine Transform{1};
    Corners Radii; // already reduced so that adjacent radii fit their side
    int Parent = -1;

    friend bool operator==(const ClipShape&, const ClipShape&) = default;
};

// A rounded box: its background fills the whole rounded rectangle (under the border too),
// then the borders are drawn inward from the outer edge. The inner corners of the border
// have radius max(0, outer radius - adjacent border width), as in CSS.
struct BoxCommand {
    glm::vec2 Size{0};
    Affine Transform{1};
    Corners Radii; // outer radii, already reduced so that adjacent radii fit their side
    Sides Border;  // widths; 0 means no border on that side
    SideColors BorderColors;
    base::Color Background; // alpha 0 means no background
    float Opacity = 1;      // the element's opacity times that of every ancestor
    int Clip = -1;

    friend bool operator==(const BoxCommand&, const BoxCommand&) = default;
};

// One glyph of a text run: the code point and its pen position on the baseline, in the
// run's local pixels. Letter spacing and kerning are already in the positions. Code points
// that draw nothing (spaces, line feeds) are left out.
struct PositionedGlyph {
    char32_t Codepoint = 0;
    glm::vec2 Pen{0};

    friend bool operator==(const PositionedGlyph&, const PositionedGlyph&) = default;
};

// A run of glyphs of one face, size and colour. PixelSize is the font size in local pixels
// (the label's font size times the panel's scale); it need not be whole: rasterise at a
// whole size near it and scale, or at PixelSize times the transform's scale for sharpness.
struct TextCommand {
    std::vector<PositionedGlyph> Glyphs;
    FontFace Face = FontFace::Regular;
    float PixelSize = 0;
    base::Color Color;
    float Opacity = 1;
    Affine Transform{1};
    int Clip = -1;

    friend bool operator==(const TextCommand&, const TextCommand&) = default;
};

// A picture stretched over the rectangle Origin .. Origin + Size of its local space (the
// element's scale-to-fit rectangle, already fitted: the image's aspect ratio is kept).
struct ImageCommand {
    std::shared_ptr<const Image> Source;
    glm::vec2 Origin{0};
    glm::vec2 Size{0};
    Affine Transform{1};
    float Opacity = 1;
    int Clip = -1;

    // The same picture is the same object: pictures never change once made.
    friend bool operator==(const ImageCommand&, const ImageCommand&) = default;
};

using DrawCommand = std::variant<BoxCommand, TextCommand, ImageCommand>;

// One frame's drawing, in painter's order: later commands are drawn over earlier ones.
struct DrawList {
    int ScreenWidth = 0, ScreenHeight = 0; // pixels
    std::vector<DrawCommand> Commands;
    std::vector<ClipShape> Clips;

    // Whether two frames draw the same pixels: the same commands, clips and screen size.
    friend bool operator==(const DrawList&, const DrawList&) = default;
};

} // namespace ui
