/*
 * Measures a label's text from its current font size, either inside a given box or as one line.
 */
#include "platform/uikit/Label.h"

#include "platform/uikit/TextMetrics.h"

namespace UIKit
{

void Label::SetFont(const std::string& name, float pointSize)
{
    m_FontName = name;
    m_FontSize = pointSize;
}

Size Label::SizeThatFits(Size box) const
{
    return MeasureText(m_Text, m_FontSize, box.width, box.height, m_Lines);
}

void Label::SizeToFit()
{
    Rect frame = GetFrame();
    // The line limit plays no part here, and empty text gets zero height.
    frame.size = Size{TextWidth(m_Text, m_FontSize), m_Text.empty() ? 0.0F : LineHeight(m_FontSize)};
    SetFrame(frame);
}

} // namespace UIKit
