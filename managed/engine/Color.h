/*
 * Defines the colour value that scripts and the engine share, with its constructors, named colours
 * and arithmetic. The four floats must match ColorRGBAf in size and order, which the assertions at
 * the end check at compile time. Hashing and the implicit conversion go through Vector4, with r,
 * g, b, a taken in that order.
 */
#pragma once
// ZozezEngine.Color: a colour of four floats r, g, b, a, the layout of the engine's
// ColorRGBAf. Plain arithmetic, callable from any thread.

#include "managed/engine/ManagedBase.h"
#include "managed/engine/Vector4.h"

#include "Runtime/Math/Color.h"

#include <cstddef>
#include <type_traits>

namespace ZozezEngine
{
struct Color
{
    ZZ_STRUCT(Color);

public:
    // The declaration order of the four channels is part of the layout; ToString also walks them
    // from the address of r.
    ZZ_FIELD(float, r);
    ZZ_FIELD(float, g);
    ZZ_FIELD(float, b);
    ZZ_FIELD(float, a);

    Color() = default;
    constexpr Color(float inR, float inG, float inB, float inA) : r(inR), g(inG), b(inB), a(inA) {}
    // Without an alpha argument the colour is opaque.
    constexpr Color(float inR, float inG, float inB) : r(inR), g(inG), b(inB), a(1.0F) {}
    // The implicit conversion of the managed type to (r, g, b, a).
    constexpr operator Vector4() const { return Vector4(r, g, b, a); }

    // Assigns into an existing object, since the managed constructor runs on storage that is
    // already there. CtorRGB does the same, and both are registered under the name .ctor.
    void Ctor(float inR, float inG, float inB, float inA) { *this = Color(inR, inG, inB, inA); }
    ZZ_METHOD_NAMED(".ctor", Ctor);
    void CtorRGB(float inR, float inG, float inB) { *this = Color(inR, inG, inB); }
    ZZ_METHOD_NAMED(".ctor", CtorRGB);

    static Color get_white() { return Color(1.0F, 1.0F, 1.0F, 1.0F); }
    ZZ_METHOD(get_white);
    static Color get_black() { return Color(0.0F, 0.0F, 0.0F, 1.0F); }
    ZZ_METHOD(get_black);
    static Color get_lime() { return Color(0.0F, 1.0F, 0.0F, 1.0F); }
    ZZ_METHOD(get_lime);
    static Color get_blue() { return Color(0.0F, 0.0F, 1.0F, 1.0F); }
    ZZ_METHOD(get_blue);
    static Color get_cyan() { return Color(0.0F, 1.0F, 1.0F, 1.0F); }
    ZZ_METHOD(get_cyan);
    static Color get_gray() { return Color(0.5F, 0.5F, 0.5F, 1.0F); }
    ZZ_METHOD(get_gray);
    // Not the pure (1, 1, 0): green is a little below 1 and blue a little above 0, so Equals tells
    // the two apart.
    static Color get_yellow() { return Color(1.0F, 0.921568632F, 0.0156862754F, 1.0F); }
    ZZ_METHOD(get_yellow);

    // t clamped to [0, 1].
    static Color Lerp(Color a, Color b, float t);
    ZZ_METHOD(Lerp);
    // Alpha is scaled too, and nothing is clamped: (1, 0.5, 0, 1) times 0.5 is (0.5, 0.25, 0,
    // 0.5), while a factor of 2 takes r to 2.
    static Color op_Multiply(Color c, float f) { return Color(c.r * f, c.g * f, c.b * f, c.a * f); }
    ZZ_METHOD(op_Multiply);
    static Vector4 op_Implicit(Color c) { return Vector4(c.r, c.g, c.b, c.a); }
    ZZ_METHOD(op_Implicit);

    // A colour hashes the same as the Vector4 it converts to.
    int32_t GetHashCode() const { return Vector4(r, g, b, a).GetHashCode(); }
    ZZ_METHOD(GetHashCode);
    // Component equality with NaN equal to NaN; false unless a boxed Color.
    bool Equals(System::Object* other) const;
    ZZ_METHOD(Equals);
    System::String* ToString() const;
    ZZ_METHOD(ToString);

    friend Color operator*(Color c, float f) { return op_Multiply(c, f); }
};

static_assert(std::is_trivially_copyable_v<Color> && std::is_standard_layout_v<Color>);
static_assert(sizeof(Color) == sizeof(ColorRGBAf) && offsetof(Color, r) == offsetof(ColorRGBAf, r) &&
                  offsetof(Color, g) == offsetof(ColorRGBAf, g) && offsetof(Color, b) == offsetof(ColorRGBAf, b) &&
                  offsetof(Color, a) == offsetof(ColorRGBAf, a),
              "ZozezEngine.Color has the layout of ColorRGBAf");
} // namespace ZozezEngine
