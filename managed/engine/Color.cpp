/*
 * Holds the colour operations that need helpers: blending, boxed comparison and text.
 */
#include "managed/engine/Color.h"

#include "managed/engine/Mathf.h"
#include "managed/engine/detail/MathText.h"
#include "managed/engine/detail/MathValues.h"

namespace ZozezEngine
{
Color Color::Lerp(Color a, Color b, float t)
{
    t = Mathf::Clamp01(t);
    // Alpha is blended like the other channels. From r 0.2 to 0.6, t 0.5 gives 0.4; t 1.5 has
    // become 1 and gives 0.6.
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

bool Color::Equals(System::Object* other) const
{
    Managed::Class* klass = Managed::ClassOf<Color>();
    if (!Managed::IsInstanceOf(other, klass))
        return false;
    // Unboxing relies on the class test above.
    const Color& o = *static_cast<const Color*>(Managed::Unbox(other, klass));
    return detail::FloatEquals(r, o.r) && detail::FloatEquals(g, o.g) && detail::FloatEquals(b, o.b) &&
           detail::FloatEquals(a, o.a);
}

System::String* Color::ToString() const
{
    // Reads four consecutive floats starting at r, so field order matters.
    return detail::FormatComponents(detail::MathText::ColorPattern, detail::MathText::ColorNumberFormat, &r, 4,
                                    nullptr);
}
} // namespace ZozezEngine
