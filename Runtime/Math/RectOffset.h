#pragma once
// Integer insets of a rectangle's four sides (borders, margins, padding and overflow of the
// immediate-mode GUI): left, right, top, bottom, the layout of the native record behind the
// script-side RectOffset. Plain value; any thread.

#include "Runtime/Math/Rect.h"

#include <cstdint>

struct RectOffset
{
    int32_t m_Left = 0;
    int32_t m_Right = 0;
    int32_t m_Top = 0;
    int32_t m_Bottom = 0;

    int32_t GetHorizontal() const { return m_Left + m_Right; }
    int32_t GetVertical() const { return m_Top + m_Bottom; }
    // The rectangle shrunk by the offsets, unclamped: one narrower than its offsets gets a
    // negative size.
    Rectf Remove(const Rectf& rect) const
    {
        const float left = float(m_Left);
        const float right = float(m_Right);
        const float top = float(m_Top);
        const float bottom = float(m_Bottom);
        return Rectf(rect.x + left, rect.y + top, rect.width - left - right, rect.height - top - bottom);
    }

    // Serialized as "RectOffset": "m_Left", "m_Right", "m_Top", "m_Bottom" (int each).
    static const char* GetTypeString() { return "RectOffset"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Left, "m_Left");
        transfer.Transfer(m_Right, "m_Right");
        transfer.Transfer(m_Top, "m_Top");
        transfer.Transfer(m_Bottom, "m_Bottom");
    }

    friend bool operator==(const RectOffset& a, const RectOffset& b)
    {
        return a.m_Left == b.m_Left && a.m_Right == b.m_Right && a.m_Top == b.m_Top && a.m_Bottom == b.m_Bottom;
    }
};

static_assert(sizeof(RectOffset) == 16, "RectOffset is four packed 32-bit integers");
