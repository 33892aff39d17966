#pragma once
// The machinery behind Stripify: faces linked across shared edges (TriangleAdjacency),
// a stable radix sort that returns a permutation (RankSorter), and the greedy strip
// builder that walks the adjacency and joins its strips into one. One thread.

#include <cstdint>
#include <vector>

class RankSorter
{
public:
    // Indices of keys in ascending key order. Successive sorts of the same count start from
    // the previous permutation and are stable, so sorting by A, then B, then C orders by (C, B, A).
    const uint32_t* Sort(const uint32_t* keys, uint32_t count, bool isSigned);

private:
    std::vector<uint32_t> m_Ranks;
    std::vector<uint32_t> m_Ranks2;
    uint32_t m_Count = 0;
};

struct AdjacencyFace
{
    uint32_t v[3];    // A, B, C
    uint32_t link[3]; // edges (A, B), (A, C), (B, C): -1 or neighbour | (its edge number << 30)
};

class TriangleAdjacency
{
public:
    static constexpr uint32_t kNoLink = 0xFFFFFFFFu;

    // False when an edge is shared by more than two faces.
    bool Build(const uint32_t* indices, uint32_t faceCount);
    const std::vector<AdjacencyFace>& Faces() const { return m_Faces; }

    // The edge number of the undirected pair in a face, or -1.
    static int EdgeIndexInFace(const AdjacencyFace& face, uint32_t a, uint32_t b);
    // The vertex of a face not on the pair.
    static uint32_t ThirdVertex(const AdjacencyFace& face, uint32_t a, uint32_t b);
    // Whether the directed edge p -> q is (A, B), (C, A) or (B, C) of the face.
    static bool DirectedEdgeInFace(const AdjacencyFace& face, uint32_t p, uint32_t q);

private:
    std::vector<AdjacencyFace> m_Faces;
};

struct StripList
{
    std::vector<uint32_t> lengths;
    std::vector<uint32_t> indices; // strips one after another
};

class StripBuilder
{
public:
    bool Init(const uint32_t* indices, uint32_t faceCount);
    // The strips, then joined into one (lengths holds one entry). False before a good Init.
    bool BuildStrips(StripList& out);

private:
    uint32_t FindLongestStrip(uint32_t face);
    uint32_t WalkStrip(uint32_t face, uint32_t x, uint32_t y, uint32_t* strip, uint32_t* faces, int parity);
    void JoinStrips(StripList& out) const;

    TriangleAdjacency m_Adjacency;
    bool m_Ready = false;
    std::vector<uint8_t> m_Used;
    // Faces a trial walk took: stamped with the trial's number instead of copying the flags.
    std::vector<uint32_t> m_Trial;
    uint32_t m_TrialNumber = 0;
    std::vector<uint32_t> m_WorkStrip;
    std::vector<uint32_t> m_WorkFaces;
    std::vector<uint32_t> m_StripLengths;
    std::vector<uint32_t> m_StripIndices;
};
