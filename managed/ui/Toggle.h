#pragma once
// ZozezEngine.UI.Toggle: an on/off control that flips when clicked or submitted, fades its
// check mark in or out and reports each change; ZozezEngine.UI.ToggleGroup: the radio set its
// enabled toggles register with, keeping at most one on (and, unless allowed, one at least).
// Main thread.

#include "managed/engine/Attributes.h"
#include "managed/ui/CanvasUpdateRegistry.h"
#include "managed/ui/Selectable.h"

#include "managed/engine/ZozezEvent.h"

#include "platform/runtime/Enumerator.h"

namespace ZozezEngine::UI
{
class ToggleGroup;

enum class CheckMarkTransition : int32_t
{
    None = 0,
    Fade = 1,
};
ZZ_ENUM(CheckMarkTransition);

// Raised with the toggle's new state.
class ToggleValueEvent : public ZozezEngine::Events::ZozezEvent<bool>
{
    ZZ_CLASS_EX(ToggleValueEvent, ZozezEngine::Events::ZozezEvent<bool>,
                Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    static ToggleValueEvent* New();
};

class Toggle : public Selectable
{
    ZZ_CLASS(Toggle, Selectable);
    ZZ_ADD_COMPONENT_MENU("UI/Toggle", 0);
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent,
                            (&ZozezEngine::RequireComponent::Init<ZozezEngine::RectTransform>));

public:
    ZZ_IMPLEMENTS(EventSystems::IPointerClickHandler);
    ZZ_IMPLEMENTS(EventSystems::ISubmitHandler);
    ZZ_IMPLEMENTS(ICanvasElement);

    // The fade of the check mark when the transition fades.
    static constexpr float kCheckMarkFade = 0.1F;

    ZZ_FIELD(CheckMarkTransition, m_CheckMarkTransition);
    ZZ_FIELD(Graphic*, m_CheckMark);
    ZZ_FIELD(ToggleGroup*, m_Group);
    ZZ_PRIVATE_FIELD(ToggleValueEvent*, m_OnValueChanged);
    ZZ_ATTRIBUTE(ZozezEngine::SerializeField);
    ZZ_FIELD(bool, m_IsOn);
    ZZ_FORMERLY_SERIALIZED_AS("m_IsActive");
    ZZ_TOOLTIP("Is the toggle currently on or off?");

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    ToggleGroup* get_group() const { return m_Group; }
    ZZ_METHOD(get_group);
    void set_group(ToggleGroup* value);
    ZZ_METHOD(set_group);
    bool get_isOn() const { return m_IsOn; }
    ZZ_METHOD(get_isOn);
    void set_isOn(bool value) { SetOn(value, true); }
    ZZ_METHOD(set_isOn);
    ToggleValueEvent* get_onValueChanged() const { return m_OnValueChanged; }
    ZZ_METHOD(get_onValueChanged);
    Graphic* get_checkMark() const { return m_CheckMark; }
    ZZ_METHOD(get_checkMark);
    void set_checkMark(Graphic* value) { m_CheckMark = value; }
    ZZ_METHOD(set_checkMark);
    CheckMarkTransition get_checkMarkTransition() const { return m_CheckMarkTransition; }
    ZZ_METHOD(get_checkMarkTransition);
    void set_checkMarkTransition(CheckMarkTransition value) { m_CheckMarkTransition = value; }
    ZZ_METHOD(set_checkMarkTransition);

    // Stores the state; in an active group an on toggle switches the others off, and the last
    // one on stays on unless the group allows all off. Notifies with the final state.
    void SetOn(bool value, bool notify);
    ZZ_METHOD(SetOn);
    // Negates the state when the toggle is active and can be used.
    void Flip();
    ZZ_METHOD(Flip);

    void OnPointerClick(EventSystems::PointerEventData* eventData);
    ZZ_METHOD(OnPointerClick);
    void OnSubmit(EventSystems::BaseEventData*) { Flip(); }
    ZZ_METHOD(OnSubmit);
    void Rebuild(CanvasUpdate) {}
    ZZ_METHOD(Rebuild);
    ZozezEngine::Transform* get_transform() { return ZozezEngine::Component::get_transform(); }
    ZZ_METHOD(get_transform);
    bool IsDestroyed() { return IsNull(this); }
    ZZ_METHOD(IsDestroyed);

    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void Start() { ShowCheckMark(true); }
    ZZ_METHOD(Start);

private:
    void ChangeGroup(ToggleGroup* newGroup, bool storeNewGroup);
    void ShowCheckMark(bool instant);
};

class ToggleGroup : public EventSystems::UIComponent
{
    ZZ_CLASS(ToggleGroup, EventSystems::UIComponent);
    ZZ_ADD_COMPONENT_MENU("UI/Toggle Group", 0);

public:
    using ToggleList = System::Collections::Generic::List<Toggle*>;

    ZZ_FIELD(bool, m_AllowSwitchOff);
    ZZ_PRIVATE_FIELD(ToggleList*, m_Members);

    void Ctor() { m_Members = ToggleList::New(); }
    ZZ_CONSTRUCTOR(Ctor);

    bool get_allowAllOff() const { return m_AllowSwitchOff; }
    ZZ_METHOD(get_allowAllOff);
    void set_allowAllOff(bool value) { m_AllowSwitchOff = value; }
    ZZ_METHOD(set_allowAllOff);
    ToggleList* Members() const { return m_Members; }

    void AddMember(Toggle* toggle);
    ZZ_METHOD(AddMember);
    void RemoveMember(Toggle* toggle);
    ZZ_METHOD(RemoveMember);
    // Switches every other member off; a toggle that is not a member raises ArgumentException.
    void OnMemberSwitchedOn(Toggle* toggle);
    ZZ_METHOD(OnMemberSwitchedOn);
    bool AnyMemberOn();
    ZZ_METHOD(AnyMemberOn);
    // The members that are on, in registration order, filtered as the sequence is walked
    // (an enumerator whose items are the toggles).
    Managed::Enumerator MembersOn();
    void SwitchAllOff();
    ZZ_METHOD(SwitchAllOff);
};
} // namespace ZozezEngine::UI
