#pragma once
// Transfer of constant-blob records: the one way every record is described, read,
// written and remapped. The transfer's user data is the allocator that missing records
// come from. Included by .cpp files of the animation libraries only.

#include "Runtime/Serialize/TransferFunctions/TransferKinds.h"
#include "Runtime/Motive/MotiveAllocator.h"
#include "Runtime/Motive/OffsetPtr.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

namespace motive::blob
{
// Arrays whose stored count was negative or larger than the bytes left, on this thread;
// a blob owner clears it before reading and refuses the blob when it grew.
inline thread_local uint32_t t_BadCountReads = 0;

inline bool CountFits(int32_t count, bool fits)
{
    if (count < 0 || (count > 0 && !fits))
    {
        ++t_BadCountReads;
        return false;
    }
    return count > 0;
}

template <class TransferFunction>
memory::Allocator* GetAllocator(TransferFunction& transfer)
{
    return static_cast<memory::Allocator*>(transfer.GetUserData());
}

template <class T>
T* NewRecord(memory::Allocator* allocator, size_t alignment = alignof(T) < 4 ? 4 : alignof(T))
{
    if (allocator == nullptr)
        return nullptr;
    void* memory = allocator->Allocate(sizeof(T), alignment);
    return memory != nullptr ? new (memory) T() : nullptr;
}

// Reads or writes a record; scalars go through the transfer as values.
template <class TransferFunction, class T>
void TransferElement(TransferFunction& transfer, T& value)
{
    if constexpr (std::is_arithmetic_v<T>)
        transfer.Transfer(value, "data");
    else
        value.Transfer(transfer);
}

// A single OffsetPtr field: a missing target is made with its defaults (when writing too),
// then transferred in place. Without memory the stream is still consumed into a stand-in.
template <class TransferFunction, class T>
void TransferOffsetPtr(TransferFunction& transfer, OffsetPtr<T>& field, const char* name)
{
    if constexpr (TransferFunction::kIsRemapping)
        return;
    else if constexpr (!TransferFunction::kIsReading && !TransferFunction::kIsWriting)
    {
        transfer.BeginTransfer(name, "OffsetPtr", nullptr, 0);
        T standIn{};
        transfer.Transfer(standIn, "data");
        transfer.EndTransfer();
    }
    else
    {
        if (field.IsNull())
            field.Set(NewRecord<T>(GetAllocator(transfer)));
        if (T* target = field.Get())
            target->Transfer(transfer);
        else
        {
            T standIn{};
            standIn.Transfer(transfer);
        }
    }
}

// An array stored out of line in a resource image: the stream holds its count and an
// offset, and the blob array keeps what it held. True when the reader stood on one.
template <class Reader> bool SkipResourceImageEntry(Reader& reader)
{
    if (reader.GetActiveResourceImage() == nullptr)
        return false;
    uint32_t offset = 0;
    reader.ReadValue(offset);
    reader.ClearActiveResourceImage();
    return true;
}

// The start of reading a blob array: its count, then either a resource-image entry (the
// array keeps what it held) or an emptied array. The count when its elements follow in the
// stream (minStreamBytes each, within the bytes left), else -1.
template <class Reader, class Array> int32_t BeginBlobArrayRead(Reader& reader, Array& array, size_t minStreamBytes)
{
    int32_t count = 0;
    reader.ReadValue(count);
    if (SkipResourceImageEntry(reader))
        return -1;
    array.m_Count = 0;
    array.m_Data.Set(nullptr);
    if (!CountFits(count, count > 0 && reader.CanRead(uint64_t(count) * minStreamBytes)))
        return -1;
    return count;
}

// A blob array: a signed count, then the elements. Reading gives the array fresh storage;
// a count the remaining bytes cannot hold (minStreamBytes each) or a failed allocation
// leaves it empty.
template <class TransferFunction, class T>
void TransferBlobArray(TransferFunction& transfer, BlobArray<T>& array, const char* name, size_t minStreamBytes = 4)
{
    if constexpr (TransferFunction::kIsRemapping)
        return;
    else if constexpr (TransferFunction::kIsReading)
    {
        const int32_t count = BeginBlobArrayRead(transfer.GetCachedReader(), array, minStreamBytes);
        if (count < 0)
            return;
        const size_t alignment = alignof(T) > 4 ? alignof(T) : 4;
        memory::Allocator* allocator = GetAllocator(transfer);
        void* memory = allocator != nullptr ? allocator->Allocate(sizeof(T) * size_t(count), alignment) : nullptr;
        T* elements = static_cast<T*>(memory);
        for (int32_t i = 0; i < count; ++i)
        {
            if (elements != nullptr)
                TransferElement(transfer, *new (elements + i) T());
            else
            {
                T standIn{};
                TransferElement(transfer, standIn);
            }
        }
        if (elements != nullptr)
        {
            array.m_Data.Set(elements);
            array.m_Count = array.m_Data.IsNull() ? 0u : uint32_t(count);
        }
    }
    else if constexpr (TransferFunction::kIsWriting)
    {
        int32_t count = int32_t(array.m_Count);
        transfer.Transfer(count, "size");
        T* elements = array.m_Data.Get();
        for (uint32_t i = 0; elements != nullptr && i < array.m_Count; ++i)
            TransferElement(transfer, elements[i]);
    }
    else
    {
        transfer.BeginTransfer(name, "vector", nullptr, 0);
        int32_t count = 0;
        transfer.BeginArrayTransfer("Array", "Array", &count, 0);
        T standIn{};
        transfer.Transfer(standIn, "data");
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
}

// A fixed array ("staticvector"): written with its capacity as the count; reading keeps
// min(stored count, capacity) entries and passes over the rest.
template <class TransferFunction, class T, size_t N>
void TransferStaticArray(TransferFunction& transfer, T (&values)[N], const char* name)
{
    if constexpr (TransferFunction::kIsRemapping)
        return;
    else if constexpr (TransferFunction::kIsReading)
    {
        auto& reader = transfer.GetCachedReader();
        int32_t count = 0;
        reader.ReadValue(count);
        if (!CountFits(count, count > 0 && reader.CanRead(uint64_t(count) * 4)))
            return;
        for (int32_t i = 0; i < count; ++i)
        {
            if (size_t(i) < N)
                TransferElement(transfer, values[i]);
            else
            {
                T standIn{};
                TransferElement(transfer, standIn);
            }
        }
    }
    else if constexpr (TransferFunction::kIsWriting)
    {
        int32_t count = int32_t(N);
        transfer.Transfer(count, "size");
        for (size_t i = 0; i < N; ++i)
            TransferElement(transfer, values[i]);
    }
    else
    {
        transfer.BeginTransfer(name, "staticvector", nullptr, 0);
        int32_t count = int32_t(N);
        transfer.BeginArrayTransfer("Array", "Array", &count, 0);
        transfer.Transfer(values[0], "data");
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
}

// An array of references: the count, then each record inline. Reading gives every slot a
// record of its own; a count the remaining bytes cannot hold leaves the array empty.
template <class TransferFunction, class T>
void TransferReferenceArray(TransferFunction& transfer, BlobArray<OffsetPtr<T>>& array, const char* name,
                            size_t minStreamBytes = 4)
{
    if constexpr (TransferFunction::kIsRemapping)
        return;
    else if constexpr (TransferFunction::kIsReading)
    {
        const int32_t count = BeginBlobArrayRead(transfer.GetCachedReader(), array, minStreamBytes);
        if (count < 0)
            return;
        memory::Allocator* allocator = GetAllocator(transfer);
        void* memory = allocator != nullptr ? allocator->Allocate(sizeof(OffsetPtr<T>) * size_t(count), 8) : nullptr;
        auto* slots = static_cast<OffsetPtr<T>*>(memory);
        bool complete = slots != nullptr;
        for (int32_t i = 0; i < count; ++i)
        {
            T* record = nullptr;
            if (slots != nullptr)
            {
                new (slots + i) OffsetPtr<T>();
                record = NewRecord<T>(allocator);
                slots[i].Set(record);
                record = slots[i].Get();
            }
            if (record != nullptr)
                record->Transfer(transfer);
            else
            {
                complete = false;
                T standIn{};
                standIn.Transfer(transfer);
            }
        }
        // A slot without its record would be reached through the count: keep nothing then.
        if (complete)
        {
            array.m_Data.Set(slots);
            array.m_Count = array.m_Data.IsNull() ? 0u : uint32_t(count);
        }
    }
    else if constexpr (TransferFunction::kIsWriting)
    {
        int32_t count = int32_t(array.m_Count);
        transfer.Transfer(count, "size");
        for (uint32_t i = 0; i < array.m_Count; ++i)
        {
            if (T* record = array[i].Get())
                record->Transfer(transfer);
            else
            {
                T standIn{};
                standIn.Transfer(transfer);
            }
        }
    }
    else
    {
        transfer.BeginTransfer(name, "vector", nullptr, 0);
        int32_t count = 0;
        transfer.BeginArrayTransfer("Array", "Array", &count, 0);
        transfer.BeginTransfer("data", "OffsetPtr", nullptr, 0);
        T standIn{};
        transfer.Transfer(standIn, "data");
        transfer.EndTransfer();
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
}
} // namespace motive::blob
