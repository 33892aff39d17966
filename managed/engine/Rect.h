/*
 * Stores a rectangle as a corner and a size, and derives the maximum edges and the centre from
 * them on each request. Setters for a minimum edge move the corner and resize, setters for a
 * maximum edge only resize, and set_x and set_y shift the whole rectangle. Sizes are not clamped,
 * so they can become negative. The field order is fixed by the layout check at the end, which lets
 * engine code read the same memory.
 */
#pragma once
// ZozezEngine.Rect: a rectangle with its minimum corner at (x, y), the layout of the
// engine's Rectf. Plain arithmetic, callable from any thread.

#include "managed/engine/ManagedBase.h"
#include "managed/engine/Vector2.h"

#include "Runtime/Math/Rect.h"

#include <cstddef>
#include <type_traits>

namespace ZozezEngine
{
struct Rect
{
    ZZ_STRUCT(Rect);

public:
    ZZ_FIELD(float, x);
    ZZ_FIELD(float, y);
    ZZ_FIELD(float, width);
    ZZ_FIELD(float, height);

    Rect() = default;
    constexpr Rect(float left, float top, float inWidth, float inHeight)
        : x(left), y(top), width(inWidth), height(inHeight)
    {
    }

    void Ctor(float left, float top, float inWidth, float inHeight) { *this = Rect(left, top, inWidth, inHeight); }
    ZZ_METHOD_NAMED(".ctor", Ctor);
    // Converts edges to corner and size: edges 2, 3, 10, 8 give x 2, y 3, width 8, height 5. A
    // maximum below its minimum is kept as a negative size.
    static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax)
    {
        return Rect(xmin, ymin, xmax - xmin, ymax - ymin);
    }
    ZZ_METHOD(MinMaxRect);

    float get_x() const { return x; }
    ZZ_METHOD(get_x);
    // Width is untouched, so the right edge moves along; set_xMin is the one that holds it in
    // place.
    void set_x(float value) { x = value; }
    ZZ_METHOD(set_x);
    float get_y() const { return y; }
    ZZ_METHOD(get_y);
    void set_y(float value) { y = value; }
    ZZ_METHOD(set_y);
    float get_width() const { return width; }
    ZZ_METHOD(get_width);
    void set_width(float value) { width = value; }
    ZZ_METHOD(set_width);
    float get_height() const { return height; }
    ZZ_METHOD(get_height);
    void set_height(float value) { height = value; }
    ZZ_METHOD(set_height);
    float get_xMin() const { return x; }
    ZZ_METHOD(get_xMin);
    // The right edge stays.
    void set_xMin(float value)
    {
        // Width must be computed while x still holds the old edge. With x 10 and width 20, a new
        // minimum of 15 gives width 15 and the right edge stays at 30; writing x first would leave
        // width at 20 and push the edge to 35.
        width = x + width - value;
        x = value;
    }
    ZZ_METHOD(set_xMin);
    float get_yMin() const { return y; }
    ZZ_METHOD(get_yMin);
    // The top edge stays.
    void set_yMin(float value)
    {
        // Same order as set_xMin. A value beyond the top edge makes the height negative: y 0,
        // height 10 and a new minimum of 12 give height -2.
        height = y + height - value;
        y = value;
    }
    ZZ_METHOD(set_yMin);
    float get_xMax() const { return x + width; }
    ZZ_METHOD(get_xMax);
    // Measured from the current x, so when both edges change, set_xMin and set_xMax can run in
    // either order and end with the same edges, apart from float rounding.
    void set_xMax(float value) { width = value - x; }
    ZZ_METHOD(set_xMax);
    float get_yMax() const { return y + height; }
    ZZ_METHOD(get_yMax);
    void set_yMax(float value) { height = value - y; }
    ZZ_METHOD(set_yMax);
    Vector2 get_position() const { return Vector2(x, y); }
    ZZ_METHOD(get_position);
    Vector2 get_size() const { return Vector2(width, height); }
    ZZ_METHOD(get_size);
    Vector2 get_center() const { return Vector2(x + width * 0.5F, y + height * 0.5F); }
    ZZ_METHOD(get_center);
    // Half-open on the maximum side; a negative width or height contains nothing.
    bool Contains(Vector2 point) const
    {
        return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }
    ZZ_METHOD(Contains);

    // Exact comparison of the four fields.
    static bool op_Equality(Rect lhs, Rect rhs)
    {
        // Unlike Equals, a NaN field makes this false even when a rectangle is compared with
        // itself.
        return lhs.x == rhs.x && lhs.y == rhs.y && lhs.width == rhs.width && lhs.height == rhs.height;
    }
    ZZ_METHOD(op_Equality);
    static bool op_Inequality(Rect lhs, Rect rhs)
    {
        return lhs.x != rhs.x || lhs.y != rhs.y || lhs.width != rhs.width || lhs.height != rhs.height;
    }
    ZZ_METHOD(op_Inequality);
    int32_t GetHashCode() const;
    ZZ_METHOD(GetHashCode);
    // Field-wise equality with NaN equal to NaN; false unless a boxed Rect.
    bool Equals(System::Object* other) const;
    ZZ_METHOD(Equals);
    System::String* ToString() const;
    ZZ_METHOD(ToString);

    friend bool operator==(Rect a, Rect b) { return op_Equality(a, b); }
    friend bool operator!=(Rect a, Rect b) { return op_Inequality(a, b); }
};

static_assert(std::is_trivially_copyable_v<Rect> && std::is_standard_layout_v<Rect>);
// Pointers to this struct are handed to engine calls, so a reordered or added field has to fail
// the build here.
static_assert(sizeof(Rect) == sizeof(Rectf) && offsetof(Rect, x) == offsetof(Rectf, x) &&
                  offsetof(Rect, y) == offsetof(Rectf, y) && offsetof(Rect, width) == offsetof(Rectf, width) &&
                  offsetof(Rect, height) == offsetof(Rectf, height),
              "ZozezEngine.Rect has the layout of Rectf");
} // namespace ZozezEngine
