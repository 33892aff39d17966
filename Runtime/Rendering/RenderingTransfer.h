/*
 * Wraps a value in a short-lived proxy that supplies the type string and the named fields, then
 * passes it to the transfer object. The proxies hold references, so a reading transfer writes
 * straight into the caller's value. The order and names of the fields define the serialized layout
 * and must stay as they are for existing data.
 */
#pragma once
// Transfer proxies for the value types the rendering classes serialize ("Vector4f",
// "ColorRGBA", "Rectf", "BitField"). Include from .cpp files only.

#include "Runtime/BaseClasses/MathTransfer.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

namespace rendering_transfer
{
struct Vector4Proxy
{
    Vector4f& value;
    uint32_t nodeFlags;
    static const char* GetTypeString() { return "Vector4f"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(value.x, "x");
        transfer.Transfer(value.y, "y");
        transfer.Transfer(value.z, "z");
        transfer.Transfer(value.w, "w");
        // Applied after the four components, with the flags that the caller put in the proxy.
        AddMetaFlagToCurrentNode(transfer, nodeFlags);
    }
};

struct RectProxy
{
    Rectf& value;
    static const char* GetTypeString() { return "Rectf"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(value.x, "x");
        transfer.Transfer(value.y, "y");
        transfer.Transfer(value.width, "width");
        transfer.Transfer(value.height, "height");
    }
};

struct BitFieldProxy
{
    // The whole mask travels as one 32-bit field, not bit by bit.
    uint32_t& bits;
    static const char* GetTypeString() { return "BitField"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(bits, "m_Bits", 0x400001);
    }
};

template <class T>
void TransferVector4(T& transfer, Vector4f& value, const char* name, uint32_t metaFlags)
{
    // The node flags go inside the proxy, apart from metaFlags, which belong to the field that
    // holds the vector.
    Vector4Proxy proxy{value, 0x200000};
    transfer.Transfer(proxy, name, metaFlags);
}

template <class T>
void TransferColor(T& transfer, ColorRGBAf& value, const char* name, uint32_t metaFlags = 0)
{
    // Colours need no proxy here; TransferMathField takes the value directly.
    TransferMathField(transfer, value, name, metaFlags, 0x200000);
}

template <class T>
void TransferRect(T& transfer, Rectf& value, const char* name, uint32_t metaFlags = 0)
{
    RectProxy proxy{value};
    transfer.Transfer(proxy, name, metaFlags);
}

template <class T>
void TransferBitField(T& transfer, uint32_t& bits, const char* name, uint32_t metaFlags = 0)
{
    BitFieldProxy proxy{bits};
    transfer.Transfer(proxy, name, metaFlags);
}
} // namespace rendering_transfer
