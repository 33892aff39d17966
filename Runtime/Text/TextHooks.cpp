/*
 * Holds the shared hook table and the fallback frame counter read while the frameCount slot is
 * empty.
 */
#include "Runtime/Text/TextHooks.h"

namespace
{
TextHooks s_TextHooks;
int32_t s_TextFrame = 0;
} // namespace

TextHooks& GetTextHooks()
{
    return s_TextHooks;
}

int32_t GetTextFrameCount()
{
    return s_TextHooks.frameCount ? s_TextHooks.frameCount() : s_TextFrame;
}

void AdvanceTextFrame()
{
    ++s_TextFrame;
}
