/*
 * Supplies the default tints and trigger names for a selectable's transitions, and the comparison
 * that tells whether two colour blocks differ. Colours are given as bytes and converted to the 0
 * to 1 range.
 */
#include "managed/ui/ColorBlock.h"

#include "managed/ui/SetIfChanged.h"

#include "platform/runtime/Strings.h"

namespace ZozezEngine::UI
{
namespace
{
// A byte of 255 becomes exactly 1, and 200 becomes about 0.784. Values are not clamped.
ZozezEngine::Color ColorFromBytes(int r, int g, int b, int a)
{
    return ZozezEngine::Color(float(r) / 255.0F, float(g) / 255.0F, float(b) / 255.0F, float(a) / 255.0F);
}

bool ColorBlockSame(const ZozezEngine::Color& a, const ZozezEngine::Color& b)
{
    return detail::SameValue(a, b);
}
} // namespace

ColorBlock ColorBlock::get_defaultColorBlock()
{
    ColorBlock block{};
    block.m_NormalColor = ColorFromBytes(255, 255, 255, 255);
    block.m_HighlightedColor = ColorFromBytes(245, 245, 245, 255);
    block.m_PressedColor = ColorFromBytes(200, 200, 200, 255);
    // Same grey as the pressed colour; only the alpha of 128 / 255, about 0.502, sets it apart.
    block.m_DisabledColor = ColorFromBytes(200, 200, 200, 128);
    block.m_ColorMultiplier = 1.0F;
    block.m_FadeDuration = 0.1F;
    return block;
}

bool ColorBlock::Equals(const ColorBlock& other) const
{
    // A new field has to be added here too, or blocks differing only in it compare as equal.
    return ColorBlockSame(m_NormalColor, other.m_NormalColor) && ColorBlockSame(m_HighlightedColor, other.m_HighlightedColor) &&
           ColorBlockSame(m_PressedColor, other.m_PressedColor) && ColorBlockSame(m_DisabledColor, other.m_DisabledColor) &&
           detail::SameFloat(m_ColorMultiplier, other.m_ColorMultiplier) &&
           detail::SameFloat(m_FadeDuration, other.m_FadeDuration);
}

void AnimationTriggers::Ctor()
{
    m_NormalTrigger = Managed::NewString("Normal");
    m_HighlightedTrigger = Managed::NewString("Highlighted");
    m_PressedTrigger = Managed::NewString("Pressed");
    m_DisabledTrigger = Managed::NewString("Disabled");
}

AnimationTriggers* AnimationTriggers::New()
{
    auto* triggers = Managed::New<AnimationTriggers>();
    // Ctor fills in the four names, so it has to run before the object is handed out.
    triggers->Ctor();
    return triggers;
}
} // namespace ZozezEngine::UI
