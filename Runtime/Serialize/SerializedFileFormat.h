#pragma once
// The names and numbers of the serialized file format that the reader, the persistent
// manager and the writer must agree on, in one place.

#include <cstdint>

namespace SerializedFileFormat
{
constexpr uint32_t kHeaderSize = 20;
// Format versions this reader accepts: 2..9 (1 and anything above 9 are refused).
constexpr uint32_t kCurrentFormatVersion = 9;
constexpr uint32_t kRefusedFormatVersion = 1;
// Versions from which a metadata field is present.
constexpr uint32_t kFirstVersionWithEngineVersion = 7;   // engine version text, wide-identifier flag
constexpr uint32_t kFirstVersionWithTargetPlatform = 8;
constexpr uint32_t kFirstVersionWithExternalGUID = 5;     // GUID and type of externals, closing text
constexpr uint32_t kFirstVersionWithExternalText = 6;     // a dropped text before each external's GUID

constexpr const char* kEngineVersion = "4.6.9f1";
constexpr int32_t kTargetPlatform = 9;

constexpr uint8_t kLittleEndian = 0;
constexpr uint8_t kBigEndian = 1;

// Class 1012 is read as 1011.
constexpr int32_t kObsoleteClassID = 1012;
constexpr int32_t kReplacementClassID = 1011;

// Option bits of a reader (the transfer flags of its reads).
constexpr uint32_t kReaderOptionAlways = 0x100;
constexpr uint32_t kReaderOptionBuiltinResources = 0x1000000;

// Cache parameters of files opened from disk and from memory.
constexpr uint32_t kFileCacheBlockSize = 7168;
constexpr uint32_t kFileCacheBlockLimit = 2;
constexpr uint32_t kMemoryBlockSize = 102400;

// Companion resource images, in the order they are looked for; the last one is streamed.
constexpr const char* kResourceImageExtensions[] = {"resG", "res", "resS"};

// Files whose objects get every hide flag and skip the engine version check.
constexpr const char* kBuiltinResourceFiles[] = {
    "library/zozez default resources",
    "library/zozez_web_old",
    "library/zozez editor resources",
};
} // namespace SerializedFileFormat
