#include "Runtime/Text/TextHooks.h"

namespace
{
TextHooks s_TextHooks;
} // namespace

TextHooks& GetTextHooks()
{
    return s_TextHooks;
}

int32_t GetTextFrameCount()
{
    return s_TextHooks.frameCount ? s_TextHooks.frameCount() : 0;
}
