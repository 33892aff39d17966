#pragma once
// Values packed with a fixed number of bits each, least significant bit first across
// byte boundaries: floats quantised over their range, unsigned integers, and unit
// quaternions in 32 bits. The stored form is the record's own (see the three transfer
// proxies). Plain value; any thread.

#include <cstddef>
#include <cstdint>
#include <vector>

struct Quaternionf;

class PackedBitVector
{
public:
    uint32_t m_NumItems = 0;
    float m_Range = 0.0F;
    float m_Start = 0.0F;
    uint8_t m_BitSize = 0;
    std::vector<uint8_t> m_Data;

    // Packs chunkCount chunks of itemsPerChunk floats, the chunks chunkStride bytes apart.
    void PackFloats(const float* source, int itemsPerChunk, int chunkStride, int chunkCount, int bitSize,
                    bool adjustBitSize);
    // Writes chunkCount chunks (all when -1) starting at value startItem.
    void UnpackFloats(float* dest, int itemsPerChunk, int chunkStride, int startItem = 0, int chunkCount = -1) const;
    void PackInts(const uint32_t* values, int count);
    void PackInts(const uint16_t* values, int count);
    // Writes m_NumItems values.
    void UnpackInts(uint32_t* dest) const;
    void UnpackInts(uint16_t* dest) const;
    void PackQuats(const Quaternionf* quats, int count);
    void UnpackQuats(Quaternionf* dest) const;

    // The bytes hold every value the item count and bit size promise (data read from a
    // file must pass before it is unpacked).
    bool IsConsistent() const;
    bool IsConsistentQuats() const { return m_Data.size() >= size_t(m_NumItems) * 4; }

    uint32_t ReadBits(uint64_t bitPosition, int bitCount) const;
    void WriteBits(uint64_t bitPosition, int bitCount, uint32_t value);
};

// Transfer forms of the record, named "PackedBitVector" in type trees.
struct PackedFloatVectorTransfer
{
    PackedBitVector& v;
    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};
struct PackedIntVectorTransfer
{
    PackedBitVector& v;
    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};
struct PackedQuatVectorTransfer
{
    PackedBitVector& v;
    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};
