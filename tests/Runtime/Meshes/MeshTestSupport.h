#pragma once
// Shared fixtures of the mesh tests: the object model with the base, graphics and mesh
// classes started, objects destroyed at the end of a test, serialized bytes of an object
// and a small quad mesh.

#include "Runtime/Meshes/Mesh.h"

#include <cstdint>
#include <vector>

class Texture2D;

class TestObjects
{
public:
    TestObjects() = default;
    ~TestObjects();
    TestObjects(const TestObjects&) = delete;
    TestObjects& operator=(const TestObjects&) = delete;

    Mesh* NewMesh(const char* name = "mesh");
    Object* Make(int32_t classID);
    // An RGBA32 texture with a CPU copy; pixel (x, y) gets the alpha alpha(x, y).
    Texture2D* MakeTexture(int width, int height, uint8_t (*alpha)(int x, int y));
    void Keep(Object* object);

private:
    std::vector<int32_t> m_Objects;
};

std::vector<uint8_t> WriteBytes(Object& object, uint32_t flags = 0);
void ReadBytes(Object& object, const std::vector<uint8_t>& bytes, uint32_t flags = 0);

// Four corners of the unit square in z = 0 and the triangles (0, 1, 2), (0, 2, 3).
void MakeQuad(Mesh& mesh);

uint32_t ReadU32(const std::vector<uint8_t>& bytes, size_t offset);
float ReadF32(const std::vector<uint8_t>& bytes, size_t offset);
