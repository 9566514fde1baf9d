/*
 * Builds the vertices and indices of a quad, a cube and a cylinder on the CPU. Each shape function
 * feeds corners to a Builder, which settles every triangle's winding from a vertex normal, so the
 * shapes may list a face's corners either way round. Vertices are shared only where position,
 * normal and texture coordinates agree, which keeps the cube's edges and the cylinder's rims
 * sharp. Taking the data out ends a Builder's use.
 */
#include "gfx/Primitives.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <cmath>
#include <utility>

namespace gfx {

namespace {

class Builder {
  public:
    std::uint16_t Add(glm::vec3 p, glm::vec3 n, glm::vec2 uv)
    {
        data.Vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}});
        // Indices have 16 bits, so a mesh may hold at most 65536 vertices; with 96 sides the
        // cylinder takes 580.
        return static_cast<std::uint16_t>(data.Vertices.size() - 1);
    }

    // A triangle facing the way its vertices' normals point. In a left-handed frame a
    // triangle is counter-clockwise seen from its front exactly when the right-handed
    // cross product of its edges points away from the viewer, so flip it when it does not.
    void Triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c)
    {
        glm::vec3 pa = At(a), pb = At(b), pc = At(c);
        // Only the first vertex's normal is consulted, so all three must lie on the same side of
        // the triangle.
        const float* n = data.Vertices[a].Normal;
        glm::vec3 normal{n[0], n[1], n[2]};
        // For the quad's first triangle the cross product is (0, 0, 1) and the normal (0, 0, -1):
        // the dot product is -1 and the order stays.
        if (glm::dot(glm::cross(pb - pa, pc - pa), normal) > 0)
            std::swap(b, c);
        data.Indices.insert(data.Indices.end(), {a, b, c});
    }

    // Corners in order around the face.
    void Face(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d)
    {
        // Both triangles share the diagonal a-c.
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    MeshData Take() { return std::move(data); }

  private:
    glm::vec3 At(std::uint16_t i) const
    {
        const float* p = data.Vertices[i].Position;
        return {p[0], p[1], p[2]};
    }

    MeshData data;
};

MeshData Quad()
{
    Builder b;
    const glm::vec3 n{0, 0, -1};
    auto v0 = b.Add({-0.5f, -0.5f, 0}, n, {0, 0});
    auto v1 = b.Add({0.5f, -0.5f, 0}, n, {1, 0});
    auto v2 = b.Add({0.5f, 0.5f, 0}, n, {1, 1});
    auto v3 = b.Add({-0.5f, 0.5f, 0}, n, {0, 1});
    b.Face(v0, v1, v2, v3);
    return b.Take();
}

MeshData Cube()
{
    Builder b;
    for (int axis = 0; axis < 3; ++axis) {
        // u and v do not change with the sign, so of two opposite faces the positive one gets
        // flipped in Triangle.
        for (float sign : {-1.0f, 1.0f}) {
            glm::vec3 n(0);
            n[axis] = sign;
            glm::vec3 u(0), v(0);
            u[(axis + 1) % 3] = 1;
            v[(axis + 2) % 3] = 1;
            glm::vec3 centre = n * 0.5f;
            auto c0 = b.Add(centre - 0.5f * u - 0.5f * v, n, {0, 0});
            auto c1 = b.Add(centre + 0.5f * u - 0.5f * v, n, {1, 0});
            auto c2 = b.Add(centre + 0.5f * u + 0.5f * v, n, {1, 1});
            auto c3 = b.Add(centre - 0.5f * u + 0.5f * v, n, {0, 1});
            b.Face(c0, c1, c2, c3);
        }
    }
    return b.Take();
}

MeshData Cylinder()
{
    Builder b;
    const int n = CylinderSegments;
    auto ring = [&](int i) {
        float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(n);
        return glm::vec2(std::cos(a), std::sin(a));
    };
    // The side: smooth normals, the seam's vertices doubled for the texture coordinates.
    for (int i = 0; i < n; ++i) {
        glm::vec2 p = ring(i), q = ring(i + 1);
        float u0 = static_cast<float>(i) / n, u1 = static_cast<float>(i + 1) / n;
        auto a = b.Add({0.5f * p.x, -1, 0.5f * p.y}, {p.x, 0, p.y}, {u0, 0});
        auto c = b.Add({0.5f * q.x, -1, 0.5f * q.y}, {q.x, 0, q.y}, {u1, 0});
        auto d = b.Add({0.5f * q.x, 1, 0.5f * q.y}, {q.x, 0, q.y}, {u1, 1});
        auto e = b.Add({0.5f * p.x, 1, 0.5f * p.y}, {p.x, 0, p.y}, {u0, 1});
        b.Face(a, c, d, e);
    }
    // The caps: fans around their centres.
    for (float y : {-1.0f, 1.0f}) {
        glm::vec3 normal{0, y, 0};
        auto centre = b.Add({0, y, 0}, normal, {0.5f, 0.5f});
        std::uint16_t previous = 0;
        for (int i = 0; i <= n; ++i) {
            // The wrap puts the closing rim vertex exactly on the first, so 97 rim vertices make
            // 96 triangles.
            glm::vec2 p = ring(i % n);
            auto v =
                b.Add({0.5f * p.x, y, 0.5f * p.y}, normal, {0.5f + 0.5f * p.x, 0.5f + 0.5f * p.y});
            if (i > 0)
                b.Triangle(centre, previous, v);
            previous = v;
        }
    }
    return b.Take();
}

} // namespace

MeshData UnitMesh(Mesh mesh)
{
    switch (mesh) {
    case Mesh::Cylinder:
        return Cylinder();
    case Mesh::Cube:
        return Cube();
    case Mesh::Quad:
        return Quad();
    case Mesh::None:
        break;
    }
    // Mesh::None ends here as empty lists.
    return {};
}

} // namespace gfx
