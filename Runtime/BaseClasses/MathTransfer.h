#pragma once
// Transfer of the math value types as structures of named floats ("Vector2f",
// "Vector3f", "Quaternionf"), for the transfer functions of engine classes. The math
// library stays free of transfer code; a field is transferred through a short-lived
// proxy that names the node and visits the components in place.

#include "Runtime/Serialize/TransferFunctions/TransferKinds.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

// Adds meta flags to the node being described, not to its children. Only type-tree
// transfers have nodes; the other kinds ignore it.
template <class TransferFunction>
void AddMetaFlagToCurrentNode(TransferFunction& transfer, uint32_t flags)
{
    if constexpr (requires { transfer.GetActiveNode()->m_MetaFlag; })
        transfer.GetActiveNode()->m_MetaFlag |= flags;
}

namespace math_transfer_detail
{
template <class Value, int Count>
struct FloatStructProxy
{
    Value& value;
    uint32_t nodeFlags;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static constexpr const char* kNames[4] = {"x", "y", "z", "w"};
        for (int i = 0; i < Count; ++i)
            transfer.Transfer(value[i], kNames[i]);
        AddMetaFlagToCurrentNode(transfer, nodeFlags);
    }
};

struct Vector2fProxy : FloatStructProxy<Vector2f, 2>
{
    static const char* GetTypeString() { return "Vector2f"; }
};
struct Vector3fProxy : FloatStructProxy<Vector3f, 3>
{
    static const char* GetTypeString() { return "Vector3f"; }
};
struct QuaternionfProxy : FloatStructProxy<Quaternionf, 4>
{
    static const char* GetTypeString() { return "Quaternionf"; }
};
struct ColorRGBAfProxy
{
    ColorRGBAf& value;
    uint32_t nodeFlags;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value.r, "r");
        transfer.Transfer(value.g, "g");
        transfer.Transfer(value.b, "b");
        transfer.Transfer(value.a, "a");
        AddMetaFlagToCurrentNode(transfer, nodeFlags);
    }
};
} // namespace math_transfer_detail

// Transfers a vector or quaternion field; nodeFlags are added to the field's own node
// after its components (they are not inherited by "x", "y", ...).
template <class TransferFunction>
void TransferMathField(TransferFunction& transfer, Vector2f& value, const char* name, uint32_t metaFlags,
                       uint32_t nodeFlags = 0)
{
    math_transfer_detail::Vector2fProxy proxy{{value, nodeFlags}};
    transfer.Transfer(proxy, name, metaFlags);
}

template <class TransferFunction>
void TransferMathField(TransferFunction& transfer, Vector3f& value, const char* name, uint32_t metaFlags,
                       uint32_t nodeFlags = 0)
{
    math_transfer_detail::Vector3fProxy proxy{{value, nodeFlags}};
    transfer.Transfer(proxy, name, metaFlags);
}

template <class TransferFunction>
void TransferMathField(TransferFunction& transfer, Quaternionf& value, const char* name, uint32_t metaFlags,
                       uint32_t nodeFlags = 0)
{
    math_transfer_detail::QuaternionfProxy proxy{{value, nodeFlags}};
    transfer.Transfer(proxy, name, metaFlags);
}

// A float colour as the structure "ColorRGBA" of "r", "g", "b", "a".
template <class TransferFunction>
void TransferMathField(TransferFunction& transfer, ColorRGBAf& value, const char* name, uint32_t metaFlags,
                       uint32_t nodeFlags = 0)
{
    math_transfer_detail::ColorRGBAfProxy proxy{value, nodeFlags};
    transfer.Transfer(proxy, name, metaFlags);
}
