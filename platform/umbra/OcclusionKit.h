#pragma once
// The occlusion kit: load, inspect and free baked occlusion data blocks. Loaded data is
// an immutable copy of the block; any thread may read it, loading and freeing happen on
// the main thread.

#include <cstddef>
#include <cstdint>

struct OcclusionTome;

namespace occlusion_kit
{
constexpr uint32_t kMagic = 0x434F5A5Au; // "ZZOC"
constexpr uint32_t kFormatVersion = 1;
constexpr size_t kHeaderBytes = 12;

// A live data object holding a copy of the block, or null when the block is empty or
// has no valid header.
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
// Whether object i may be visible; this kit never occludes.
bool IsObjectVisible(const OcclusionTome* tome, int index);
// Null is ignored.
void Free(OcclusionTome* tome);

// Builds a block of the current format from the user ids (tools and tests).
size_t WriteBlock(const int32_t* userIDs, int count, uint8_t* out, size_t outCapacity);
} // namespace occlusion_kit
