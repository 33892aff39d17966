#include "managed/engine/Vector4.h"

#include "managed/engine/detail/MathText.h"
#include "managed/engine/detail/MathValues.h"

namespace ZozezEngine
{
float Vector4::get_Item(int32_t index) const
{
    switch (index)
    {
    case 0:
        return x;
    case 1:
        return y;
    case 2:
        return z;
    case 3:
        return w;
    default:
        Managed::RaiseStandard(Managed::StandardException::IndexOutOfRange,
                               detail::GetMathText(detail::MathText::Vector4IndexMessage));
    }
}

void Vector4::set_Item(int32_t index, float value)
{
    switch (index)
    {
    case 0:
        x = value;
        break;
    case 1:
        y = value;
        break;
    case 2:
        z = value;
        break;
    case 3:
        w = value;
        break;
    default:
        Managed::RaiseStandard(Managed::StandardException::IndexOutOfRange,
                               detail::GetMathText(detail::MathText::Vector4IndexMessage));
    }
}

bool Vector4::op_Equality(Vector4 lhs, Vector4 rhs)
{
    return SqrMagnitude(lhs - rhs) < detail::kVectorEqualityTolerance;
}

int32_t Vector4::GetHashCode() const
{
    return detail::CombineHashes(detail::FloatHash(x), detail::FloatHash(y), detail::FloatHash(z),
                                 detail::FloatHash(w));
}

bool Vector4::Equals(System::Object* other) const
{
    Managed::Class* klass = Managed::ClassOf<Vector4>();
    if (!Managed::IsInstanceOf(other, klass))
        return false;
    const Vector4& o = *static_cast<const Vector4*>(Managed::Unbox(other, klass));
    return detail::FloatEquals(x, o.x) && detail::FloatEquals(y, o.y) && detail::FloatEquals(z, o.z) &&
           detail::FloatEquals(w, o.w);
}

System::String* Vector4::ToString() const
{
    return detail::FormatComponents(detail::MathText::Vector4Pattern, detail::MathText::VectorNumberFormat, &x, 4,
                                    nullptr);
}
} // namespace ZozezEngine
