#pragma once
// One rich-text format state and the stack of them that layout and glyph caching
// keep while they walk a text: the last state is in force. Main thread.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Text/RichTextParser.h"

#include <cstdint>
#include <vector>

struct TextFormat
{
    int32_t style = 0;      // bit 0 bold, bit 1 italic
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    int32_t size = 0;       // 0: the font's own size
    int32_t material = 0;   // 0..7
    Rectf rect = Rectf(0.0F, 0.0F, 1.0F, 1.0F);
};

class TextFormatStack
{
public:
    TextFormatStack(int32_t style, ColorRGBA32 color, int32_t size, int32_t material)
    {
        TextFormat first;
        first.style = style;
        first.color = color;
        first.size = size;
        first.material = material;
        m_States.push_back(first);
    }

    const TextFormat& Top() const { return m_States.back(); }

    // A closing change pops (never the first state, which unbalanced data could
    // otherwise remove); any other pushes a copy of the top with the change's bits.
    void Apply(const TextFormatChange& change)
    {
        if ((change.flags & kFormatClosing) != 0)
        {
            if (m_States.size() > 1)
                m_States.pop_back();
            return;
        }
        TextFormat next = m_States.back();
        next.style |= change.flags & (kFormatBold | kFormatItalic);
        if ((change.flags & kFormatColor) != 0)
            next.color = change.color;
        if ((change.flags & kFormatSize) != 0)
            next.size = change.size;
        if ((change.flags & kFormatMaterial) != 0)
            next.material = change.material;
        m_States.push_back(next);
    }

private:
    std::vector<TextFormat> m_States;
};
