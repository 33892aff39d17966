#pragma once
// The animator's recorder: time-stamped contiguous copies of its runtime memory (the
// avatar memory with its controller memory), appended or kept in a ring, and the frame
// in force at a time. Nothing in the engine starts recording or playback, so an
// animator's recorder stays empty. Main thread.

#include "Runtime/Motive/MotiveAllocator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace motive
{
struct AvatarMemory;

// The avatar memory and everything it reaches copied into one block from the allocator
// (alignment 16), offsets relative to their own place; size receives the byte size. Null
// when the allocator fails.
AvatarMemory* CopyAvatarMemory(const AvatarMemory& memory, memory::Allocator& allocator, size_t& size);
} // namespace motive

class AvatarPlayback
{
public:
    struct Frame
    {
        motive::AvatarMemory* snapshot = nullptr;
        float time = 0.0F;
    };

    explicit AvatarPlayback(MemoryLabel label) : m_Allocator(label) {}
    virtual ~AvatarPlayback();
    AvatarPlayback(const AvatarPlayback&) = delete;
    AvatarPlayback& operator=(const AvatarPlayback&) = delete;

    // -1 leaves recording without storage, 0 appends without bound, N > 0 keeps a ring of
    // N frames. Clears what was recorded.
    void SetFrameCapacity(int32_t capacity);
    void Record(float deltaTime, const motive::AvatarMemory& memory);
    // The frame in force at time (its time in frameTime) and the cursor moved there; null
    // when nothing was recorded.
    const motive::AvatarMemory* Find(float time, float& frameTime);
    float GetCursorTime() const;
    float GetStopTime() const;
    // Frees every snapshot; indices back to -1, a ring keeps its slots.
    void Clear();

    int32_t GetStartIndex() const { return m_Start; }
    int32_t GetStopIndex() const { return m_Stop; }
    int32_t GetCursorIndex() const { return m_Cursor; }
    const std::vector<Frame>& GetFrames() const { return m_Frames; }

private:
    int32_t Wrap(int32_t index) const { return m_Capacity > 0 ? index % m_Capacity : index; }

    std::vector<Frame> m_Frames;
    int32_t m_Capacity = -1;
    int32_t m_Start = -1;
    int32_t m_Stop = -1;
    int32_t m_Cursor = -1;
    motive::memory::MotiveAllocator m_Allocator;
};
