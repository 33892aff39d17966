#pragma once
// Float rectangle: x, y is the minimum corner; same layout as the script-side Rect.

struct Rectf
{
    float x, y, width, height;

    constexpr Rectf() : x(0.0F), y(0.0F), width(0.0F), height(0.0F) {}
    constexpr Rectf(float inX, float inY, float inWidth, float inHeight)
        : x(inX), y(inY), width(inWidth), height(inHeight) {}

    float GetXMax() const { return x + width; }
    float GetYMax() const { return y + height; }
    bool Contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }

    friend bool operator==(const Rectf& a, const Rectf& b)
    {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
    friend bool operator!=(const Rectf& a, const Rectf& b) { return !(a == b); }
};

static_assert(sizeof(Rectf) == 16, "Rectf is four packed floats");
