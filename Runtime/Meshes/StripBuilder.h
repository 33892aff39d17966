#pragma once
// The machinery behind Stripify: faces linked across shared edges (TriangleAdjacency),
// a stable radix sort that returns a permutation (RankSorter), a block list of 32-bit
// values (ChunkedIntList), and the greedy strip builder that walks the adjacency and joins
// its strips into one. One thread.

#include <cstdint>
#include <memory>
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

// A growable list of 32-bit values in a chain of blocks: the first holds 4096 bytes, each
// further one twice the capacity of the one before, and values never move once appended.
// A one-piece copy is made on demand and kept until the next request or destruction.
class ChunkedIntList
{
public:
    static constexpr uint32_t kFirstBlockBytes = 4096;

    ChunkedIntList() = default;
    ChunkedIntList(const ChunkedIntList&) = delete;
    ChunkedIntList& operator=(const ChunkedIntList&) = delete;

    void Append(uint32_t value)
    {
        if (m_Cursor == m_BlockEnd)
            StartBlock();
        *m_Cursor++ = value;
        ++m_Count;
    }
    uint32_t GetCount() const { return m_Count; }
    uint32_t GetBlockCount() const { return uint32_t(m_Blocks.size()); }
    // All values in append order, in one piece.
    const uint32_t* GetLinear();
    void Clear();

private:
    struct Block
    {
        std::unique_ptr<uint32_t[]> storage; // capacity / 4 values, written before read
        uint32_t bytesUsed = 0;        // of full blocks; the last one's is the cursor's place
        uint32_t capacity = 0;         // bytes
    };
    void StartBlock();
    uint32_t BytesUsed(size_t block) const;

    std::vector<Block> m_Blocks;
    uint32_t* m_Cursor = nullptr;
    uint32_t* m_BlockEnd = nullptr;
    std::vector<uint32_t> m_Linear;
    uint32_t m_Count = 0;
};

struct AdjacencyFace
{
    uint32_t v[3];    // A, B, C
    uint32_t link[3]; // edges (A, B), (A, C), (B, C): -1 or neighbour | (its edge number << 30)
};

// An undirected edge of a face.
struct AdjacencyEdge
{
    uint32_t lower;
    uint32_t higher;
    uint32_t face;
};

class TriangleAdjacency
{
public:
    static constexpr uint32_t kNoLink = 0xFFFFFFFFu;

    // AddFace for every face, then LinkSharedEdges; false when an edge is shared by more
    // than two faces (the adjacency is then discarded).
    bool Build(const uint32_t* indices, uint32_t faceCount);
    // Appends a face with no links and its three edges.
    void AddFace(uint32_t a, uint32_t b, uint32_t c);
    // Links the faces of every edge two faces share; frees the edges.
    bool LinkSharedEdges();
    // Links faces f and g across the edge (lower, higher); false when either lacks it.
    bool LinkFaces(uint32_t f, uint32_t g, uint32_t lower, uint32_t higher);
    const std::vector<AdjacencyFace>& Faces() const { return m_Faces; }
    uint32_t GetFaceCount() const { return uint32_t(m_Faces.size()); }
    uint32_t GetEdgeCount() const { return uint32_t(m_Edges.size()); }

    // The edge number of the undirected pair in a face, or -1.
    static int EdgeIndexInFace(const AdjacencyFace& face, uint32_t a, uint32_t b);
    // The vertex of a face not on the pair.
    static uint32_t ThirdVertex(const AdjacencyFace& face, uint32_t a, uint32_t b);
    // Whether the directed edge p -> q is (A, B), (C, A) or (B, C) of the face.
    static bool DirectedEdgeInFace(const AdjacencyFace& face, uint32_t p, uint32_t q);

private:
    std::vector<AdjacencyFace> m_Faces;
    std::vector<AdjacencyEdge> m_Edges;
};

// The builder's result: strips one after another; valid while the builder lives.
struct StripList
{
    uint32_t stripCount = 0;
    const uint32_t* lengths = nullptr;
    const uint32_t* indices = nullptr;
};

class StripBuilder
{
public:
    bool Init(const uint32_t* indices, uint32_t faceCount);
    // The strips, joined into one (stripCount 1). False before a good Init.
    bool BuildStrips(StripList& out);

private:
    uint32_t FindLongestStrip(uint32_t face);
    uint32_t WalkStrip(uint32_t face, uint32_t x, uint32_t y, uint32_t* strip, uint32_t* faces, int parity);
    void JoinStrips(StripList& out);

    TriangleAdjacency m_Adjacency;
    bool m_Ready = false;
    std::vector<uint8_t> m_Used;
    // Faces a trial walk took: stamped with the trial's number instead of copying the flags.
    std::vector<uint32_t> m_Trial;
    uint32_t m_TrialNumber = 0;
    std::vector<uint32_t> m_WorkStrip;
    std::vector<uint32_t> m_WorkFaces;
    uint32_t m_StripCount = 0;
    ChunkedIntList m_StripLengths;
    ChunkedIntList m_StripIndices;
    uint32_t m_JoinedLength = 0;
    ChunkedIntList m_JoinedIndices;
};
