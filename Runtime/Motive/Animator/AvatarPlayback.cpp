#include "Runtime/Motive/Animator/AvatarPlayback.h"

#include "foundation/Logging/LogAssert.h"
#include "Runtime/Motive/Evaluation/AnimatorRuntime.h"

#include <cstring>

namespace motive
{
namespace
{
// Lays records out in one block: a measuring pass sizes it, a writing pass copies each
// record to its place and links the copies.
class Packer
{
public:
    explicit Packer(uint8_t* base) : m_Base(base) {}
    size_t Size() const { return m_Offset; }

    template <class T> T* Place(const T* source, uint32_t count, size_t alignment)
    {
        if (source == nullptr || count == 0)
            return nullptr;
        m_Offset = (m_Offset + alignment - 1) & ~(alignment - 1);
        T* target = m_Base != nullptr ? reinterpret_cast<T*>(m_Base + m_Offset) : nullptr;
        if (target != nullptr)
            std::memcpy(static_cast<void*>(target), static_cast<const void*>(source), sizeof(T) * count);
        m_Offset += sizeof(T) * count;
        return target;
    }

    template <class T> void Link(OffsetPtr<T>* field, T* target)
    {
        if (field != nullptr)
            field->Set(target);
    }

    template <class T> void Array(BlobArray<T>* target, const BlobArray<T>& source, size_t alignment)
    {
        T* data = Place(source.m_Data.Get(), source.m_Count, alignment);
        if (target != nullptr)
        {
            target->m_Data.Set(data);
            target->m_Count = data != nullptr ? source.m_Count : 0u;
        }
    }

    template <class Sections> void Sections6(Sections* target, const Sections& source)
    {
        Array(target ? &target->m_BoolValues : nullptr, source.m_BoolValues, 4);
        Array(target ? &target->m_IntValues : nullptr, source.m_IntValues, 4);
        Array(target ? &target->m_FloatValues : nullptr, source.m_FloatValues, 4);
        Array(target ? &target->m_PositionValues : nullptr, source.m_PositionValues, 16);
        Array(target ? &target->m_QuaternionValues : nullptr, source.m_QuaternionValues, 16);
        Array(target ? &target->m_ScaleValues : nullptr, source.m_ScaleValues, 16);
    }

    template <class T> T* Record(OffsetPtr<T>* field, const OffsetPtr<T>& source, size_t alignment)
    {
        T* target = Place(source.Get(), 1, alignment);
        Link(field, target);
        return target;
    }

private:
    uint8_t* m_Base;
    size_t m_Offset = 0;
};

void PackAvatarMemory(Packer& p, const AvatarMemory& source)
{
    AvatarMemory* memory = p.Place(&source, 1, 16);
    const ControllerMemory* controller = source.m_ControllerMemory.Get();
    if (controller == nullptr)
    {
        if (memory != nullptr)
            memory->m_ControllerMemory.Set(nullptr);
        return;
    }
    ControllerMemory* cm = p.Record(memory ? &memory->m_ControllerMemory : nullptr, source.m_ControllerMemory, 16);
    // State machine memories behind an array of links.
    const OffsetPtr<StateMachineMemory>* machines = controller->m_StateMachineMemory.Get();
    OffsetPtr<StateMachineMemory>* links = p.Place(machines, controller->m_StateMachineCount, 4);
    p.Link(cm ? &cm->m_StateMachineMemory : nullptr, links);
    for (uint32_t i = 0; machines != nullptr && i < controller->m_StateMachineCount; ++i)
    {
        const StateMachineMemory* sm = machines[i].Get();
        StateMachineMemory* copy = p.Place(sm, sm != nullptr ? 1u : 0u, 4);
        p.Link(links ? &links[i] : nullptr, copy);
        if (sm != nullptr)
            p.Link(copy ? &copy->m_MotionSetAutoWeightArray : nullptr,
                   p.Place(sm->m_MotionSetAutoWeightArray.Get(), sm->m_MotionSetCount, 4));
    }
    const BlendingState* blending = controller->m_InteruptedTransitionsBlendingStateArray.Get();
    BlendingState* blendingCopy = p.Place(blending, controller->m_LayerCount, 16);
    p.Link(cm ? &cm->m_InteruptedTransitionsBlendingStateArray : nullptr, blendingCopy);
    for (uint32_t i = 0; blending != nullptr && i < controller->m_LayerCount; ++i)
    {
        BlendingState* b = blendingCopy ? &blendingCopy[i] : nullptr;
        if (ValueArray* v = p.Record(b ? &b->m_DynamicValuesBlending : nullptr, blending[i].m_DynamicValuesBlending, 16))
            p.Sections6(v, *blending[i].m_DynamicValuesBlending);
        else if (!blending[i].m_DynamicValuesBlending.IsNull())
            p.Sections6<ValueArray>(nullptr, *blending[i].m_DynamicValuesBlending);
        if (ValueArrayMask* m =
                p.Record(b ? &b->m_DynamicValuesBlendingMask : nullptr, blending[i].m_DynamicValuesBlendingMask, 16))
            p.Sections6(m, *blending[i].m_DynamicValuesBlendingMask);
        else if (!blending[i].m_DynamicValuesBlendingMask.IsNull())
            p.Sections6<ValueArrayMask>(nullptr, *blending[i].m_DynamicValuesBlendingMask);
        p.Record(b ? &b->m_MotionBlending : nullptr, blending[i].m_MotionBlending, 16);
        p.Record(b ? &b->m_HumanPoseBlending : nullptr, blending[i].m_HumanPoseBlending, 16);
    }
    p.Link(cm ? &cm->m_LayerWeights : nullptr, p.Place(controller->m_LayerWeights.Get(), controller->m_LayerCount, 4));
    if (ValueArray* values = p.Record(cm ? &cm->m_Values : nullptr, controller->m_Values, 16))
        p.Sections6(values, *controller->m_Values);
    else if (!controller->m_Values.IsNull())
        p.Sections6<ValueArray>(nullptr, *controller->m_Values);
}
} // namespace

AvatarMemory* CopyAvatarMemory(const AvatarMemory& memory, memory::Allocator& allocator, size_t& size)
{
    Packer measure(nullptr);
    PackAvatarMemory(measure, memory);
    size = measure.Size();
    uint8_t* block = static_cast<uint8_t*>(allocator.Allocate(size, 16));
    if (block == nullptr)
        return nullptr;
    std::memset(block, 0, size);
    Packer write(block);
    PackAvatarMemory(write, memory);
    return reinterpret_cast<AvatarMemory*>(block);
}
} // namespace motive

AvatarPlayback::~AvatarPlayback()
{
    Clear();
}

void AvatarPlayback::SetFrameCapacity(int32_t capacity)
{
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
    const float time = m_Start == -1 ? 0.0F : m_Frames[size_t(m_Cursor)].time + deltaTime;
    size_t size = 0;
    motive::AvatarMemory* snapshot = motive::CopyAvatarMemory(memory, m_Allocator, size);
    const int32_t c = Wrap(m_Cursor + 1);
    m_Cursor = c;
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
    return m_Cursor == -1 ? -1.0F : m_Frames[size_t(m_Stop)].time;
}
