#pragma once
// CRC-32 of ISO-HDLC / IEEE 802.3 (the one of zlib and PNG): reflected polynomial
// 0xEDB88320, initial value and final XOR 0xFFFFFFFF. The table is built on first use,
// safely when two threads start at once, and is read-only afterwards.

#include <cstddef>
#include <cstdint>

// Builds the table now (start-up calls it; every other entry builds it on demand).
void InitCRC32Table();

inline uint32_t CRC32Begin() { return 0xFFFFFFFFu; }
uint32_t CRC32Update(uint32_t crc, const void* data, size_t length);
inline uint32_t CRC32End(uint32_t crc) { return ~crc; }

// Begin, update and end over one buffer.
uint32_t ComputeCRC32(const void* data, size_t length);
// The 256 entries of the reflected table, shared by every path and name hash.
const uint32_t* Crc32Table();
// The CRC-32 of a zero-ended text, kept to its low 28 bits (the key of a property name).
uint32_t ComputeCRC32Key(const char* text);
