/*
 * Appends blocks to one byte array and links them by relative distances. Values land in the
 * innermost open block at a cursor that moves forward, while new blocks are placed at the array's
 * end. For an array, the pointer is written first, then its target block is opened, filled and
 * closed, and ReduceCopy may replace that target by an earlier identical copy. Positions are kept
 * as offsets because growing the array can move its storage.
 */
#include "Runtime/Serialize/BlobWrite.h"

#include "foundation/Logging/LogAssert.h"

#include <algorithm>

namespace
{
// Target platforms whose data uses 8-byte offset pointers.
constexpr int32_t kWidePointerPlatforms[] = {19, 22, 24, 25};

uint32_t SwapWord(uint32_t value)
{
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}
} // namespace

BlobWrite::BlobWrite(std::vector<uint8_t>& output, uint32_t transferFlags, int32_t targetPlatform)
    : m_Flags(transferFlags),
      m_Output(&output),
      m_TargetPlatform(targetPlatform),
      m_WidePointer(std::find(std::begin(kWidePointerPlatforms), std::end(kWidePointerPlatforms), targetPlatform) !=
                            std::end(kWidePointerPlatforms)
                        ? 1
                        : 0),
      m_Swap((transferFlags & kSwapEndianess) != 0 ? 1 : 0)
{
}

// Rounds by division, so the alignment need not be a power of two: 13 at alignment 8 gives 20 / 8
// * 8 = 16. Alignments 0 and 1 leave the value unchanged.
uint32_t BlobWrite::AlignUp(uint64_t value, uint32_t alignment)
{
    if (alignment <= 1)
        return static_cast<uint32_t>(value);
    return static_cast<uint32_t>((value + alignment - 1) / alignment * alignment);
}

void BlobWrite::BeginBlock(uint32_t size, const void* sourceData, uint32_t alignment)
{
    const uint32_t offset = AlignUp(m_Output->size(), alignment);
    // Padding is zeroed too: with 13 bytes, alignment 8 and size 12, the block starts at 16 and
    // the array grows to 28.
    m_Output->resize(uint64_t(offset) + size, 0);
    m_Blocks.push_back(Block{offset, 0, sourceData, size});
    m_FirstBlock = 0;
}

void BlobWrite::EndBlock()
{
    ZZ_FAIL_COND(m_Blocks.empty(), "EndBlock without BeginBlock");
    m_Blocks.pop_back();
}

void BlobWrite::WriteBytes(const void* data, uint32_t size, uint32_t alignment)
{
    ZZ_FAIL_COND(m_Blocks.empty(), "Blob values are written inside a block; call BeginBlock first");
    Block& block = m_Blocks.back();
    // Alignment counts from the block's start, so the block itself must be aligned for the value
    // to be aligned in the array.
    const uint32_t position = AlignUp(block.used, alignment);
    ZZ_FAIL_COND(uint64_t(position) + size > block.size, "The value does not fit its blob block; size the block for it");
    std::memcpy(m_Output->data() + block.offset + position, data, size);
    block.used = position + size;
}

void BlobWrite::WriteOffsetPtr(bool hasTarget, PointerRecord* record, uint32_t alignment)
{
    ZZ_FAIL_COND(m_Blocks.empty(), "Blob pointers are written inside a block; call BeginBlock first");
    Block& block = m_Blocks.back();
    // The target does not exist yet. This predicts where BeginBlock will put it, so that call must
    // follow with the same alignment and nothing appended in between.
    const uint32_t target = AlignUp(m_Output->size(), alignment);
    const uint32_t size = PointerSize();
    if (IsThisProcess())
    {
        // At the pointer's natural place, as the compiler lays the record out.
        const uint32_t at = AlignUp(block.used, uint32_t(alignof(intptr_t)));
        ZZ_FAIL_COND(uint64_t(at) + size > block.size, "The pointer does not fit its blob block; size the block for it");
        const uint32_t position = block.offset + at;
        const intptr_t distance = hasTarget ? intptr_t(int64_t(target) - int64_t(position)) : 0;
        std::memcpy(m_Output->data() + position, &distance, sizeof(distance));
        if (record != nullptr)
            *record = hasTarget ? PointerRecord{position, target, static_cast<uint32_t>(m_Output->size())}
                                : PointerRecord{};
        block.used = at + size;
        return;
    }
    const uint32_t position = block.offset + block.used;
    ZZ_FAIL_COND(uint64_t(block.used) + size > block.size, "The pointer does not fit its blob block; size the block for it");

    uint32_t words[2] = {hasTarget ? static_cast<uint32_t>(int64_t(target) - int64_t(position)) : 0u, 0u};
    const uint32_t pointerWords = m_WidePointer ? 2 : 1;
    if (m_Swap)
    {
        words[0] = SwapWord(words[0]);
        words[1] = SwapWord(words[1]);
        // The swapped low word moves to the second slot, so both words together form one
        // byte-reversed 64-bit value.
        if (pointerWords == 2)
            std::swap(words[0], words[1]);
    }
    std::memcpy(m_Output->data() + position, words, pointerWords * 4u);
    // The running program's extra slot stays zero.

    if (record != nullptr)
    {
        if (hasTarget)
            *record = PointerRecord{position, target, static_cast<uint32_t>(m_Output->size())};
        else
            *record = PointerRecord{};
    }
    block.used += size;
}

void BlobWrite::ReduceCopy(const PointerRecord& record, uint32_t stride)
{
    if (!m_ReduceCopy || record.targetOffset == 0 || record.targetOffset == kNoTarget || stride == 0)
        return;
    const uint32_t targetOffset = record.targetOffset;
    // Everything from the target to the array's end is compared, nested targets included, so this
    // must run before anything else is appended.
    const size_t length = m_Output->size() - targetOffset;
    const uint8_t* bytes = m_Output->data();
    // A candidate must end at or before the target, so the two ranges never overlap: target 32,
    // length 8 and stride 4 try 0 to 24, and the lowest match wins.
    for (uint32_t candidate = 0; candidate + length <= targetOffset; candidate += stride)
    {
        if (std::memcmp(bytes + candidate, bytes + targetOffset, length) != 0)
            continue;
        if (IsThisProcess())
        {
            const intptr_t wide = intptr_t(int64_t(candidate) - int64_t(record.pointerOffset));
            std::memcpy(m_Output->data() + record.pointerOffset, &wide, sizeof(wide));
            m_Output->resize(record.sizeBeforeTarget);
            return;
        }
        uint32_t distance = static_cast<uint32_t>(int64_t(candidate) - int64_t(record.pointerOffset));
        if (m_Swap)
            distance = SwapWord(distance);
        // The distance is the low word in both layouts, swapped into the high slot when swapping wide.
        const uint32_t slot = m_Swap && m_WidePointer ? 4u : 0u;
        std::memcpy(m_Output->data() + record.pointerOffset + slot, &distance, 4);
        // Cutting back to the size before the target also drops its alignment padding.
        m_Output->resize(record.sizeBeforeTarget);
        return;
    }
}
