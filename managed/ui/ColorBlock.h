/*
 * Both types hold one entry for each of the normal, highlighted, pressed and disabled states, with
 * accessors that store values as given. ColorBlock is a struct and is copied with its owner's
 * data, while AnimationTriggers is a managed object that several holders can share. The former
 * names on the fields keep data saved under older names loading into them.
 */
#pragma once
// ZozezEngine.UI.ColorBlock and ZozezEngine.UI.AnimationTriggers: the per-state tints and
// animator trigger names of a selectable's transitions. Main thread.

#include "managed/engine/Attributes.h"
#include "managed/ui/UINamespaces.h"
#include "managed/ui/detail/SerializableStruct.h"

#include "managed/engine/Color.h"

namespace ZozezEngine::UI
{
// Copied by value: changing a copy leaves the block it came from as it was, so an edited copy has
// to be assigned back.
struct ColorBlock
{
    ZZ_UI_SERIALIZABLE_STRUCT(ColorBlock);

public:
    ZZ_FIELD(ZozezEngine::Color, m_NormalColor);
    ZZ_FORMERLY_SERIALIZED_AS("normalColor");
    // Has two former names, so data saved under either one loads into this field.
    ZZ_FIELD(ZozezEngine::Color, m_HighlightedColor);
    ZZ_FORMERLY_SERIALIZED_AS("m_SelectedColor");
    ZZ_FORMERLY_SERIALIZED_AS("highlightedColor");
    ZZ_FIELD(ZozezEngine::Color, m_PressedColor);
    ZZ_FORMERLY_SERIALIZED_AS("pressedColor");
    ZZ_FIELD(ZozezEngine::Color, m_DisabledColor);
    ZZ_FORMERLY_SERIALIZED_AS("disabledColor");
    // The 1 to 5 range belongs to the field's attribute; set_colorMultiplier stores values outside
    // it as they are.
    ZZ_FIELD(float, m_ColorMultiplier);
    ZZ_RANGE(1, 5);
    // In seconds. Button also uses it as the time to show the pressed look after a submit, and
    // there 0 or less ends the wait without yielding a frame.
    ZZ_FIELD(float, m_FadeDuration);
    ZZ_FORMERLY_SERIALIZED_AS("fadeDuration");

    ZozezEngine::Color get_normalColor() const { return m_NormalColor; }
    ZZ_METHOD(get_normalColor);
    void set_normalColor(ZozezEngine::Color value) { m_NormalColor = value; }
    ZZ_METHOD(set_normalColor);
    ZozezEngine::Color get_highlightedColor() const { return m_HighlightedColor; }
    ZZ_METHOD(get_highlightedColor);
    void set_highlightedColor(ZozezEngine::Color value) { m_HighlightedColor = value; }
    ZZ_METHOD(set_highlightedColor);
    ZozezEngine::Color get_pressedColor() const { return m_PressedColor; }
    ZZ_METHOD(get_pressedColor);
    void set_pressedColor(ZozezEngine::Color value) { m_PressedColor = value; }
    ZZ_METHOD(set_pressedColor);
    ZozezEngine::Color get_disabledColor() const { return m_DisabledColor; }
    ZZ_METHOD(get_disabledColor);
    void set_disabledColor(ZozezEngine::Color value) { m_DisabledColor = value; }
    ZZ_METHOD(set_disabledColor);
    float get_colorMultiplier() const { return m_ColorMultiplier; }
    ZZ_METHOD(get_colorMultiplier);
    void set_colorMultiplier(float value) { m_ColorMultiplier = value; }
    ZZ_METHOD(set_colorMultiplier);
    float get_fadeDuration() const { return m_FadeDuration; }
    ZZ_METHOD(get_fadeDuration);
    void set_fadeDuration(float value) { m_FadeDuration = value; }
    ZZ_METHOD(set_fadeDuration);

    // White, 245 and 200 grey, 200 grey at half alpha; multiplier 1, fade 0.1 s.
    static ColorBlock get_defaultColorBlock();
    // Registered as a method for managed code; it builds a new block on each call, so callers can
    // change the result freely.
    ZZ_METHOD(get_defaultColorBlock);
    // Field by field, floats by value with NaN equal to NaN.
    bool Equals(const ColorBlock& other) const;
};

// Held by reference, so a changed name is seen by everyone who holds the same object.
class AnimationTriggers : public System::Object
{
    ZZ_CLASS_EX(AnimationTriggers, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    // The name of an animator trigger, not the trigger itself. The setter stores the reference
    // without checking it for null or for a matching trigger.
    ZZ_FIELD(System::String*, m_NormalTrigger);
    ZZ_FORMERLY_SERIALIZED_AS("normalTrigger");
    // As with the highlighted colour, two former names lead to this field.
    ZZ_FIELD(System::String*, m_HighlightedTrigger);
    ZZ_FORMERLY_SERIALIZED_AS("m_SelectedTrigger");
    ZZ_FORMERLY_SERIALIZED_AS("highlightedTrigger");
    ZZ_FIELD(System::String*, m_PressedTrigger);
    ZZ_FORMERLY_SERIALIZED_AS("pressedTrigger");
    ZZ_FIELD(System::String*, m_DisabledTrigger);
    ZZ_FORMERLY_SERIALIZED_AS("disabledTrigger");

    System::String* get_normalTrigger() const { return m_NormalTrigger; }
    ZZ_METHOD(get_normalTrigger);
    void set_normalTrigger(System::String* value) { m_NormalTrigger = value; }
    ZZ_METHOD(set_normalTrigger);
    System::String* get_highlightedTrigger() const { return m_HighlightedTrigger; }
    ZZ_METHOD(get_highlightedTrigger);
    void set_highlightedTrigger(System::String* value) { m_HighlightedTrigger = value; }
    ZZ_METHOD(set_highlightedTrigger);
    System::String* get_pressedTrigger() const { return m_PressedTrigger; }
    ZZ_METHOD(get_pressedTrigger);
    void set_pressedTrigger(System::String* value) { m_PressedTrigger = value; }
    ZZ_METHOD(set_pressedTrigger);
    System::String* get_disabledTrigger() const { return m_DisabledTrigger; }
    ZZ_METHOD(get_disabledTrigger);
    void set_disabledTrigger(System::String* value) { m_DisabledTrigger = value; }
    ZZ_METHOD(set_disabledTrigger);

    // "Normal", "Highlighted", "Pressed", "Disabled".
    void Ctor();
    // Registered as the constructor, so objects created from managed code start with the same four
    // names as those made by New.
    ZZ_CONSTRUCTOR(Ctor);
    static AnimationTriggers* New();
};
} // namespace ZozezEngine::UI
