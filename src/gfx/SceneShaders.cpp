/*
 * Supplies the GLSL text of the scene's passes, some of it whole and some put together on request.
 * LitVertex feeds two families of fragment programs: those of LitFragment, which light a surface,
 * and those of SmoothFragment, which pick colours out of a picture already lit. DepthVertex goes
 * with either depth fragment source to fill the shadow map. Variants share one body and differ by
 * the lines placed before it, and the lit ones also by a light function written after it. Nothing
 * here calls GL; the functions only build strings, so the order of the joined pieces is what has
 * to be kept.
 */
#include "gfx/SceneShaders.h"

#include <string>

namespace gfx::sceneshader {

namespace {

// What both vertex shaders read: the unit mesh's vertex and the instance, whose model
// matrix comes as its first three rows.
const char* const Inputs = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aRow0;
layout(location = 4) in vec4 aRow1;
layout(location = 5) in vec4 aRow2;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aExtra;

mat4 Model()
{
    return transpose(mat4(aRow0, aRow1, aRow2, vec4(0.0, 0.0, 0.0, 1.0)));
}
)";

} // namespace

// GLSL ES wants the version line at the very start, so Inputs comes first and this text only
// continues it. Model() transposes because the mat4 constructor takes columns while the instance
// brings rows. A transformed normal is not of unit length: with a thickness scale of 0.05 the
// normal (0, 1, 0) of an unrotated disc comes out as (0, 20, 0), and the fragment program
// normalises it. A scale of zero leaves the matrix without an inverse, so flat instances still
// need some thickness.
const std::string LitVertex = std::string(Inputs) + R"(
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix; // world to shadow-map coordinates in [0, 1]

out highp vec3 vWorld;
out highp vec3 vShadow;
out mediump vec3 vNormal;
out mediump vec2 vUv;
out lowp vec4 vColor;
flat out mediump float vLayer;
flat out lowp float vReceive;

void main()
{
    mat4 model = Model();
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    // The map's projection is affine, so its coordinates interpolate as the world's do.
    vShadow = (uShadowMatrix * world).xyz;
    // Scales are far from uniform (a disc 8.4 across and 0.05 thick): normals need the
    // inverse transpose.
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vUv = aUv;
    vColor = aColor;
    vLayer = aExtra.x;
    vReceive = aExtra.y;
    gl_Position = uViewProjection * world;
}
)";

namespace {

// Not a program by itself: LitFragment puts the version and the CUT_OUT and OVERLAY values before
// it and the body of Lights after it. The slope in main is shadow depth per unit of map x and y,
// solved from the two screen derivatives by Cramer's rule: dx = (0.001, 0, 0.002) and dy = (0,
// 0.001, 0) give det = 1e-6 and a slope of (2, 0). In Visibility, two lit rim taps and one lit
// inner tap give (2 + 3) / 16 = 0.3125. A spot's range must not be zero, and its inner cosine must
// exceed the outer one, or smoothstep is undefined.
const char* const LitFragmentSource = R"(
precision highp float;
precision highp sampler2DShadow;
precision mediump sampler2DArray;

in highp vec3 vWorld;
in highp vec3 vShadow;
in mediump vec3 vNormal;
in mediump vec2 vUv;
in lowp vec4 vColor;
flat in mediump float vLayer;
flat in lowp float vReceive;

uniform int uKind;    // gfx::Shading
uniform int uTexMode; // sceneshader::TexMode
uniform sampler2D uTexture;
uniform sampler2DArray uLayers;
uniform sampler2DShadow uShadowMap;

uniform vec3 uAmbient;
uniform vec4 uLightPosition[4];  // xyz
uniform vec4 uLightDirection[4]; // the way it shines; w: cosine of the cone's half angle
uniform vec4 uLightColor[4];     // colour times intensity; w: range
uniform float uLightInner[4];    // cosine of the angle where the cone starts to fade

uniform vec4 uShadow;       // strength, texel size, constant depth bias, filter radius
uniform float uMaxSlope;    // depth per shadow-map unit beyond which a slope is a silhouette

uniform ivec2 uKeptOrigin;         // the viewport's lower left corner in the target
uniform highp sampler2D uKeptDepth; // the kept picture's depth

out vec4 fragColor;

// Points of a Poisson disc: four near the rim, one in each quadrant, and four within, chosen
// so that their mean and spread match the twelve inner points of the sixteen-point disc they
// stand for. Each tap is itself a 2 x 2 filtered test, so eight give a smooth edge.
const vec2 Taps[8] = vec2[8](
    vec2(-0.81544232, -0.87912464), vec2(0.94558609, -0.76890725), vec2(0.97484398, 0.75648379),
    vec2(-0.81409955, 0.91437590), vec2(-0.09418410, -0.92938870), vec2(-0.91588581, 0.45771432),
    vec2(0.53742981, -0.47373420), vec2(0.19984126, 0.78641367));

// How much of the shadow-casting light reaches this point: 1 in light, 0 in full shadow.
// The depth of each tap follows the receiving surface's plane (from the screen-space
// derivatives), so a wide filter on a slanted floor does not shadow the floor itself.
float Visibility(vec3 p, vec2 slope)
{
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0)
        return 1.0;
    float texel = uShadow.y;
    float bias = uShadow.z + (abs(slope.x) + abs(slope.y)) * texel;
    // The four rim taps span the filter; where they agree the point is fully lit or fully
    // shadowed and the inner ones would only repeat them.
    float rim = 0.0;
    for (int i = 0; i < 4; ++i) {
        vec2 offset = Taps[i] * uShadow.w;
        rim += texture(uShadowMap, vec3(p.xy + offset, p.z + dot(slope, offset) - bias));
    }
    if (rim == 0.0 || rim == 4.0)
        return rim / 4.0;
    float inner = 0.0;
    for (int i = 4; i < 8; ++i) {
        vec2 offset = Taps[i] * uShadow.w;
        inner += texture(uShadowMap, vec3(p.xy + offset, p.z + dot(slope, offset) - bias));
    }
    // Each inner tap weighs as the three points it stands for.
    return (rim + 3.0 * inner) / 16.0;
}

// The light of light i at this point; `spot` and `shadowed` are constants where it is called,
// so each program keeps only its own lights' code.
vec3 FromLight(int i, bool spot, bool shadowed, vec3 n, vec3 shadowPoint, vec2 slope)
{
    vec3 toLight;
    float fade = 1.0;
    if (!spot) {
        toLight = -uLightDirection[i].xyz;
    } else {
        vec3 d = uLightPosition[i].xyz - vWorld;
        float dist = length(d);
        toLight = d / max(dist, 1e-4);
        float r = dist / uLightColor[i].w;
        float edge = clamp(1.0 - r * r * r * r, 0.0, 1.0);
        fade = edge * edge / (1.0 + 25.0 * r * r);
        fade *= smoothstep(uLightDirection[i].w, uLightInner[i], dot(-toLight, uLightDirection[i].xyz));
    }
    float lambert = max(dot(n, toLight), 0.0);
    if (shadowed && vReceive > 0.5 && lambert > 0.0)
        fade *= mix(1.0, Visibility(shadowPoint, slope), uShadow.x);
    return uLightColor[i].rgb * lambert * fade;
}

// The ambient light and every light's, made for the program's set of lights.
vec3 Lights(vec3 n, vec3 shadowPoint, vec2 slope);

void main()
{
    // Derivatives first, while every fragment of the quad still runs.
    vec3 dx = dFdx(vShadow);
    vec3 dy = dFdy(vShadow);
    float det = dx.x * dy.y - dx.y * dy.x;
    vec2 slope = vec2(0.0);
    if (abs(det) > 1e-14)
        slope = vec2(dy.y * dx.z - dx.y * dy.z, dx.x * dy.z - dy.x * dx.z) / det;
    slope = clamp(slope, vec2(-uMaxSlope), vec2(uMaxSlope));

#if OVERLAY
    // Drawn over the kept picture: hidden behind what it holds, as GL_LESS would.
    if (gl_FragCoord.z >= texelFetch(uKeptDepth, ivec2(gl_FragCoord.xy) - uKeptOrigin, 0).r)
        discard;
#endif

    vec4 albedo = vColor;
    if (uTexMode == 1)
        albedo *= texture(uTexture, vUv);
    else if (uTexMode == 2)
        albedo *= texture(uLayers, vec3(vUv, vLayer));
#if CUT_OUT
    if (albedo.a < 0.5)
        discard;
#elif OVERLAY
    if (uKind == 1 && albedo.a < 0.5)
        discard;
#endif
    if (uKind == 3) {
        fragColor = vec4(albedo.rgb, 1.0);
        return;
    }

    vec3 light = Lights(normalize(vNormal), vShadow, slope);
    fragColor = vec4(albedo.rgb * light, uKind == 2 ? albedo.a : 1.0);
}
)";

} // namespace

// Each combination of form and lights gives its own source, so a change in the lights' number,
// kinds or shadow caster needs another program, while positions, colours and cones are uniforms
// and do not. Count must stay within 0 to MaxLights, which bounds both the Spot array here and the
// uniform arrays in the shader; it is not checked. With a Count of 0 only the ambient light
// remains.
std::string LitFragment(LitProgram program, const LightSetup& lights)
{
    // Both names are defined as 0 or 1 in each form, because the body tests them with #if, where
    // GLSL ES takes an undefined name for an error. Solid sets both to 0, which removes the
    // discards from the text before the driver sees them; a uniform switch would leave them in the
    // program.
    std::string source = std::string("#version 300 es\n#define CUT_OUT ") +
                         (program == LitProgram::CutOut ? "1" : "0") + "\n#define OVERLAY " +
                         (program == LitProgram::Overlay ? "1" : "0") + "\n" + LitFragmentSource;
    // The body of the function that the shared source only declares. It has to follow that source,
    // since it uses uAmbient and FromLight from there; the earlier declaration is what lets main
    // call it.
    source +=
        "\nvec3 Lights(vec3 n, vec3 shadowPoint, vec2 slope)\n{\n    vec3 light = uAmbient;\n";
    // Writes the loop out as one call a light, with literal arguments the GLSL compiler can fold.
    // For two lights, the first directional with the shadow and the second a spot, the calls begin
    // FromLight(0, false, true and FromLight(1, true, false. A Shadow of -1 equals no index, so no
    // call then samples the shadow map.
    for (int i = 0; i < lights.Count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        source += "    light += FromLight(" + std::to_string(i) + ", " +
                  (lights.Spot[at] ? "true" : "false") + ", " +
                  (i == lights.Shadow ? "true" : "false") + ", n, shadowPoint, slope);\n";
    }
    source += "    return light;\n}\n";
    return source;
}

namespace {

// A multisampled pixel is shaded once, at its centre, and the result goes to the samples the
// surface covers. A surface's plane, followed from the centre to the centres of this pixel and
// its four neighbours, meets the depth the one-sample picture kept there exactly where that
// picture shows this surface: the colour of the best such match is the surface's own lit
// colour, a pixel away at most. Inside a surface that is this pixel's own colour, so a
// smoothed interior equals the one-sample picture; on an edge each surface brings its own
// colour to the samples it covers, which the resolve blends (a straight edge through a
// pixel's samples parts its centre from one of those four at least). A surface that none of
// those centres shows takes the nearest match: it is hidden there, or thinner than a pixel.
// Four neighbours and not eight: the corners add little to the picture and the depth
// fetches are most of this program's cost.
const char* const SmoothFragmentSource = R"(
precision highp float;
precision mediump sampler2DArray;

in mediump vec2 vUv;
in lowp vec4 vColor;
flat in mediump float vLayer;

uniform int uTexMode; // sceneshader::TexMode
uniform sampler2D uTexture;
uniform sampler2DArray uLayers;
uniform highp sampler2D uKeptDepth;   // the one-sample picture's depth
uniform mediump sampler2D uKeptColour; // and its colour

out vec4 fragColor;

const ivec2 Around[4] = ivec2[4](ivec2(0, -1), ivec2(-1, 0), ivec2(1, 0), ivec2(0, 1));

void main()
{
    float z = gl_FragCoord.z;
    vec2 slope = vec2(dFdx(z), dFdy(z));
#if CUT_OUT
    float alpha = vColor.a;
    if (uTexMode == 1)
        alpha *= texture(uTexture, vUv).a;
    else if (uTexMode == 2)
        alpha *= texture(uLayers, vec3(vUv, vLayer)).a;
    if (alpha < 0.5)
        discard;
#endif
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(uKeptDepth, 0) - 1;
    ivec2 best = p;
    // The kept depth is stored in 16 bits: within half a step of it, and a little for
    // rounding, this pixel is this surface's own, and a neighbour that matches only as well
    // would shift its picture (a surface nearly level to the eye changes depth by less than a
    // step a pixel).
#if SHADED_AT_CENTRE
    float miss = abs(texelFetch(uKeptDepth, p, 0).r - z) - 0.6 / 65535.0;
#else
    // A driver that may shade a sample: its depth taken back to the centre, and the margin
    // wider by a whole step (the stored depth may be cut, not rounded) and by half a pixel's
    // slope (the depth may be the sample's at the centre's place).
    z -= dot(slope, gl_FragCoord.xy - (vec2(p) + 0.5));
    float miss = abs(texelFetch(uKeptDepth, p, 0).r - z) -
                 (1.0 / 65535.0 + 0.5 * (abs(slope.x) + abs(slope.y)));
#endif
    for (int i = 0; i < 4; ++i) {
        ivec2 q = clamp(p + Around[i], ivec2(0), last);
        float m = abs(texelFetch(uKeptDepth, q, 0).r - (z + dot(slope, vec2(Around[i]))));
        if (m < miss) {
            miss = m;
            best = q;
        }
    }
    fragColor = texelFetch(uKeptColour, best, 0);
}
)";

} // namespace

std::string SmoothFragment(bool cutOut, bool shadedAtCentre)
{
    // Without the driver's promise the program takes its wider margin: slopes of 2 and 1 depth
    // steps a pixel give 1 + 0.5 * 3 = 2.5 steps instead of 0.6. Passing true for a driver that
    // does not keep the promise would let sample depths be compared as if they were the centre's,
    // and interiors could take a neighbour's colour.
    return std::string("#version 300 es\n#define CUT_OUT ") + (cutOut ? "1" : "0") +
           "\n#define SHADED_AT_CENTRE " + (shadedAtCentre ? "1" : "0") + "\n" +
           SmoothFragmentSource;
}

// Reads the same attribute locations as LitVertex, so a mesh and its instances can be drawn by
// both passes without another vertex layout. Both must place a vertex in the world the same way,
// or shadows part from their casters. The instance colour is not passed on: the cut-out test of
// this pass looks at the picture's alpha alone.
const std::string DepthVertex = std::string(Inputs) + R"(
uniform mat4 uLightViewProjection;

out mediump vec2 vUv;
flat out mediump float vLayer;

void main()
{
    vUv = aUv;
    vLayer = aExtra.x;
    gl_Position = uLightViewProjection * (Model() * vec4(aPosition, 1.0));
}
)";

// Cut-out casters let light through where their picture is transparent.
const char* const DepthFragment = R"(#version 300 es
precision mediump float;
precision mediump sampler2DArray;

in mediump vec2 vUv;
flat in mediump float vLayer;

uniform int uTexMode;
uniform sampler2D uTexture;
uniform sampler2DArray uLayers;

void main()
{
    float alpha = 1.0;
    if (uTexMode == 1)
        alpha = texture(uTexture, vUv).a;
    else if (uTexMode == 2)
        alpha = texture(uLayers, vec3(vUv, vLayer)).a;
    if (alpha < 0.5)
        discard;
}
)";

// An empty main is enough, since the rasteriser writes the fragment's depth by itself, but GL ES
// still wants a fragment stage to link. DepthVertex's outputs may go unread.
const char* const SolidDepthFragment = R"(#version 300 es
precision mediump float;

void main()
{
}
)";

} // namespace gfx::sceneshader
