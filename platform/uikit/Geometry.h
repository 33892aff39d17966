#pragma once
// Plain geometry of the window layer: points are the layer's unit (pixels are
// points times a content scale), origin at the top-left, y down.

namespace UIKit
{

struct Point
{
    float x = 0.0f;
    float y = 0.0f;
};

struct Size
{
    float width = 0.0f;
    float height = 0.0f;
};

struct Rect
{
    Point origin;
    Size size;

    bool Contains(Point p) const
    {
        return p.x >= origin.x && p.y >= origin.y && p.x < origin.x + size.width && p.y < origin.y + size.height;
    }
};

inline bool operator==(Point a, Point b) { return a.x == b.x && a.y == b.y; }
inline bool operator==(Size a, Size b) { return a.width == b.width && a.height == b.height; }
inline bool operator==(const Rect& a, const Rect& b) { return a.origin == b.origin && a.size == b.size; }

inline Rect MakeRect(float x, float y, float width, float height) { return Rect{{x, y}, {width, height}}; }

} // namespace UIKit
