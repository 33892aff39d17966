#pragma once
// ZozezEngine.UI.ColorBlock and ZozezEngine.UI.AnimationTriggers: the per-state tints and
// animator trigger names of a selectable's transitions. Main thread.

#include "managed/engine/Attributes.h"
#include "managed/ui/UINamespaces.h"
#include "managed/ui/detail/SerializableStruct.h"

#include "managed/engine/Color.h"

namespace ZozezEngine::UI
{
struct ColorBlock
{
    ZZ_UI_SERIALIZABLE_STRUCT(ColorBlock);

public:
    ZZ_FIELD(ZozezEngine::Color, m_NormalColor);
    ZZ_FORMERLY_SERIALIZED_AS("normalColor");
    ZZ_FIELD(ZozezEngine::Color, m_HighlightedColor);
    ZZ_FORMERLY_SERIALIZED_AS("m_SelectedColor");
    ZZ_FORMERLY_SERIALIZED_AS("highlightedColor");
    ZZ_FIELD(ZozezEngine::Color, m_PressedColor);
    ZZ_FORMERLY_SERIALIZED_AS("pressedColor");
    ZZ_FIELD(ZozezEngine::Color, m_DisabledColor);
    ZZ_FORMERLY_SERIALIZED_AS("disabledColor");
    ZZ_FIELD(float, m_ColorMultiplier);
    ZZ_FIELD(float, m_FadeDuration);
    ZZ_FORMERLY_SERIALIZED_AS("fadeDuration");

    // White, 245 and 200 grey, 200 grey at half alpha; multiplier 1, fade 0.1 s.
    static ColorBlock defaultColorBlock();
    ZZ_METHOD(defaultColorBlock);
    bool Equals(const ColorBlock& other) const;
};

class AnimationTriggers : public System::Object
{
    ZZ_CLASS_EX(AnimationTriggers, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(System::String*, m_NormalTrigger);
    ZZ_FORMERLY_SERIALIZED_AS("normalTrigger");
    ZZ_FIELD(System::String*, m_HighlightedTrigger);
    ZZ_FORMERLY_SERIALIZED_AS("m_SelectedTrigger");
    ZZ_FORMERLY_SERIALIZED_AS("highlightedTrigger");
    ZZ_FIELD(System::String*, m_PressedTrigger);
    ZZ_FORMERLY_SERIALIZED_AS("pressedTrigger");
    ZZ_FIELD(System::String*, m_DisabledTrigger);
    ZZ_FORMERLY_SERIALIZED_AS("disabledTrigger");

    // "Normal", "Highlighted", "Pressed", "Disabled".
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    static AnimationTriggers* New();
};
} // namespace ZozezEngine::UI
