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
