#pragma once
// ZozezEngine.UI.Button: a selectable that invokes its click event when clicked with the left
// button or submitted; a submit shows the pressed look for the colour block's fade time.
// Main thread.

#include "managed/ui/Selectable.h"

#include "managed/engine/Attributes.h"
#include "managed/engine/ZozezEvent.h"

#include "platform/runtime/Enumerator.h"

namespace ZozezEngine::UI
{
// The click event: a persistent event without arguments.
class ButtonClickedEvent : public ZozezEngine::Events::ZozezEvent<>
{
    ZZ_CLASS_EX(ButtonClickedEvent, ZozezEngine::Events::ZozezEvent<>,
                Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    static ButtonClickedEvent* New();
};

class Button : public Selectable
{
    ZZ_CLASS(Button, Selectable);
    ZZ_ADD_COMPONENT_MENU("UI/Button", 30);

public:
    ZZ_IMPLEMENTS(EventSystems::IPointerClickHandler);
    ZZ_IMPLEMENTS(EventSystems::ISubmitHandler);

    ZZ_PRIVATE_FIELD(ButtonClickedEvent*, m_OnClick);
    ZZ_ATTRIBUTE(ZozezEngine::SerializeField);
    ZZ_FORMERLY_SERIALIZED_AS("onClick");

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    ButtonClickedEvent* get_onClick() const { return m_OnClick; }
    ZZ_METHOD(get_onClick);
    void set_onClick(ButtonClickedEvent* value) { m_OnClick = value; }
    ZZ_METHOD(set_onClick);

    void OnPointerClick(EventSystems::PointerEventData* eventData);
    ZZ_METHOD(OnPointerClick);
    void OnSubmit(EventSystems::BaseEventData* eventData);
    ZZ_METHOD(OnSubmit);

private:
    // Invokes the click event when the button is active and can be used.
    void Press();
    // Shows the current state again once the fade time (unscaled) has passed.
    Managed::Enumerator OnFinishSubmit();
};
} // namespace ZozezEngine::UI
