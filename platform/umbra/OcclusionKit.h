#pragma once
// The occlusion kit: load, inspect, query and free baked occlusion data blocks, and bake
// them. A block names its objects (the scene's static renderers) and may carry
// visibility: a grid of cells over the scene's bounds with, per cell, the objects and the
// cells visible from somewhere in it. Loaded data is an immutable copy of the block; any
// thread may read it, loading and freeing happen on the main thread.

#include <cstddef>
#include <cstdint>
#include <vector>

struct OcclusionTome;

namespace occlusion_kit
{
constexpr uint32_t kMagic = 0x434F5A5Au; // "ZZOC"
constexpr uint32_t kFormatVersion = 1;
constexpr size_t kHeaderBytes = 12;
constexpr uint32_t kGridMagic = 0x5247525Au; // "ZRGR"
// Grids larger than this are refused (the cell-to-cell table grows with its square).
constexpr int kMaxCells = 4096;

struct Box
{
    float min[3];
    float max[3];
};

// A live data object holding a copy of the block, or null when the block is empty, has
// no valid header, or carries a visibility section that does not fit the block.
OcclusionTome* Load(const uint8_t* bytes, size_t byteCount);
// True for data of an older format, which the engine must not use.
bool IsDeprecated(const OcclusionTome* tome);
// Byte size of the data object (the serialized block); 0 for null.
size_t GetSize(const OcclusionTome* tome);
// The serialized block, GetSize bytes; null for null.
const uint8_t* GetData(const OcclusionTome* tome);
// The objects of the data and the user id of object i (-1 when out of range).
int GetObjectCount(const OcclusionTome* tome);
int32_t GetObjectUserID(const OcclusionTome* tome, int index);
// Null is ignored.
void Free(OcclusionTome* tome);

// Whether the data carries visibility; without it every query answers "visible".
bool HasVisibility(const OcclusionTome* tome);
bool GetBounds(const OcclusionTome* tome, Box& out);
// The box object i had when baked; false out of range or without visibility.
bool GetObjectBox(const OcclusionTome* tome, int index, Box& out);
// The cell holding the point, or -1 outside the baked bounds (or without visibility).
int FindCell(const OcclusionTome* tome, const float point[3]);
// Whether object i can be seen from somewhere in the cell (true without visibility data).
bool IsObjectVisibleFromCell(const OcclusionTome* tome, int cell, int index);
// Whether a box (of a moving object) can be seen from the cell: some cell it overlaps is
// visible from there; a box reaching outside the bounds always is.
bool IsBoxVisibleFromCell(const OcclusionTome* tome, int cell, const Box& box);
// Whether a shadow caster's box can shadow anything seen from the cell: the box swept
// along the light's direction by length (clamped to the baked bounds) overlaps a cell
// visible from there; a box reaching outside the bounds always can.
bool IsShadowCasterVisibleFromCell(const OcclusionTome* tome, int cell, const Box& box, const float direction[3],
                                   float length);

// Builds a block of the current format from the user ids (tools and tests).
size_t WriteBlock(const int32_t* userIDs, int count, uint8_t* out, size_t outCapacity);
// Bakes a block with visibility: the bounds split into cells (counts per axis), and for
// each cell the objects and cells visible from it, found by casting rays from sample
// points of the cell to sample points of the target against the objects' boxes (every
// object occludes). False (out empty) for bad arguments or too many cells.
bool BakeBlock(const int32_t* userIDs, const Box* objectBoxes, int count, const Box& bounds, const int cells[3],
               std::vector<uint8_t>& out);
} // namespace occlusion_kit
