#pragma once
// ZozezEngine.LayerMask: a 32-bit mask of layers, one bit per layer, passed by value. Script
// fields of this type serialize as the engine's "BitField". The mask itself is callable
// from any thread.

#include "managed/engine/ManagedBase.h"

#include <cstdint>
#include <type_traits>

namespace ZozezEngine
{
struct LayerMask
{
    ZZ_STRUCT(LayerMask);

public:
    ZZ_PRIVATE_FIELD(int32_t, m_Mask);

    int32_t get_value() const { return m_Mask; }
    ZZ_METHOD(get_value);
    void set_value(int32_t value) { m_Mask = value; }
    ZZ_METHOD(set_value);
    static int32_t op_Implicit(LayerMask mask) { return mask.m_Mask; }
    ZZ_METHOD_SIG(op_Implicit, int32_t(LayerMask));
    static LayerMask op_Implicit(int32_t value)
    {
        LayerMask mask;
        mask.m_Mask = value;
        return mask;
    }
    ZZ_METHOD_SIG(op_Implicit, LayerMask(int32_t));

    // The layer's name; "" (logged) for an index outside 0 .. 31. Script thread.
    static System::String* LayerToName(int32_t layer);
    ZZ_METHOD(LayerToName);
    // -1 for a name no layer has. Script thread.
    static int32_t NameToLayer(System::String* layerName);
    ZZ_METHOD(NameToLayer);
    // The mask of the named layers; unknown names add nothing, a null list raises
    // NullReferenceException. Script thread.
    static int32_t GetMask(Managed::Array<System::String*>* layerNames);
    ZZ_METHOD(GetMask);
};

static_assert(std::is_trivially_copyable_v<LayerMask> && sizeof(LayerMask) == 4);
} // namespace ZozezEngine
