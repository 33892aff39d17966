#pragma once
// Builds a blob: one contiguous byte block in which structures point to each other by
// relative offsets, so it can be copied or mapped without fix-ups (the animation
// system's constant data). A transfer kind: structures' transfer functions write their
// fields into the innermost block; every offset pointer stores the distance from its own
// first byte to its target. Can write for the other byte order and for targets with
// 8-byte pointers, and in this process's own layout of offset pointers (a pointer-size
// offset then a pointer-size slot for a cached address, left zero), which can be used in
// place. One thread; lives for one blob.

#include "Runtime/Serialize/TransferFunctions/TransferKinds.h"
#include "Runtime/Serialize/TransferFunctions/TransferTraits.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <type_traits>
#include <vector>

class BlobWrite
{
public:
    static constexpr bool kIsReading = false;
    static constexpr bool kIsWriting = true;
    static constexpr bool kIsRemapping = false;
    static constexpr int32_t kTargetRunningProgram = -2;
    static constexpr int32_t kTargetThisProcess = -3;
    // Record fields of a pointer without a target.
    static constexpr uint32_t kNoTarget = 0xFFFFF;

    // Where a written pointer lies, where its target starts and the array size before it.
    struct PointerRecord
    {
        uint32_t pointerOffset = kNoTarget;
        uint32_t targetOffset = kNoTarget;
        uint32_t sizeBeforeTarget = kNoTarget;
    };

    BlobWrite(std::vector<uint8_t>& output, uint32_t transferFlags, int32_t targetPlatform);

    uint32_t GetFlags() const { return m_Flags; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* data) { m_UserData = data; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }
    bool IsWidePointer() const { return m_WidePointer != 0; }
    bool IsSwapping() const { return m_Swap != 0; }
    void SetReduceCopy(bool reduce) { m_ReduceCopy = reduce ? 1 : 0; }
    // Whether every pointer carries 4 more bytes (the running program's layout).
    bool HasDebugPointerSlot() const { return m_TargetPlatform == kTargetRunningProgram; }
    bool IsThisProcess() const { return m_TargetPlatform == kTargetThisProcess; }
    // Bytes one offset pointer takes.
    uint32_t PointerSize() const
    {
        if (IsThisProcess())
            return uint32_t(sizeof(intptr_t) + sizeof(void*));
        return (m_WidePointer ? 8u : 4u) + (HasDebugPointerSlot() ? 4u : 0u);
    }

    // Opens a zero-filled block of size bytes at the array's end rounded up to alignment.
    void BeginBlock(uint32_t size, const void* sourceData, uint32_t alignment);
    void EndBlock();
    // Writes an offset pointer at the innermost block's position, to the array's end
    // rounded up to alignment (where the caller writes the target next), or 0.
    void WriteOffsetPtr(bool hasTarget, PointerRecord* record, uint32_t alignment);
    // With reduce-copy on: when the bytes just written for a pointer's target already
    // occur earlier in the array (at a multiple of stride), points there and drops them.
    void ReduceCopy(const PointerRecord& record, uint32_t stride);

    // size bytes of plain data as they are, at alignment in the innermost block.
    void TransferBytes(const void* data, uint32_t size, uint32_t alignment) { WriteBytes(data, size, alignment); }
    // A basic value (byte-swapped when asked), at its natural alignment in the block, or a
    // structure through its Transfer.
    template <class T>
    void Transfer(T& data, const char* name = nullptr, uint32_t metaFlags = 0);
    // An offset pointer to count elements written as a block of their own (null for none).
    template <class T>
    void TransferOffsetArray(const T* data, uint32_t count, uint32_t alignment = alignof(T));
    void Align() {}
    void SetVersion(int) {}

private:
    struct Block
    {
        uint32_t offset;
        uint32_t used;
        const void* source;
        uint32_t size;
    };
    void WriteBytes(const void* data, uint32_t size, uint32_t alignment);
    static uint32_t AlignUp(uint64_t value, uint32_t alignment);

    uint32_t m_Flags;
    void* m_UserData = nullptr;
    std::vector<uint8_t>* m_Output;
    int32_t m_TargetPlatform;
    uint8_t m_FirstBlock = 1;
    uint8_t m_ReduceCopy = 0;
    uint8_t m_WidePointer;
    uint8_t m_Swap;
    std::deque<Block> m_Blocks;
};
using BlobWriter = BlobWrite;

template <class T>
void BlobWrite::Transfer(T& data, const char*, uint32_t)
{
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
    {
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &data, sizeof(T));
        if (m_Swap)
            for (size_t i = 0; i < sizeof(T) / 2; ++i)
                std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
        WriteBytes(bytes, sizeof(T), alignof(T));
    }
    else
    {
        data.Transfer(*this);
    }
}

template <class T>
void BlobWrite::TransferOffsetArray(const T* data, uint32_t count, uint32_t alignment)
{
    PointerRecord record;
    WriteOffsetPtr(count > 0, &record, alignment);
    if (count == 0)
        return;
    BeginBlock(static_cast<uint32_t>(sizeof(T)) * count, data, alignment);
    for (uint32_t i = 0; i < count; ++i)
    {
        T copy = data[i];
        Transfer(copy);
    }
    EndBlock();
    ReduceCopy(record, alignment);
}
