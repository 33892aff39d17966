#include "managed/engine/Vector2.h"

#include "managed/engine/detail/MathText.h"
#include "managed/engine/detail/MathValues.h"

#include <cmath>

namespace ZozezEngine
{
float Vector2::get_Item(int32_t index) const
{
    switch (index)
    {
    case 0:
        return x;
    case 1:
        return y;
    default:
        Managed::RaiseStandard(Managed::StandardException::IndexOutOfRange,
                               detail::GetMathText(detail::MathText::Vector2IndexMessage));
    }
}

void Vector2::set_Item(int32_t index, float value)
{
    switch (index)
    {
    case 0:
        x = value;
        break;
    case 1:
        y = value;
        break;
    default:
        Managed::RaiseStandard(Managed::StandardException::IndexOutOfRange,
                               detail::GetMathText(detail::MathText::Vector2IndexMessage));
    }
}

void Vector2::Normalize()
{
    const float length = get_magnitude();
    if (length > detail::kNormalizeThreshold)
        *this = *this / length;
    else
        *this = get_zero();
}

float Vector2::get_magnitude() const
{
    return std::sqrt(x * x + y * y);
}

float Vector2::Distance(Vector2 a, Vector2 b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

bool Vector2::op_Equality(Vector2 lhs, Vector2 rhs)
{
    return SqrMagnitude(lhs - rhs) < detail::kVectorEqualityTolerance;
}

bool Vector2::op_Inequality(Vector2 lhs, Vector2 rhs)
{
    return SqrMagnitude(lhs - rhs) >= detail::kVectorEqualityTolerance;
}

int32_t Vector2::GetHashCode() const
{
    return detail::CombineHashes(detail::FloatHash(x), detail::FloatHash(y));
}

bool Vector2::Equals(System::Object* other) const
{
    Managed::Class* klass = Managed::ClassOf<Vector2>();
    if (!Managed::IsInstanceOf(other, klass))
        return false;
    const Vector2& o = *static_cast<const Vector2*>(Managed::Unbox(other, klass));
    return detail::FloatEquals(x, o.x) && detail::FloatEquals(y, o.y);
}

System::String* Vector2::ToString() const
{
    return detail::FormatComponents(detail::MathText::Vector2Pattern, detail::MathText::VectorNumberFormat, &x, 2,
                                    nullptr);
}
} // namespace ZozezEngine
