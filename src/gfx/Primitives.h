// The geometry of the scene's unit primitives (see the conventions in Scene.h).
#pragma once

#include "gfx/Scene.h"

#include <cstdint>
#include <vector>

namespace gfx {

struct MeshVertex {
    float Position[3];
    float Normal[3];
    float Uv[2];
};

// Triangles wound so that their front is the side their normal points to, as seen through
// a camera of the scene's left-handed frame (counter-clockwise on screen).
struct MeshData {
    std::vector<MeshVertex> Vertices;
    std::vector<std::uint16_t> Indices;
};

// Sides of the cylinder: enough that a table 9.5 units across looks round at full screen.
inline constexpr int CylinderSegments = 96;

MeshData UnitMesh(Mesh mesh);

} // namespace gfx
