/*
 * Stores arrays of floats, integers or quaternions as a run of small bit fields in one byte
 * vector. Each pack method sets the item count, sizes m_Data with zeros and pushes values through
 * WriteBits; the matching unpack method walks the same bit positions with ReadBits. Which fields
 * matter depends on the kind: floats need range, start and bit size, integers the bit size alone,
 * and quaternions none of these because their record is fixed at 32 bits. The unpack methods can't
 * tell which kind was packed, so the caller must pair them, and the transfer proxies at the end
 * store just the fields their kind needs.
 */
#include "Runtime/Meshes/PackedBitVector.h"

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Meshes/detail/MeshTransferHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
size_t ByteCountFor(uint32_t items, int bitSize)
{
    // Multiplies in 64 bits so that a large item count can't wrap, then rounds up to whole bytes:
    // 3 items of 5 bits are 15 bits, and (15 + 7) / 8 gives 2 bytes.
    return size_t((uint64_t(items) * uint64_t(bitSize) + 7) / 8);
}

uint32_t MaskFor(int bits)
{
    // Shifting a 32-bit value by 32 is undefined, so the full width needs its own case.
    return bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1u);
}

int BitLength(uint32_t value)
{
    // Counts the bits needed to hold the value: 5 passes 1, 2 and 4 and stops at 8, giving 3. Zero
    // gives 0, which PackInts uses to store an all-zero array without data.
    int bits = 0;
    while (bits < 32 && value >= (uint64_t(1) << bits))
        ++bits;
    return bits;
}

// Quaternion components other than the largest: 9 bits for the one that follows it
// cyclically, 10 for the others.
int QuatComponentBits(int component, int largest)
{
    // With the 3-bit selector this fills a record exactly: 3 + 9 + 10 + 10 = 32. Pack and unpack
    // must both use this rule, or the fields after the first mismatch shift.
    return component == (largest + 1) % 4 ? 9 : 10;
}
} // namespace

uint32_t PackedBitVector::ReadBits(uint64_t bitPosition, int bitCount) const
{
    uint32_t value = 0;
    for (int i = 0; i < bitCount; ++i)
    {
        const uint64_t bit = bitPosition + uint64_t(i);
        const size_t byte = size_t(bit >> 3);
        // Bits past the end of the data read as zero, so a short buffer yields low values instead
        // of an access outside the vector.
        if (byte >= m_Data.size())
            break;
        value |= uint32_t((m_Data[byte] >> (bit & 7)) & 1u) << i;
    }
    return value;
}

void PackedBitVector::WriteBits(uint64_t bitPosition, int bitCount, uint32_t value)
{
    for (int i = 0; i < bitCount; ++i)
    {
        const uint64_t bit = bitPosition + uint64_t(i);
        const size_t byte = size_t(bit >> 3);
        if (byte >= m_Data.size())
            break;
        // Bits are set but never cleared, so the target must hold zeros first; the pack methods
        // ensure this with m_Data.assign.
        if ((value >> i) & 1u)
            m_Data[byte] = uint8_t(m_Data[byte] | (1u << (bit & 7)));
    }
}

bool PackedBitVector::IsConsistent() const
{
    // The width is limited to 32 because a value is read into one uint32_t.
    return m_BitSize <= 32 && m_Data.size() >= ByteCountFor(m_NumItems, m_BitSize);
}

void PackedBitVector::PackFloats(const float* source, int itemsPerChunk, int chunkStride, int chunkCount, int bitSize,
                                 bool adjustBitSize)
{
    const uint8_t* base = reinterpret_cast<const uint8_t*>(source);
    auto valueAt = [&](int chunk, int item)
    {
        float value;
        // The stride counts bytes and need not keep floats aligned, so the value is copied out
        // instead of read through a float pointer.
        std::memcpy(&value, base + size_t(chunk) * size_t(chunkStride) + size_t(item) * 4, 4);
        return value;
    };
    float minValue = std::numeric_limits<float>::infinity();
    float maxValue = -std::numeric_limits<float>::infinity();
    for (int c = 0; c < chunkCount; ++c)
        for (int i = 0; i < itemsPerChunk; ++i)
        {
            const float v = valueAt(c, i);
            minValue = std::min(minValue, v);
            maxValue = std::max(maxValue, v);
        }
    m_Range = maxValue - minValue;
    m_Start = minValue;
    // Without any values the infinities above would remain as range and start; both become zero
    // instead.
    if (chunkCount <= 0 || itemsPerChunk <= 0)
        m_Range = m_Start = 0.0F;
    // Widens or narrows the field with the range, so that the step between stored values stays of
    // similar size. With 10 bits asked for, a range of 5 adds ceil(2.32) = 3 and gives 13 bits; a
    // range of 0.25 adds -2 and gives 8.
    if (adjustBitSize && m_Range > 0.0F)
        bitSize += int(std::ceil(std::log2(m_Range)));
    bitSize = std::clamp(bitSize, 0, 32);
    m_BitSize = uint8_t(bitSize);
    m_NumItems = uint32_t(std::max(itemsPerChunk, 0) * std::max(chunkCount, 0));
    m_Data.assign(ByteCountFor(m_NumItems, bitSize), 0);
    // With zero bits m_Start alone is kept, and UnpackFloats returns it for every item.
    if (bitSize == 0)
        return;

    const float inverse = 1.0F / m_Range;
    const float scale = float(double(MaskFor(bitSize)));
    uint64_t position = 0;
    for (int c = 0; c < chunkCount; ++c)
        for (int i = 0; i < itemsPerChunk; ++i, position += uint64_t(bitSize))
        {
            uint32_t q = 0;
            if (m_Range > 0.0F)
            {
                float t = inverse * (valueAt(c, i) - m_Start);
                if (!(t >= 0.0F)) // also catches NaN
                    t = 0.0F;
                t = std::min(t, 1.0F);
                // Rounds down, so an unpacked value tends to lie slightly low. With 8 bits, start
                // 0 and range 10, the value 5 becomes floor(127.5) = 127 and unpacks as 127 /
                // 25.5, about 4.98.
                const double scaled = std::floor(double(scale * t));
                // At 32 bits the float scale rounds up to 4294967296, which doesn't fit a
                // uint32_t; the top value is therefore chosen without a conversion.
                q = scaled >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(scaled);
            }
            WriteBits(position, bitSize, q & MaskFor(bitSize));
        }
}

void PackedBitVector::UnpackFloats(float* dest, int itemsPerChunk, int chunkStride, int startItem, int chunkCount) const
{
    if (itemsPerChunk <= 0)
        return;
    // Whole chunks are counted: 7 items in chunks of 3 give 2 chunks, and the last item is not
    // written.
    if (chunkCount < 0)
        chunkCount = int(m_NumItems / uint32_t(itemsPerChunk));
    const int bitSize = std::min<int>(m_BitSize, 32);
    const float inverse = 1.0F / m_Range;
    const float scale = float(double(MaskFor(bitSize)));
    const float divisor = inverse * scale;
    uint8_t* base = reinterpret_cast<uint8_t*>(dest);
    uint64_t position = uint64_t(std::max(startItem, 0)) * uint64_t(bitSize);
    for (int c = 0; c < chunkCount; ++c)
        for (int i = 0; i < itemsPerChunk; ++i, position += uint64_t(bitSize))
        {
            float value = m_Start;
            // Zero bits or range: every value is the start (no division by zero).
            if (bitSize != 0 && m_Range != 0.0F)
                value = float(ReadBits(position, bitSize)) / divisor + m_Start;
            std::memcpy(base + size_t(c) * size_t(chunkStride) + size_t(i) * 4, &value, 4);
        }
}

void PackedBitVector::PackInts(const uint32_t* values, int count)
{
    uint32_t largest = 0;
    for (int i = 0; i < count; ++i)
        largest = std::max(largest, values[i]);
    // The largest value fixes the width for all items; a maximum of 1000 needs 10 bits.
    const int bitSize = BitLength(largest);
    m_NumItems = uint32_t(std::max(count, 0));
    m_BitSize = uint8_t(bitSize);
    m_Range = m_Start = 0.0F;
    m_Data.assign(ByteCountFor(m_NumItems, bitSize), 0);
    for (int i = 0; i < count; ++i)
        WriteBits(uint64_t(i) * uint64_t(bitSize), bitSize, values[i]);
}

void PackedBitVector::PackInts(const uint16_t* values, int count)
{
    std::vector<uint32_t> wide(values, values + std::max(count, 0));
    PackInts(wide.data(), count);
}

void PackedBitVector::UnpackInts(uint32_t* dest) const
{
    const int bitSize = std::min<int>(m_BitSize, 32);
    for (uint32_t i = 0; i < m_NumItems; ++i)
        dest[i] = bitSize == 0 ? 0 : ReadBits(uint64_t(i) * uint64_t(bitSize), bitSize) & MaskFor(bitSize);
}

void PackedBitVector::UnpackInts(uint16_t* dest) const
{
    const int bitSize = std::min<int>(m_BitSize, 32);
    for (uint32_t i = 0; i < m_NumItems; ++i)
        dest[i] = uint16_t(bitSize == 0 ? 0 : ReadBits(uint64_t(i) * uint64_t(bitSize), bitSize) & MaskFor(bitSize));
}

void PackedBitVector::PackQuats(const Quaternionf* quats, int count)
{
    m_NumItems = uint32_t(std::max(count, 0));
    // Four zeroed bytes per quaternion. m_BitSize is left alone here, which is why
    // IsConsistentQuats checks the size without it.
    m_Data.assign(size_t(m_NumItems) * 4, 0);
    uint64_t position = 0;
    for (int q = 0; q < count; ++q)
    {
        const float components[4] = {quats[q].x, quats[q].y, quats[q].z, quats[q].w};
        int largest = 0;
        // The strict comparison keeps the first component on a tie.
        for (int k = 1; k < 4; ++k)
            if (std::fabs(components[k]) > std::fabs(components[largest]))
                largest = k;
        // The low two bits name the dropped component and bit 2 holds its sign: a largest w of
        // -0.9 gives 3 + 4 = 7. The component itself can be rebuilt from the unit length, so it
        // isn't stored.
        const uint32_t selector = uint32_t(largest) + (components[largest] < 0.0F ? 4u : 0u);
        WriteBits(position, 3, selector);
        position += 3;
        for (int k = 0; k < 4; ++k)
        {
            if (k == largest)
                continue;
            const int bits = QuatComponentBits(k, largest);
            // Maps -1..1 to 0..1 before scaling. A 10-bit zero becomes 511 (from 511.5) and
            // unpacks as 511 / 511.5 - 1, about -0.001. The clamp absorbs components slightly
            // outside the unit range.
            const float t = std::clamp((components[k] + 1.0F) * 0.5F, 0.0F, 1.0F);
            const uint32_t value = uint32_t(t * float(MaskFor(bits)));
            WriteBits(position, bits, value & MaskFor(bits));
            position += uint64_t(bits);
        }
    }
}

void PackedBitVector::UnpackQuats(Quaternionf* dest) const
{
    uint64_t position = 0;
    for (uint32_t q = 0; q < m_NumItems; ++q)
    {
        const uint32_t selector = ReadBits(position, 3);
        position += 3;
        const int largest = int(selector & 3u);
        float components[4] = {0, 0, 0, 0};
        float sum = 0.0F;
        for (int k = 0; k < 4; ++k)
        {
            if (k == largest)
                continue;
            const int bits = QuatComponentBits(k, largest);
            const uint32_t value = ReadBits(position, bits);
            position += uint64_t(bits);
            components[k] = float(double(value) / (double(MaskFor(bits)) * 0.5) - 1.0);
            sum += components[k] * components[k];
        }
        // A damaged record can store components whose squares sum above 1: clamp rather than make a NaN.
        components[largest] = std::sqrt(std::max(0.0F, 1.0F - sum));
        // The square root is never negative, so the sign comes back from the selector.
        if ((selector & 4u) != 0)
            components[largest] = -components[largest];
        dest[q].x = components[0];
        dest[q].y = components[1];
        dest[q].z = components[2];
        dest[q].w = components[3];
    }
}

template <class TransferFunction> void PackedFloatVectorTransfer::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the stored layout and must not change. The single byte of
    // m_BitSize is followed by Align so that the next field starts on a boundary.
    transfer.Transfer(v.m_NumItems, "m_NumItems");
    transfer.Transfer(v.m_Range, "m_Range");
    transfer.Transfer(v.m_Start, "m_Start");
    mesh_transfer::TransferAlignedBytes(transfer, v.m_Data, "m_Data", 0);
    transfer.Transfer(v.m_BitSize, "m_BitSize");
    transfer.Align();
}

template <class TransferFunction> void PackedIntVectorTransfer::Transfer(TransferFunction& transfer)
{
    // Range and start aren't part of the integer form; reading leaves them as they were.
    transfer.Transfer(v.m_NumItems, "m_NumItems");
    mesh_transfer::TransferAlignedBytes(transfer, v.m_Data, "m_Data", 0);
    transfer.Transfer(v.m_BitSize, "m_BitSize");
    transfer.Align();
}

template <class TransferFunction> void PackedQuatVectorTransfer::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(v.m_NumItems, "m_NumItems");
    mesh_transfer::TransferAlignedBytes(transfer, v.m_Data, "m_Data", 0);
}

// The Transfer bodies live in this source file, so they are instantiated here for the four
// transfer types; another transfer type needs a line of its own.
#define ZZ_INSTANTIATE_PACKED(Type)                                                                                    \
    template void Type::Transfer(StreamedBinaryRead&);                                                                 \
    template void Type::Transfer(StreamedBinaryWrite&);                                                                \
    template void Type::Transfer(RemapPPtrTransfer&);                                                                  \
    template void Type::Transfer(TypeTreeGenerator&);
ZZ_INSTANTIATE_PACKED(PackedFloatVectorTransfer)
ZZ_INSTANTIATE_PACKED(PackedIntVectorTransfer)
ZZ_INSTANTIATE_PACKED(PackedQuatVectorTransfer)
#undef ZZ_INSTANTIATE_PACKED
