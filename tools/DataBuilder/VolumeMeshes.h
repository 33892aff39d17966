#pragma once
// The closed meshes the light pre-pass draws a local light's volume with: "icosahedron"
// and "icosphere" (the icosahedron split twice) enclose the unit sphere, every face at
// least 1 from the origin; "pyramid" is the unit spot cone's bounding pyramid, apex at the
// origin and the square base (-1..1, -1..1) at z = 1. Faces wind clockwise seen from
// outside in the engine's left-handed space (its front faces): each face's (b - a) x (c - a)
// points outwards.

#include <cstdint>
#include <string>
#include <vector>

struct VolumeMesh
{
    std::vector<float> positions; // x, y, z per vertex
    std::vector<uint16_t> indices; // three per triangle
};

// False for a shape name that is none of the three.
bool MakeVolumeMesh(const std::string& shape, VolumeMesh& out);
