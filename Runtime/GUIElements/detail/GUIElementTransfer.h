#pragma once
// A Rectf field as the "Rectf" node (version 2) of the GUI element classes. Included by the
// library's sources only.

#include "Runtime/Math/Rect.h"

#include <cstdint>

namespace gui_element_transfer
{
struct RectProxy
{
    Rectf& rect;
    static const char* GetTypeString() { return "Rectf"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(rect.x, "x");
        transfer.Transfer(rect.y, "y");
        transfer.Transfer(rect.width, "width");
        transfer.Transfer(rect.height, "height");
    }
};

template <class TransferFunction>
void TransferRect(TransferFunction& transfer, Rectf& rect, const char* name, uint32_t metaFlags = 0)
{
    RectProxy proxy{rect};
    transfer.Transfer(proxy, name, metaFlags);
}
} // namespace gui_element_transfer
