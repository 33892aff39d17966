#pragma once
// Shared fixtures of the mesh tests: the object model with the base, graphics and mesh
// classes started, objects destroyed at the end of a test, serialized bytes of an object
// and a small quad mesh.

#include "Runtime/Meshes/Mesh.h"
#include "tests/support/ObjectBytes.h"
#include "tests/support/TestObjectScope.h"

#include <cstdint>
#include <vector>

class Texture2D;

// Objects made for a test, destroyed with the scope (newest first).
class TestObjects : public TestObjectScope
{
public:
    Mesh* NewMesh(const char* name = "mesh");
    // An RGBA32 texture with a CPU copy; pixel (x, y) gets the alpha alpha(x, y).
    Texture2D* MakeTexture(int width, int height, uint8_t (*alpha)(int x, int y));
};

// Four corners of the unit square in z = 0 and the triangles (0, 1, 2), (0, 2, 3).
void MakeQuad(Mesh& mesh);

uint32_t ReadU32(const std::vector<uint8_t>& bytes, size_t offset);
float ReadF32(const std::vector<uint8_t>& bytes, size_t offset);
