#pragma once
// Transfer helpers of the 2D physics classes: point arrays and path lists as "vector" of
// "Vector2f" nodes (each carrying meta flag 0x200000), and the base classes' Transfer
// templates that the concrete classes' transfers call. Included by .cpp files only.

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/MathTransfer.h"
#include "Runtime/Serialize/TransferFunctions/TransferKinds.h"
#include "Runtime/Math/Vector2.h"

#include <vector>

namespace physics2d_detail
{
struct SerializedVector2f
{
    float x = 0.0F;
    float y = 0.0F;

    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        AddMetaFlagToCurrentNode(transfer, kMetaFlagCompactValue);
    }
};

template <class PointVector>
void ToSerialized(const PointVector& points, std::vector<SerializedVector2f>& out)
{
    out.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        out[i] = SerializedVector2f{points[i].x, points[i].y};
}

template <class PointVector>
void FromSerialized(const std::vector<SerializedVector2f>& in, PointVector& points)
{
    points.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        points[i] = Vector2f(in[i].x, in[i].y);
}
} // namespace physics2d_detail

// A point array as "vector" / "Array" / "data" "Vector2f". Points hold no references.
template <class TransferFunction, class PointVector>
void TransferPointArray(TransferFunction& transfer, PointVector& points, const char* name)
{
    using physics2d_detail::SerializedVector2f;
    if constexpr (TransferFunction::kIsRemapping)
        return;
    else
    {
        std::vector<SerializedVector2f> serialized;
        if constexpr (!TransferFunction::kIsReading)
            physics2d_detail::ToSerialized(points, serialized);
        transfer.Transfer(serialized, name);
        if constexpr (TransferFunction::kIsReading)
            physics2d_detail::FromSerialized(serialized, points);
    }
}

// A list of point arrays as "vector" / "Array" / "data" "vector" / ... "Vector2f".
template <class TransferFunction, class PathVector>
void TransferPathArray(TransferFunction& transfer, PathVector& paths, const char* name)
{
    using physics2d_detail::SerializedVector2f;
    if constexpr (TransferFunction::kIsRemapping)
        return;
    else
    {
        std::vector<std::vector<SerializedVector2f>> serialized;
        if constexpr (!TransferFunction::kIsReading)
        {
            serialized.resize(paths.size());
            for (size_t i = 0; i < paths.size(); ++i)
                physics2d_detail::ToSerialized(paths[i], serialized[i]);
        }
        transfer.Transfer(serialized, name);
        if constexpr (TransferFunction::kIsReading)
        {
            paths.resize(serialized.size());
            for (size_t i = 0; i < serialized.size(); ++i)
                physics2d_detail::FromSerialized(serialized[i], paths[i]);
        }
    }
}

// A Vector2f field with the node flag 0x200000.
template <class TransferFunction>
void TransferVector2Field(TransferFunction& transfer, Vector2f& value, const char* name)
{
    TransferMathField(transfer, value, name, 0, kMetaFlagCompactValue);
}
