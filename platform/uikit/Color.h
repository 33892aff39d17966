#pragma once
// A colour with red, green, blue and alpha from 0 to 1, as views keep it.

namespace UIKit
{

struct Color
{
    float r = 0.0F;
    float g = 0.0F;
    float b = 0.0F;
    float a = 0.0F;

    static Color FromRGB255(int red, int green, int blue, float alpha = 1.0F)
    {
        return Color{static_cast<float>(red) / 255.0F, static_cast<float>(green) / 255.0F,
                     static_cast<float>(blue) / 255.0F, alpha};
    }
    static Color White() { return Color{1, 1, 1, 1}; }
    static Color Black() { return Color{0, 0, 0, 1}; }
    static Color Clear() { return Color{}; }
    Color WithAlpha(float alpha) const { return Color{r, g, b, alpha}; }
};

inline bool operator==(const Color& x, const Color& y)
{
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}

} // namespace UIKit
