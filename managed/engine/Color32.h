#pragma once
// ZozezEngine.Color32: a colour of four bytes packed in one 32-bit word, r in the lowest
// byte, the layout of the engine's ColorRGBA32. Callable from any thread.

#include "managed/engine/Color.h"
#include "managed/engine/ManagedBase.h"

#include "Runtime/Math/Color.h"

#include <cstddef>
#include <type_traits>

namespace ZozezEngine
{
struct Color32
{
    ZZ_STRUCT(Color32);

public:
    ZZ_FIELD(uint8_t, r);
    ZZ_FIELD(uint8_t, g);
    ZZ_FIELD(uint8_t, b);
    ZZ_FIELD(uint8_t, a);

    Color32() = default;
    constexpr Color32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA) : r(inR), g(inG), b(inB), a(inA) {}
    // The implicit conversion of the managed type: each byte divided by 255.
    operator Color() const { return op_Implicit(*this); }

    void Ctor(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA) { *this = Color32(inR, inG, inB, inA); }
    ZZ_METHOD_NAMED(".ctor", Ctor);
    static Color op_Implicit(Color32 c)
    {
        return Color(static_cast<float>(c.r) / 255.0F, static_cast<float>(c.g) / 255.0F,
                     static_cast<float>(c.b) / 255.0F, static_cast<float>(c.a) / 255.0F);
    }
    ZZ_METHOD_SIG(op_Implicit, Color(Color32));
    // Each channel clamped to [0, 1], times 255, truncated.
    static Color32 op_Implicit(Color c)
    {
        return Color32(ChannelByte(c.r), ChannelByte(c.g), ChannelByte(c.b), ChannelByte(c.a));
    }
    ZZ_METHOD_SIG(op_Implicit, Color32(Color));
    static uint8_t ChannelByte(float channel)
    {
        if (channel < 0.0F)
            return 0;
        if (channel > 1.0F)
            return 255;
        return static_cast<uint8_t>(channel * 255.0F);
    }
    System::String* ToString() const;
    ZZ_METHOD(ToString);
};

static_assert(std::is_trivially_copyable_v<Color32> && std::is_standard_layout_v<Color32>);
static_assert(sizeof(Color32) == sizeof(ColorRGBA32) && offsetof(Color32, r) == offsetof(ColorRGBA32, r) &&
                  offsetof(Color32, g) == offsetof(ColorRGBA32, g) &&
                  offsetof(Color32, b) == offsetof(ColorRGBA32, b) && offsetof(Color32, a) == offsetof(ColorRGBA32, a),
              "ZozezEngine.Color32 has the layout of ColorRGBA32");
} // namespace ZozezEngine
