/*
 * Presents a colour to any transfer object as a named structure, so one routine serves every
 * transfer direction.
 */
#pragma once
// A colour field transferred as the "ColorRGBA" structure of four named floats.

#include "Runtime/Math/Color.h"

#include <cstdint>

namespace rendering_detail
{
struct ColorRGBAProxy
{
    // A reference, so values the transfer assigns land directly in the caller's colour; the proxy
    // must not outlive it.
    ColorRGBAf& color;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(color.r, "r");
        transfer.Transfer(color.g, "g");
        transfer.Transfer(color.b, "b");
        transfer.Transfer(color.a, "a");
    }
};

template <class TransferFunction>
void TransferColor(TransferFunction& transfer, ColorRGBAf& color, const char* name, uint32_t metaFlags = 0)
{
    ColorRGBAProxy proxy{color};
    transfer.Transfer(proxy, name, metaFlags);
}
} // namespace rendering_detail
