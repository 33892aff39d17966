#pragma once
// Transfer pieces shared by the mesh library's serialized forms: byte vectors whose
// array aligns after its bytes, bounds, matrices stored row by row, and plain records
// read as one checked block. Included by .cpp files of the library only.

#include "Runtime/BaseClasses/MathTransfer.h"
#include "Runtime/Serialize/TransferFunctions/TransferKinds.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <cstring>
#include <vector>

namespace mesh_transfer
{
// Resource images: when the reader is set for one, the next container is stored as its
// element count and the byte offset of its bytes in the image. The state is cleared once
// the entry is read.

// Arrays whose memory form is their image bytes take count elements from the image (none
// when the image does not hold them). False, with nothing read, when the reader is not set.
template <class TransferFunction, class T> bool ReadArrayFromResourceImage(TransferFunction& transfer, std::vector<T>& data)
{
    auto& reader = transfer.GetCachedReader();
    if (reader.GetActiveResourceImage() == nullptr)
        return false;
    int32_t count = 0;
    uint32_t offset = 0;
    reader.ReadValue(count);
    reader.ReadValue(offset);
    data.clear();
    const uint64_t bytes = count > 0 ? uint64_t(count) * sizeof(T) : 0;
    const uint8_t* source = bytes != 0 && bytes <= 0xFFFFFFFFu ? transfer.ReadResourceImageData(offset, uint32_t(bytes)) : nullptr;
    if (source != nullptr)
    {
        data.resize(size_t(count));
        std::memcpy(data.data(), source, size_t(bytes));
    }
    reader.ClearActiveResourceImage();
    return true;
}

// Containers that are not read from images consume the entry's two words and keep what
// they held. False when the reader is not set.
template <class TransferFunction> bool SkipResourceImageEntry(TransferFunction& transfer)
{
    auto& reader = transfer.GetCachedReader();
    if (reader.GetActiveResourceImage() == nullptr)
        return false;
    uint32_t words[2] = {0, 0};
    reader.ReadValue(words[0]);
    reader.ReadValue(words[1]);
    reader.ClearActiveResourceImage();
    return true;
}

// "vector" of "UInt8" whose "Array" node aligns after the bytes.
template <class TransferFunction>
void TransferAlignedBytes(TransferFunction& transfer, std::vector<uint8_t>& data, const char* name, uint32_t metaFlags)
{
    if constexpr (TransferFunction::kIsReading || TransferFunction::kIsWriting)
    {
        transfer.Transfer(data, name, metaFlags);
        transfer.Align();
    }
    else if constexpr (!TransferFunction::kIsRemapping)
    {
        transfer.BeginTransfer(name, "vector", nullptr, metaFlags);
        int32_t count = 0;
        transfer.BeginArrayTransfer("Array", "Array", &count, kMetaFlagStored1);
        uint8_t element = 0;
        transfer.Transfer(element, "data");
        transfer.EndArrayTransfer();
        // Marked once the array is closed: children take their parent's flags, and the
        // padding follows the whole array, not each byte.
        transfer.Align();
        transfer.EndTransfer();
    }
}

struct AABBTransfer
{
    AABB& box;
    static const char* GetTypeString() { return "AABB"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferMathField(transfer, box.m_Center, "m_Center", 0, kMetaFlagCompactValue);
        TransferMathField(transfer, box.m_Extent, "m_Extent", 0, kMetaFlagCompactValue);
    }
};

template <class TransferFunction>
void TransferAABB(TransferFunction& transfer, AABB& box, const char* name, uint32_t metaFlags)
{
    AABBTransfer proxy{box};
    transfer.Transfer(proxy, name, metaFlags);
}

// A vector of plain records (stream form = memory form) of typeName: count, then the
// bytes, checked against what is left. describe(transfer) writes the element's nodes.
template <class TransferFunction, class T, class Describe>
void TransferPlainRecords(TransferFunction& transfer, std::vector<T>& data, const char* name, uint32_t metaFlags,
                          const char* typeName, Describe describe)
{
    if constexpr (TransferFunction::kIsReading)
    {
        if (ReadArrayFromResourceImage(transfer, data))
            return;
        auto& reader = transfer.GetCachedReader();
        int32_t count = 0;
        reader.ReadValue(count);
        data.clear();
        if (count < 0 || !reader.CanRead(uint64_t(count) * sizeof(T)))
            return;
        data.resize(size_t(count));
        reader.ReadLarge(data.data(), size_t(count) * sizeof(T));
    }
    else if constexpr (TransferFunction::kIsWriting)
    {
        auto& writer = transfer.GetCachedWriter();
        writer.WriteValue(int32_t(data.size()));
        writer.WriteBlock(data.data(), data.size() * sizeof(T));
    }
    else if constexpr (!TransferFunction::kIsRemapping)
    {
        transfer.BeginTransfer(name, "vector", nullptr, metaFlags);
        int32_t count = 0;
        transfer.BeginArrayTransfer("Array", "Array", &count, 0);
        transfer.BeginTransfer("data", typeName, nullptr, 0);
        describe(transfer);
        transfer.EndTransfer();
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
}

// Matrices stored row by row ("e00", "e01", ... "e33"); memory is column-major.
template <class TransferFunction>
void TransferMatrices(TransferFunction& transfer, std::vector<Matrix4x4f>& data, const char* name, uint32_t metaFlags)
{
    if constexpr (TransferFunction::kIsReading)
    {
        // An image holds the matrices as they are in memory.
        if (ReadArrayFromResourceImage(transfer, data))
            return;
        auto& reader = transfer.GetCachedReader();
        int32_t count = 0;
        reader.ReadValue(count);
        data.clear();
        if (count < 0 || !reader.CanRead(uint64_t(count) * 64))
            return;
        data.resize(size_t(count));
        for (Matrix4x4f& m : data)
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    reader.ReadValue(m.Get(r, c));
    }
    else if constexpr (TransferFunction::kIsWriting)
    {
        auto& writer = transfer.GetCachedWriter();
        writer.WriteValue(int32_t(data.size()));
        for (const Matrix4x4f& m : data)
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    writer.WriteValue(m.Get(r, c));
    }
    else if constexpr (!TransferFunction::kIsRemapping)
    {
        transfer.BeginTransfer(name, "vector", nullptr, metaFlags);
        int32_t count = 0;
        transfer.BeginArrayTransfer("Array", "Array", &count, 0);
        transfer.BeginTransfer("data", "Matrix4x4f", nullptr, 0);
        static constexpr const char* kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                                   "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        float value = 0.0F;
        for (const char* element : kNames)
            transfer.Transfer(value, element);
        transfer.EndTransfer();
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
}
} // namespace mesh_transfer
