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
        Push(first);
    }

    const TextFormat& Top() const
    {
        return m_Count <= kInlineStates ? m_Inline[m_Count - 1] : m_Overflow.back();
    }

    // A closing change pops (never the first state, which unbalanced data could
    // otherwise remove); any other pushes a copy of the top with the change's bits.
    void Apply(const TextFormatChange& change)
    {
        if ((change.flags & kFormatClosing) != 0)
        {
            if (m_Count > 1)
            {
                if (m_Count > kInlineStates)
                    m_Overflow.pop_back();
                --m_Count;
            }
            return;
        }
        TextFormat next = Top();
        next.style |= change.flags & (kFormatBold | kFormatItalic);
        if ((change.flags & kFormatColor) != 0)
            next.color = change.color;
        if ((change.flags & kFormatSize) != 0)
            next.size = change.size;
        if ((change.flags & kFormatMaterial) != 0)
            next.material = change.material;
        Push(next);
    }

private:
    // The first states are kept in place, so that a text with little or no markup walks
    // its formats without building anything on the heap.
    static constexpr int32_t kInlineStates = 4;

    void Push(const TextFormat& state)
    {
        if (m_Count < kInlineStates)
            m_Inline[m_Count] = state;
        else
            m_Overflow.push_back(state);
        ++m_Count;
    }

    TextFormat m_Inline[kInlineStates];
    int32_t m_Count = 0;
    std::vector<TextFormat> m_Overflow;
};
