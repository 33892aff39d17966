#pragma once
// Colour fields of the renderer components: a float colour as the "ColorRGBA" structure
// of "r", "g", "b", "a" floats, and a packed colour as "ColorRGBA" with one "rgba"
// unsigned int. Included by .cpp files of the library only.

#include "Runtime/Math/Color.h"
#include "Runtime/BaseClasses/MathTransfer.h"

#include <cstdint>

namespace renderer_transfer
{
// Float colours as the rendering classes transfer them.
template <class TransferFunction>
void TransferColor(TransferFunction& transfer, ColorRGBAf& color, const char* name, uint32_t metaFlags = 0)
{
    TransferMathField(transfer, color, name, metaFlags);
}

struct PackedColorProxy
{
    ColorRGBA32& color;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        uint32_t rgba = color.GetUInt32();
        transfer.Transfer(rgba, "rgba");
        color = ColorRGBA32::FromUInt32(rgba);
    }
};

template <class TransferFunction>
void TransferColor(TransferFunction& transfer, ColorRGBA32& color, const char* name, uint32_t metaFlags = 0)
{
    PackedColorProxy proxy{color};
    transfer.Transfer(proxy, name, metaFlags);
}
} // namespace renderer_transfer
