#pragma once
// 128-bit unique identifiers, used (with GUIDToString) for unique temporary file names.

#include <cstdint>
#include <string>

struct GUID
{
    uint32_t data[4];

    bool operator==(const GUID& other) const
    {
        return data[0] == other.data[0] && data[1] == other.data[1] && data[2] == other.data[2] &&
               data[3] == other.data[3];
    }
    bool operator!=(const GUID& other) const { return !(*this == other); }
};

// A fresh random (version 4) identifier; its 16 bytes are taken as the four words as
// they lie in memory.
void CreateGUID(GUID& out);

// 32 lowercase hexadecimal characters: 8 per word in word order, and within a word the
// least significant nibble first.
std::string GUIDToString(const GUID& guid);
