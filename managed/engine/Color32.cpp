/*
 * Formats a byte colour as text by filling a pattern with its channels.
 */
#include "managed/engine/Color32.h"

#include "managed/engine/detail/MathText.h"

#include <string>

namespace ZozezEngine
{
System::String* Color32::ToString() const
{
    // Each byte widens to an integer, so 255 becomes the text 255, not a character.
    const std::string texts[] = {std::to_string(r), std::to_string(g), std::to_string(b), std::to_string(a)};
    return Managed::NewString(
        detail::FillPattern(detail::GetMathText(detail::MathText::Color32Pattern), texts, 4).c_str());
}
} // namespace ZozezEngine
