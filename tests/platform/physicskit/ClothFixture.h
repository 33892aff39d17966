/*
 * Builds the grid's points and triangles, cooks them into a mesh through the SDK, and owns the
 * vectors and counters that a cloth made from that mesh reports into. Desc() joins the two: it
 * returns a description holding the mesh and pointers into this storage, which a test adjusts and
 * passes to the scene. After creation and after stepping, the test reads results straight from the
 * sheet. Because the description holds raw pointers, the sheet must not move or resize its vectors
 * while its cloth is being stepped.
 */
#pragma once
// A square cloth sheet for the kit's cloth tests and benchmark: a grid of n x n
// particles hanging in the x-y plane, cooked, with receive buffers sized for tearing.

#include <cstdint>
#include <vector>

#include "platform/physicskit/BufferStream.h"
#include "platform/physicskit/Cloth.h"
#include "platform/physicskit/ClothMesh.h"
#include "platform/physicskit/Cooking.h"
#include "platform/physicskit/PhysicsSdk.h"
#include "platform/physicskit/Scene.h"

namespace KitTest
{

struct ClothSheet
{
    // Top edge at y = top, from x = 0 to x = size; spacing size / (n - 1).
    ClothSheet(PhysicsKit::PhysicsSdk& sdk, int n, float size, float top, bool tearable = false)
    {
        // Needs n of at least 2; n * n must also fit 16-bit indices.
        const float spacing = size / float(n - 1);
        for (int row = 0; row < n; ++row)
            for (int column = 0; column < n; ++column)
            {
                positions.push_back(float(column) * spacing);
                positions.push_back(top - float(row) * spacing);
                positions.push_back(0.0f);
            }
        for (int row = 0; row + 1 < n; ++row)
            for (int column = 0; column + 1 < n; ++column)
            {
                // Particles are numbered row by row from the top, so c lies directly below a. With
                // n = 4, the first cell is a 0, b 1, c 4, d 5, and both its triangles face +z.
                const uint16_t a = uint16_t(row * n + column);
                const uint16_t b = uint16_t(a + 1);
                const uint16_t c = uint16_t(a + n);
                const uint16_t d = uint16_t(c + 1);
                indices.insert(indices.end(), {a, c, b, b, c, d});
            }
        PhysicsKit::ClothMeshDesc desc;
        desc.numVertices = uint32_t(n * n);
        desc.numTriangles = uint32_t(indices.size() / 3);
        desc.points = positions.data();
        desc.triangles = indices.data();
        desc.triangleStrideBytes = 6;
        desc.flags = PhysicsKit::kMesh16BitIndices | (tearable ? PhysicsKit::kClothMeshTearable : 0u);
        PhysicsKit::BufferStream stream;
        // The mesh stays null when cooking fails, so tests check it or the cloth made from it.
        if (PhysicsKit::CookClothMesh(desc, stream))
            mesh = sdk.CreateClothMesh(stream);
        // Tearing adds particles, so a tearable sheet gets twice the room: 200 vertices for a 10 x
        // 10 grid.
        const uint32_t factor = tearable ? 2u : 1u;
        received.resize(positions.size() * factor);
        normals.resize(positions.size() * factor);
        receivedIndices.resize(indices.size() * factor);
        parents.resize(positions.size() * factor);
    }

    PhysicsKit::ClothDesc Desc()
    {
        PhysicsKit::ClothDesc desc;
        desc.clothMesh = mesh;
        desc.thickness = 0.05f;
        desc.meshData.verticesPosBegin = received.data();
        desc.meshData.verticesNormalBegin = normals.data();
        desc.meshData.maxVertices = uint32_t(received.size() / 3);
        desc.meshData.numVerticesPtr = &vertexCount;
        desc.meshData.indicesBegin = receivedIndices.data();
        desc.meshData.maxIndices = uint32_t(receivedIndices.size());
        desc.meshData.numIndicesPtr = &indexCount;
        desc.meshData.parentIndicesBegin = parents.data();
        desc.meshData.maxParentIndices = uint32_t(parents.size());
        desc.meshData.numParentIndicesPtr = &parentCount;
        return desc;
    }

    std::vector<float> positions;
    std::vector<uint16_t> indices;
    PhysicsKit::ClothMesh* mesh = nullptr;
    std::vector<float> received;
    std::vector<float> normals;
    std::vector<uint16_t> receivedIndices;
    std::vector<uint16_t> parents;
    // The cloth writes these counts through the pointers in Desc(); they, not the vector sizes,
    // say how much of the buffers is valid.
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    uint32_t parentCount = 0;
};

} // namespace KitTest
