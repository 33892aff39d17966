#pragma once
// General-purpose hashes. Blocks are read as little-endian words, so results are the
// same on every host.

#include <cstddef>
#include <cstdint>

// MurmurHash2A: the incremental variant of MurmurHash2 (multiplier 0x5bd1e995, shift 24)
// that mixes in the tail and then the length with the block step.
uint32_t ComputeMurmurHash2(const void* data, size_t length, uint32_t seed);

// MurmurHash64A (multiplier 0xc6a4a7935bd1e995, shift 47).
uint64_t ComputeMurmurHash64A(const void* data, size_t length, uint64_t seed);
