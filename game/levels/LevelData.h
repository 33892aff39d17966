#pragma once
// LevelData: the binary node tree of a level (little-endian; texts are UTF-8 with a 7-bit
// variable-length byte count of at most 5 bytes) with its embedded terrain-piece records and
// object descriptions, read into plain values and written back byte for byte. The reader
// checks every count, length and index against the bytes left and the level's tables, so
// outside data never reads past its end, and every pose, terrain point and the node count
// against the level limits (LevelLimits.h); on failure the result holds no nodes and names
// the byte offset where reading stopped. Plain data, no engine objects: usable from any thread.

#include "game/levels/LevelLimits.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct LevelVector2
{
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const LevelVector2&) const = default;
};

struct LevelVector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    bool operator==(const LevelVector3&) const = default;
};

// Record kinds that follow an object node's pose; any other value has nothing after it.
enum class LevelRecordKind : uint8_t
{
    None = 0,
    TerrainPiece = 1,
    Description = 2,
};

struct TerrainMeshRecord
{
    std::vector<LevelVector2> vertices;
    std::vector<int16_t> indices; // three per triangle, into vertices
    bool operator==(const TerrainMeshRecord&) const = default;
};

struct TerrainEdgeRecord
{
    int32_t textureIndex = 0; // into the reference table
    LevelVector2 scale{1.0f, 1.0f};
    bool flag = false;
    float width = 0.3f;
    bool operator==(const TerrainEdgeRecord&) const = default;
};

struct TerrainPieceRecord
{
    LevelVector2 textureOrigin;
    TerrainMeshRecord fill;
    uint32_t fillColour = 0xFFFFFFFFu; // R, G, B, A from the high byte down
    int32_t fillTextureIndex = 0;      // into the reference table
    TerrainMeshRecord outline;
    std::vector<TerrainEdgeRecord> edges;
    // PNG or JPEG; none when the image flag is not above 0 (a flagged image may hold no bytes).
    std::optional<std::vector<uint8_t>> image;
    bool collider = true;
    bool operator==(const TerrainPieceRecord&) const = default;
};

struct LevelNode
{
    bool group = false;
    std::string name;
    LevelVector3 position;
    // Object nodes only.
    int16_t prefabIndex = 0;
    LevelVector3 rotation; // Euler degrees
    LevelVector3 scale{1.0f, 1.0f, 1.0f};
    uint8_t recordKind = 0;
    TerrainPieceRecord terrain;      // recordKind 1
    std::string description;         // recordKind 2, raw bytes
    std::vector<LevelNode> children; // group nodes only
    size_t offset = 0;               // where the node starts in the data; not compared
    bool operator==(const LevelNode& other) const;
};

struct LevelData
{
    std::vector<LevelNode> roots;
    bool operator==(const LevelData&) const = default;
};

enum class LevelDataError : int32_t
{
    None = 0,
    Truncated,  // the data ends inside a field
    BadCount,   // a count or length that is negative or larger than the bytes left
    BadVarint,  // a text length longer than 5 bytes or beyond 31 bits
    BadIndex,   // prefab, reference or triangle index outside its table
    TooDeep,    // groups nested deeper than kMaxDepth
    TooLarge,   // writing: a count the format cannot hold
    OutOfRange, // a pose, a point or the node count beyond what a level can use (LevelLimits)
};

struct LevelDataResult
{
    LevelDataError error = LevelDataError::None;
    std::string message; // empty on success
    size_t offset = 0;   // byte offset where reading stopped
    LevelData data;
    bool Ok() const { return error == LevelDataError::None; }
};

// The sizes of the tables that indices in the data must fall inside.
struct LevelDataTables
{
    int32_t prefabCount = 0;
    int32_t referenceCount = 0;
};

class LevelDataFormat
{
public:
    static constexpr int32_t kMaxDepth = LevelLimits::kDepth;
    static constexpr int32_t kMaxVarintBytes = 5;

    static LevelDataResult Read(std::span<const uint8_t> bytes, const LevelDataTables& tables);
    // The level's bytes; empty with the reason in *error when a count does not fit its field.
    static std::vector<uint8_t> Write(const LevelData& data, std::string* error = nullptr);
    static const char* ErrorName(LevelDataError error);
};
