/*
 * Supplies the rectangle's hash, boxed equality and text, all through shared float helpers.
 */
#include "managed/engine/Rect.h"

#include "managed/engine/detail/MathText.h"
#include "managed/engine/detail/MathValues.h"

namespace ZozezEngine
{
int32_t Rect::GetHashCode() const
{
    // The order is x, width, y, height, not field order; changing it can change the codes.
    return detail::CombineHashes(detail::FloatHash(x), detail::FloatHash(width), detail::FloatHash(y),
                                 detail::FloatHash(height));
}

bool Rect::Equals(System::Object* other) const
{
    Managed::Class* klass = Managed::ClassOf<Rect>();
    if (!Managed::IsInstanceOf(other, klass))
        return false;
    const Rect& o = *static_cast<const Rect*>(Managed::Unbox(other, klass));
    return detail::FloatEquals(x, o.x) && detail::FloatEquals(y, o.y) && detail::FloatEquals(width, o.width) &&
           detail::FloatEquals(height, o.height);
}

System::String* Rect::ToString() const
{
    // Reads four consecutive floats starting at x, so the fields must stay adjacent and in
    // declaration order.
    return detail::FormatComponents(detail::MathText::RectPattern, detail::MathText::RectNumberFormat, &x, 4, nullptr);
}
} // namespace ZozezEngine
