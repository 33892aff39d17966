/*
 * Flattens an animator's runtime memory into one block and keeps such blocks as time-stamped
 * frames. The copy walks the tree of records through BlobWrite, gives linked records blocks of
 * their own, and then moves the finished bytes into allocator memory. The recorder stores one copy
 * per successful Record call, and Find picks the frame for a given time. Start, stop and cursor
 * are indices into the frame vector and are all -1 while nothing is recorded.
 */
#include "Runtime/Motive/Animator/AvatarPlayback.h"

#include "foundation/Logging/LogAssert.h"
#include "Runtime/Motive/Evaluation/AnimatorRuntime.h"
#include "Runtime/Motive/Evaluation/MotionOutput.h"
#include "Runtime/Motive/Evaluation/StateMachine.h"
#include "Runtime/Serialize/BlobWrite.h"

#include <cstring>
#include <vector>

namespace motive
{
namespace
{
// The record an offset pointer links to, read without touching the pointer's cached
// address (a copy of a copy then comes out byte for byte like the copy).
template <class T> const T* Target(const OffsetPtr<T>& pointer)
{
    if (pointer.IsNull())
        return nullptr;
    // Offsets count from the pointer's own address: a pointer at 0x1000 with offset 0x20 leads to
    // 0x1020. It must therefore be passed by reference, because a copy at another address would
    // lead elsewhere.
    return reinterpret_cast<const T*>(reinterpret_cast<uintptr_t>(&pointer) + uintptr_t(pointer.GetOffset()));
}

constexpr uint32_t kRecordAlign = 4;
constexpr uint32_t kVectorAlign = 16; // xform and float4 records and the blocks that hold them

template <class T> constexpr uint32_t AlignOf(uint32_t rule)
{
    // The stricter of the two wins: rule 4 for a type whose alignof is 8 gives 8.
    return rule > alignof(T) ? rule : uint32_t(alignof(T));
}

template <class T> void Put(BlobWrite& w, T value)
{
    w.Transfer(value);
}

// An offset pointer, then (when it links somewhere) its record as a block of its own,
// written by write.
template <class T, class Write> void Pointer(BlobWrite& w, const OffsetPtr<T>& pointer, uint32_t alignment, Write write)
{
    const T* record = Target(pointer);
    // The link is a field of the enclosing record, so it is written even when null; only the block
    // behind it is left out.
    w.WriteOffsetPtr(record != nullptr, nullptr, alignment);
    if (record == nullptr)
        return;
    w.BeginBlock(uint32_t(sizeof(T)), record, alignment);
    write(*record);
    w.EndBlock();
}

// A record of plain data, copied as it stands.
template <class T> void PlainPointer(BlobWrite& w, const OffsetPtr<T>& pointer, uint32_t alignment)
{
    Pointer(w, pointer, alignment, [&](const T& record) { w.TransferBytes(&record, uint32_t(sizeof(T)), alignment); });
}

// count elements of plain data behind a pointer.
template <class T> void PlainArray(BlobWrite& w, const OffsetPtr<T>& pointer, uint32_t count, uint32_t alignment)
{
    // A count of 0 and a null link end the same way, as a null pointer with no block.
    const T* data = count > 0 ? Target(pointer) : nullptr;
    w.WriteOffsetPtr(data != nullptr, nullptr, alignment);
    if (data == nullptr)
        return;
    const uint32_t bytes = uint32_t(sizeof(T)) * count;
    w.BeginBlock(bytes, data, alignment);
    w.TransferBytes(data, bytes, alignment);
    w.EndBlock();
}

template <class T> void Section(BlobWrite& w, const BlobArray<T>& section, uint32_t alignment)
{
    // Without data the count is written as 0, so the copy never announces elements it does not
    // hold.
    const uint32_t count = Target(section.m_Data) != nullptr ? section.m_Count : 0u;
    Put(w, count);
    PlainArray(w, section.m_Data, count, alignment);
}

template <class Sections> void WriteSections(BlobWrite& w, const Sections& v)
{
    // Value arrays and their masks both go through here, as they have the same six sections.
    // Position, quaternion and scale elements are placed at 16 bytes, the others at 4.
    Section(w, v.m_BoolValues, kRecordAlign);
    Section(w, v.m_IntValues, kRecordAlign);
    Section(w, v.m_FloatValues, kRecordAlign);
    Section(w, v.m_PositionValues, kVectorAlign);
    Section(w, v.m_QuaternionValues, kVectorAlign);
    Section(w, v.m_ScaleValues, kVectorAlign);
}

void WriteStateMachine(BlobWrite& w, const StateMachineMemory& m)
{
    // The writes have to follow the field order of StateMachineMemory, because the finished bytes
    // are used as that struct again. A field added to or moved in the struct must be added or
    // moved here too; the same holds for the other record writers.
    Put(w, m.m_MotionSetCount);
    PlainArray(w, m.m_MotionSetAutoWeightArray, m.m_MotionSetCount, kRecordAlign);
    Put(w, m.m_CurrentStateIndex);
    Put(w, m.m_NextStateIndex);
    Put(w, m.m_TransitionId);
    Put(w, m.m_CurrentStatePreviousTime);
    Put(w, m.m_NextStatePreviousTime);
    Put(w, m.m_CurrentStateDuration);
    Put(w, m.m_NextStateDuration);
    Put(w, m.m_ExitStateDuration);
    Put(w, m.m_TransitionTime);
    Put(w, m.m_TransitionDuration);
    Put(w, m.m_TransitionOffset);
    Put(w, m.m_InInterruptedTransition);
    Put(w, m.m_InTransition);
    Put(w, m.m_ActiveGotoState);
}

void WriteBlendingState(BlobWrite& w, const BlendingState& b)
{
    Pointer(w, b.m_DynamicValuesBlending, AlignOf<ValueArray>(kRecordAlign),
            [&](const ValueArray& v) { WriteSections(w, v); });
    Pointer(w, b.m_DynamicValuesBlendingMask, AlignOf<ValueArrayMask>(kRecordAlign),
            [&](const ValueArrayMask& v) { WriteSections(w, v); });
    PlainPointer(w, b.m_MotionBlending, kVectorAlign);
    PlainPointer(w, b.m_HumanPoseBlending, kVectorAlign);
    Put(w, b.m_BlendFactor);
}

void WriteController(BlobWrite& w, const ControllerMemory& c)
{
    Put(w, c.m_StateMachineCount);
    // The array of links to the state machines, each link followed by its machine.
    const OffsetPtr<StateMachineMemory>* machines = c.m_StateMachineCount > 0 ? Target(c.m_StateMachineMemory) : nullptr;
    const uint32_t linkAlign = AlignOf<OffsetPtr<StateMachineMemory>>(kRecordAlign);
    w.WriteOffsetPtr(machines != nullptr, nullptr, linkAlign);
    if (machines != nullptr)
    {
        w.BeginBlock(uint32_t(sizeof(OffsetPtr<StateMachineMemory>)) * c.m_StateMachineCount, machines, linkAlign);
        // The elements here are links, so each goes through Pointer and its machine gets a
        // separate block. The blending states further down lie inline in their array and are
        // written straight into its block.
        for (uint32_t i = 0; i < c.m_StateMachineCount; ++i)
            Pointer(w, machines[i], AlignOf<StateMachineMemory>(kRecordAlign),
                    [&](const StateMachineMemory& m) { WriteStateMachine(w, m); });
        w.EndBlock();
    }
    Put(w, c.m_LayerCount);
    const BlendingState* blending = c.m_LayerCount > 0 ? Target(c.m_InteruptedTransitionsBlendingStateArray) : nullptr;
    const uint32_t blendingAlign = AlignOf<BlendingState>(kRecordAlign);
    w.WriteOffsetPtr(blending != nullptr, nullptr, blendingAlign);
    if (blending != nullptr)
    {
        w.BeginBlock(uint32_t(sizeof(BlendingState)) * c.m_LayerCount, blending, blendingAlign);
        for (uint32_t i = 0; i < c.m_LayerCount; ++i)
            WriteBlendingState(w, blending[i]);
        w.EndBlock();
    }
    // The same layer count sizes both the weights and the blending states above.
    PlainArray(w, c.m_LayerWeights, c.m_LayerCount, kRecordAlign);
    Pointer(w, c.m_Values, AlignOf<ValueArray>(kRecordAlign), [&](const ValueArray& v) { WriteSections(w, v); });
}

// The root record "Base" and everything it reaches, depth first.
void WriteAvatarMemory(BlobWrite& w, const AvatarMemory& m)
{
    w.BeginBlock(uint32_t(sizeof(AvatarMemory)), &m, kVectorAlign);
    Pointer(w, m.m_ControllerMemory, AlignOf<ControllerMemory>(kRecordAlign),
            [&](const ControllerMemory& c) { WriteController(w, c); });
    w.TransferBytes(&m.m_AvatarX, uint32_t(sizeof(xform)), kVectorAlign);
    w.TransferBytes(&m.m_LeftFootX, uint32_t(sizeof(xform)), kVectorAlign);
    w.TransferBytes(&m.m_RightFootX, uint32_t(sizeof(xform)), kVectorAlign);
    w.TransferBytes(&m.m_Pivot, uint32_t(sizeof(float4)), kVectorAlign);
    Put(w, m.m_PivotWeight);
    Put(w, m.m_FirstEval);
    Put(w, m.m_SkeletonPoseOutputReady);
    w.EndBlock();
}
} // namespace

AvatarMemory* CopyAvatarMemory(const AvatarMemory& memory, memory::Allocator& allocator, size_t& size)
{
    std::vector<uint8_t> bytes;
    {
        // The inner scope ends the writer's life before the byte count is read.
        BlobWrite writer(bytes, 0, BlobWrite::kTargetThisProcess);
        WriteAvatarMemory(writer, memory);
    }
    // Set before the allocation, so size holds the needed byte count even when null is returned.
    size = bytes.size();
    auto* block = static_cast<uint8_t*>(allocator.Allocate(size, 16));
    if (block == nullptr)
        return nullptr;
    // Links are relative to their own place, so moving all bytes together keeps them valid. The
    // root record was written first, which is what allows the cast of the block's start.
    std::memcpy(block, bytes.data(), size);
    return reinterpret_cast<AvatarMemory*>(block);
}
} // namespace motive

AvatarPlayback::~AvatarPlayback()
{
    Clear();
}

void AvatarPlayback::SetFrameCapacity(int32_t capacity)
{
    // Has to come before assign, which would overwrite the snapshot pointers without freeing what
    // they lead to.
    Clear();
    m_Capacity = capacity;
    m_Frames.assign(capacity > 0 ? size_t(capacity) : 0u, Frame());
}

void AvatarPlayback::Clear()
{
    for (Frame& frame : m_Frames)
    {
        m_Allocator.Deallocate(frame.snapshot);
        frame = Frame();
    }
    // A ring keeps its emptied slots because Record writes to them by index; append mode grows the
    // vector again from nothing.
    if (m_Capacity <= 0)
        m_Frames.clear();
    m_Start = m_Stop = m_Cursor = -1;
}

void AvatarPlayback::Record(float deltaTime, const motive::AvatarMemory& memory)
{
    if (m_Capacity == -1)
    {
        ZZ_LOG_WARNING("Could not record Animator. Frame allocation has failed.");
        return;
    }
    // The first frame gets time 0. A later one lies deltaTime after the frame under the cursor, so
    // the time is read before the cursor moves.
    const float time = m_Start == -1 ? 0.0F : m_Frames[size_t(m_Cursor)].time + deltaTime;
    size_t size = 0;
    // The copy is made before the slot's old snapshot is freed, so a full ring briefly holds one
    // snapshot more than its capacity. If copying fails, the frame is still stored, with a null
    // snapshot.
    motive::AvatarMemory* snapshot = motive::CopyAvatarMemory(memory, m_Allocator, size);
    const int32_t c = Wrap(m_Cursor + 1);
    m_Cursor = c;
    // Start moves on the first record, from -1 to 0, and whenever the oldest frame is about to be
    // overwritten. With capacity 3 the fourth record gets c = 0, which equals start, so start
    // becomes 1 and stop becomes 0.
    if (c == m_Start || m_Start == -1)
        m_Start = Wrap(m_Start + 1);
    m_Stop = c;
    if (m_Capacity == 0)
        m_Frames.push_back({snapshot, time});
    else
    {
        m_Allocator.Deallocate(m_Frames[size_t(c)].snapshot);
        m_Frames[size_t(c)] = {snapshot, time};
    }
}

const motive::AvatarMemory* AvatarPlayback::Find(float time, float& frameTime)
{
    if (m_Start == -1)
        return nullptr;
    int32_t found = m_Stop;
    // Goes from the oldest frame to the newest and ends at the first one later than time; the
    // frame before it is the answer. With frames at 0, 0.5 and 1, time 0.7 gives the frame at 0.5,
    // time -1 the first and time 5 the last. This relies on frame times that do not decrease.
    for (int32_t i = m_Start, previous = -1;; previous = i, i = Wrap(i + 1))
    {
        if (m_Frames[size_t(i)].time > time)
        {
            found = previous == -1 ? i : previous;
            break;
        }
        if (i == m_Stop)
            break;
    }
    m_Cursor = found;
    frameTime = m_Frames[size_t(found)].time;
    return m_Frames[size_t(found)].snapshot;
}

float AvatarPlayback::GetCursorTime() const
{
    return m_Cursor == -1 ? -1.0F : m_Frames[size_t(m_Cursor)].time;
}

float AvatarPlayback::GetStopTime() const
{
    // Cursor and stop leave -1 in the same Record call and return to it together in Clear, so
    // testing the cursor also guards the use of m_Stop.
    return m_Cursor == -1 ? -1.0F : m_Frames[size_t(m_Stop)].time;
}
