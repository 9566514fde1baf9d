/*
 * Builds GLSL ES 3.00 source text for the UI's quads by joining string pieces; it makes no GL
 * calls itself. A vertex source is the version line, the defines that choose how a quad finds its
 * origin and texture coordinates, and one shared body. A fragment source is the shared
 * declarations and helpers, the opening of main, one body picked by program, the opacity step, the
 * clip step if wanted, and the close. The pieces share the varyings and the locals p, pixel and
 * color, so a name changed in one must change in the others. Colour is premultiplied from the body
 * onwards.
 */
#include "gfx/UiShader.h"

#include <string>

namespace gfx::uishader {

namespace {

// The instance attributes are packed so that each program reads as few as it needs: a
// software rasteriser generates code to fetch every attribute a program reads, each about a
// tenth of what it generates for a box's whole vertex stage. A box is laid out from its own
// top left, so only glyphs and pictures read an origin.
const char* const VertexBody = R"(
layout(location = 0) in vec2 aCorner;     // the unit quad's corner, 0 or 1 on each axis
layout(location = 1) in vec4 aLinear;     // local to screen: column 0 in xy, column 1 in zw
layout(location = 2) in vec4 aPlace;      // translation xy; the quad's size in local pixels
layout(location = 3) in vec4 aShade;      // opacity, clip index, edge margin, local units per pixel
layout(location = 4) in vec4 aFill;       // background or text colour, straight alpha
layout(location = 5) in vec4 aShape;      // corner radii TL TR BR BL; a glyph's u0, v0, u1, v1
layout(location = 6) in vec4 aOrigin;     // a glyph's or picture's top left in local pixels
layout(location = 7) in vec4 aBorder;     // widths: top, right, bottom, left
layout(location = 8) in uvec4 aSides;     // border colours as packed RGBA bytes, TRBL

uniform vec2 uScreen;

out vec2 vLocal;
out vec2 vScreen;
out vec2 vUv;
flat out vec4 vRect;
flat out vec4 vRadii;
flat out vec4 vBorder;
flat out vec4 vFill;
flat out uvec4 vSides;
flat out vec4 vMisc; // unused, opacity, clip index, local units per pixel

void main()
{
#ifdef OWN_ORIGIN
    vec4 rect = vec4(aOrigin.xy, aPlace.zw);
#else
    vec4 rect = vec4(0.0, 0.0, aPlace.zw);
#endif
    // Boxes and pictures grow by a margin so their anti-aliased edge has room to fade.
    float margin = aShade.z;
    vec2 corner = rect.xy - margin + aCorner * (rect.zw + 2.0 * margin);
    vec2 t = (corner - rect.xy) / max(rect.zw, vec2(1e-6));
#ifdef UV_RECT
    vUv = mix(aShape.xy, aShape.zw, t);
#else
    vUv = t; // a picture shows the whole image
#endif
    vLocal = corner;
    vScreen = mat2(aLinear.xy, aLinear.zw) * corner + aPlace.xy;
    vRect = rect;
    vRadii = aShape;
    vBorder = aBorder;
    vFill = aFill;
    vSides = aSides;
    vMisc = vec4(0.0, aShade.x, aShade.y, aShade.w);
    vec2 ndc = vScreen / uScreen * 2.0 - 1.0;
    gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
}
)";

const char* const Common = R"(#version 300 es
precision highp float;
precision highp int;

uniform sampler2D uAtlas;        // glyph coverage, red channel, addressed in texels
uniform sampler2D uImage;        // the batch's picture, premultiplied
uniform highp sampler2D uClips;  // four texels per clip, one clip per row

in vec2 vLocal;
in vec2 vScreen;
in vec2 vUv;
flat in vec4 vRect;
flat in vec4 vRadii;
flat in vec4 vBorder;
flat in vec4 vFill;
flat in uvec4 vSides;
flat in vec4 vMisc;

out vec4 outColor;

// Signed distance from p to a rounded rectangle at (0, 0) of the given size with one radius
// per corner (negative inside). y grows downwards, so "top" is small y.
float RoundedBox(vec2 p, vec2 size, vec4 r)
{
    vec2 h = size * 0.5;
    vec2 q = p - h;
    float rr = q.x > 0.0 ? (q.y > 0.0 ? r.z : r.y) : (q.y > 0.0 ? r.w : r.x);
    vec2 d = abs(q) - h + rr;
    return min(max(d.x, d.y), 0.0) + length(max(d, 0.0)) - rr;
}

// Signed distance to the inner edge of the border: the box less its border widths, whose
// corners are ellipses with radii (outer radius - the two adjacent widths), as in CSS.
float InnerBox(vec2 p, vec2 size, vec4 r, vec4 b)
{
    vec2 lo = vec2(b.w, b.x);
    vec2 hi = size - vec2(b.y, b.z);
    vec2 h = max((hi - lo) * 0.5, vec2(0.0));
    vec2 q = p - (lo + hi) * 0.5;
    vec2 rad;
    if (q.x <= 0.0 && q.y <= 0.0)
        rad = vec2(r.x - b.w, r.x - b.x);
    else if (q.y <= 0.0)
        rad = vec2(r.y - b.y, r.y - b.x);
    else if (q.x > 0.0)
        rad = vec2(r.z - b.y, r.z - b.z);
    else
        rad = vec2(r.w - b.w, r.w - b.z);
    rad = min(max(rad, vec2(0.0)), h);
    vec2 d = abs(q) - h + rad;
    if (d.x > 0.0 && d.y > 0.0) {
        if (rad.x > 0.0 && rad.y > 0.0) {
            // Distance to an ellipse, first-order: exact for circles.
            float k0 = length(d / rad);
            float k1 = length(d / (rad * rad));
            return k0 * (k0 - 1.0) / k1;
        }
        return length(max(abs(q) - h, vec2(0.0)));
    }
    return max(abs(q).x - h.x, abs(q).y - h.y);
}

vec4 Unpack(uint c)
{
    return vec4(uvec4(c, c >> 8u, c >> 16u, c >> 24u) & 0xFFu) / 255.0;
}

vec4 Premultiplied(vec4 c) { return vec4(c.rgb * c.a, c.a); }

// The colour of the border side p belongs to. Corners split along the line from the outer
// to the inner corner, where the distances to both edges, in widths, are equal.
vec4 SideColor(vec2 p, vec2 size, vec4 b)
{
    const float far = 1e9;
    float top = b.x > 0.0 ? p.y / b.x : far;
    float right = b.y > 0.0 ? (size.x - p.x) / b.y : far;
    float bottom = b.z > 0.0 ? (size.y - p.y) / b.z : far;
    float left = b.w > 0.0 ? p.x / b.w : far;
    float m = min(min(top, right), min(bottom, left));
    uint c = m == top ? vSides.x : m == right ? vSides.y : m == bottom ? vSides.z : vSides.w;
    return Unpack(c);
}

float Coverage(float distance, float pixel) { return clamp(0.5 - distance / pixel, 0.0, 1.0); }

// How much of this pixel survives the clip chain (1 outside any clip).
float ClipCoverage(int clip)
{
    float cover = 1.0;
    // Clips nest as deep as overflow-hidden elements do; sixteen is far more than any screen.
    for (int n = 0; n < 16 && clip >= 0; ++n) {
        vec4 inverse = texelFetch(uClips, ivec2(0, clip), 0);
        vec4 moveSize = texelFetch(uClips, ivec2(1, clip), 0);
        vec4 radii = texelFetch(uClips, ivec2(2, clip), 0);
        vec4 chain = texelFetch(uClips, ivec2(3, clip), 0);
        vec2 p = mat2(inverse.xy, inverse.zw) * vScreen + moveSize.xy;
        cover *= Coverage(RoundedBox(p, moveSize.zw, radii), chain.y);
        clip = int(chain.x);
    }
    return cover;
}
)";

// One program per kind of quad: a software rasteriser runs every branch of a shader for
// every fragment, so a plain box must not pay for sampling glyphs and pictures, nor for
// the border's inner edge.
const char* const Bodies[] = {
    // Box
    R"(
    float outer = Coverage(RoundedBox(p, vRect.zw, vRadii), pixel);
    color = Premultiplied(vFill) * outer;
)",
    // BorderedBox
    R"(
    float outer = Coverage(RoundedBox(p, vRect.zw, vRadii), pixel);
    color = Premultiplied(vFill);
    // A side without a border puts its inner edge a pixel outside the box, so the edge
    // pixels there get no tint from a neighbouring side's colour.
    vec4 edges = mix(vBorder, vec4(-pixel), vec4(equal(vBorder, vec4(0.0))));
    float inner = Coverage(InnerBox(p, vRect.zw, vRadii, edges), pixel);
    vec4 side = Premultiplied(SideColor(p, vRect.zw, vBorder));
    vec4 ring = side + color * (1.0 - side.a);
    color = mix(ring, color, inner);
    color *= outer;
)",
    // Glyph
    R"(
    color = Premultiplied(vFill) * texture(uAtlas, vUv / vec2(textureSize(uAtlas, 0))).r;
)",
    // Picture
    R"(
    color = texture(uImage, vUv) * Coverage(RoundedBox(p, vRect.zw, vec4(0.0)), pixel);
)",
};

// Opens main and leaves it open for Tail to close. It also leaves color unset, so each entry of
// Bodies must assign it. Subtracting the rectangle's top left makes p run from (0, 0) as
// RoundedBox and InnerBox expect, and pixel keeps the edge fade one screen pixel wide at whatever
// scale the quad is drawn.
const char* const Head = R"(
void main()
{
    float pixel = vMisc.w;
    vec2 p = vLocal - vRect.xy;
    vec4 color;
)";

// The clip index travels as a float and is turned back into a row number here. A negative index
// means no clip, so an unclipped quad drawn with a clipped program keeps its colour.
const char* const ClipTest = R"(
    int clip = int(vMisc.z);
    if (clip >= 0)
        color *= ClipCoverage(clip);
)";

// Drops a fragment only when alpha and all three colour channels are zero, so the parts of a quad
// outside its rounded edge or its clip write nothing. The last brace closes the main that Head
// opened.
const char* const Tail = R"(
    if (color.a <= 0.0 && all(lessThanEqual(color.rgb, vec3(0.0))))
        discard;
    outColor = color;
}
)";

} // namespace

// The result differs between programs only in its defines, so Box and BorderedBox get the same
// text.
std::string VertexSource(Program program)
{
    // A glyph needs both: its origin from aOrigin, and aShape read as a texture rectangle, where
    // u0 = 10 and u1 = 30 give 20 halfway across. A picture needs only the origin, since its
    // coordinates run from 0 to 1 over the whole image. Boxes start at (0, 0) and leave aOrigin
    // unread.
    const char* defines = program == Program::Glyph     ? "#define OWN_ORIGIN\n#define UV_RECT\n"
                          : program == Program::Picture ? "#define OWN_ORIGIN\n"
                                                        : "";
    // The order is fixed: the version line comes first, and the defines must stand before the
    // #ifdef tests in the body. Each define ends in a newline because a directive takes up the
    // rest of its line.
    return std::string("#version 300 es\n") + defines + VertexBody;
}

// Without the clip step the ClipCoverage helper is still declared, but main never calls it.
std::string FragmentSource(Program program, bool clipped)
{
    // The enum value is the index into Bodies, so the two must keep the same order. Starting from
    // a std::string makes each + join text, and the conditional needs its parentheses because +
    // binds tighter. Opacity scales all four channels because the colour is premultiplied: (0.8,
    // 0.4, 0, 0.8) at 0.5 becomes (0.4, 0.2, 0, 0.4).
    return std::string(Common) + Head + Bodies[static_cast<int>(program)] +
           "    color *= vMisc.y;\n" + (clipped ? ClipTest : "") + Tail;
}

} // namespace gfx::uishader
