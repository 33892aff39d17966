/*
 * Translates between layer names and indices through the engine, and builds bit masks from lists
 * of names.
 */
#include "managed/engine/LayerMask.h"

#include "managed/engine/calls/SystemInfoCalls.h"

namespace ZozezEngine
{
System::String* LayerMask::LayerToName(int32_t layer)
{
    return Calls::LayerMask_LayerToName(layer);
}

int32_t LayerMask::NameToLayer(System::String* layerName)
{
    return Calls::LayerMask_NameToLayer(layerName);
}

int32_t LayerMask::GetMask(Managed::Array<System::String*>* layerNames)
{
    if (layerNames == nullptr)
        Managed::RaiseNullReference();
    uint32_t mask = 0;
    for (System::String* name : *layerNames)
    {
        const int32_t layer = NameToLayer(name);
        // Layers 8 and 9 give 256 | 512 = 768. Skipping -1 matters, because -1 & 31 is 31 and
        // would set the top bit.
        if (layer != -1)
            mask |= 1U << (static_cast<uint32_t>(layer) & 31U);
    }
    return static_cast<int32_t>(mask);
}
} // namespace ZozezEngine
