/*
 * Builds the ray's text by formatting the two vectors separately and filling the results, origin
 * first, into a shared pattern.
 */
#include "managed/engine/Ray.h"

#include "managed/engine/detail/MathText.h"

namespace ZozezEngine
{
System::String* Ray::ToString() const
{
    const std::string texts[] = {Managed::ToUtf8(origin.ToString()), Managed::ToUtf8(direction.ToString())};
    const std::string text = detail::FillPattern(detail::GetMathText(detail::MathText::RayPattern), texts, 2);
    return Managed::NewString(text.c_str());
}
} // namespace ZozezEngine
