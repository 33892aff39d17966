#pragma once
// Lays out a serialized file from its parts: header, metadata (engine version, build
// target, object table, external references) and each object's data, aligned. Any
// format version the reader accepts can be written, in either byte order, so tools and
// tests can produce every kind of file the reader meets.

#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Runtime/Serialize/SerializedFileReader.h"

#include <cstdint>
#include <string>
#include <vector>

struct SerializedFileWriteOptions
{
    uint32_t formatVersion = SerializedFileFormat::kCurrentFormatVersion;
    std::string engineVersion = SerializedFileFormat::kEngineVersion;
    int32_t targetPlatform = SerializedFileFormat::kTargetPlatform;
    bool wideLocalIdentifiers = false;
    bool bigEndian = false;
    // Each object's data starts at a multiple of this (at least 4, so that alignment
    // inside an object is the same in the file as in memory).
    uint32_t objectAlignment = 8;
    // Written as the type tree count; this engine writes and reads no type trees.
    int32_t typeTreeCount = 0;
};

struct SerializedFileObjectData
{
    int32_t localIdentifier = 0;
    int32_t classID = 0;
    int32_t typeID = 0;
    bool destroyed = false;
    std::vector<uint8_t> data;
};

struct SerializedFileContents
{
    // In table order (the reader expects ascending local identifiers).
    std::vector<SerializedFileObjectData> objects;
    std::vector<ExternalFileRecord> externals;
};

// The whole file. Fails (false, with an error) only for options the format cannot hold.
bool EncodeSerializedFile(const SerializedFileContents& contents, const SerializedFileWriteOptions& options,
                          std::vector<uint8_t>& file);
