#pragma once
// The bit-packed form of a mesh stored at compression levels 1 to 3: positions, texture
// coordinates, normals and tangents quantised to level-dependent bit counts, indices,
// sign bits, colours, skin weights (in 31ths) and bone indices as small integers.
// Compress fills it from a mesh when the mesh is written; Decompress rebuilds a mesh
// from it when read. Main thread.

#include "Runtime/Meshes/PackedBitVector.h"

#include <string>

class Mesh;

class CompressedMesh
{
public:
    PackedBitVector m_Vertices;
    PackedBitVector m_UV;
    PackedBitVector m_BindPoses;
    PackedBitVector m_Normals;
    PackedBitVector m_Tangents;
    PackedBitVector m_Weights;
    PackedBitVector m_NormalSigns;
    PackedBitVector m_TangentSigns;
    PackedBitVector m_BoneIndices;
    PackedBitVector m_Triangles;
    PackedBitVector m_Colors;

    void Compress(Mesh& mesh, int level);
    // False, with the mesh untouched, when the vectors disagree with each other or with
    // their byte counts (problem says how).
    bool Decompress(Mesh& mesh, std::string& problem) const;
    // The checks Decompress makes first.
    bool IsConsistent(std::string& problem) const;

    static const char* GetTypeString() { return "CompressedMesh"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};
