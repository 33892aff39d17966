#include "managed/ui/Toggle.h"

#include "managed/ui/detail/TypedEvent.h"

#include "platform/runtime/Class.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Strings.h"

#include <string>

namespace ZozezEngine::UI
{
namespace
{
constexpr const char* kToggleNotMemberFirst = "Toggle ";
constexpr const char* kToggleNotMemberSecond = " is not part of ToggleGroup ";

std::string ToggleObjectName(ZozezEngine::Object* object)
{
    return IsAlive(object) ? Managed::ToUtf8(object->get_name()) : std::string("null");
}
} // namespace

void ToggleValueEvent::Ctor()
{
    ZozezEngine::Events::ZozezEvent<bool>::Ctor();
}

ToggleValueEvent* ToggleValueEvent::New()
{
    return detail::NewEvent<ToggleValueEvent>();
}

void Toggle::Ctor()
{
    Selectable::Ctor();
    m_CheckMarkTransition = CheckMarkTransition::Fade;
    m_OnValueChanged = ToggleValueEvent::New();
}

void Toggle::set_group(ToggleGroup* value)
{
    ChangeGroup(value, true);
    ShowCheckMark(true);
}

void Toggle::ChangeGroup(ToggleGroup* newGroup, bool storeNewGroup)
{
    ToggleGroup* previous = m_Group;
    if (IsAlive(previous))
        previous->RemoveMember(this);
    if (storeNewGroup)
        m_Group = newGroup;
    if (IsAlive(m_Group) && IsActive())
        m_Group->AddMember(this);
    if (IsAlive(newGroup) && newGroup != previous && m_IsOn && IsActive())
        m_Group->OnMemberSwitchedOn(this);
}

void Toggle::SetOn(bool value, bool notify)
{
    if (m_IsOn == value)
        return;
    m_IsOn = value;
    if (IsAlive(m_Group) && IsActive())
    {
        if (m_IsOn || (!m_Group->AnyMemberOn() && !m_Group->get_allowAllOff()))
        {
            m_IsOn = true;
            m_Group->OnMemberSwitchedOn(this);
        }
    }
    ShowCheckMark(m_CheckMarkTransition == CheckMarkTransition::None);
    if (notify)
        m_OnValueChanged->Invoke(m_IsOn);
}

void Toggle::ShowCheckMark(bool instant)
{
    if (IsNull(m_CheckMark))
        return;
    m_CheckMark->CrossFadeAlpha(m_IsOn ? 1.0F : 0.0F, instant ? 0.0F : kCheckMarkFade, true);
}

void Toggle::Flip()
{
    if (!IsActive() || !CanInteractVirtual())
        return;
    set_isOn(!m_IsOn);
}

void Toggle::OnPointerClick(EventSystems::PointerEventData* eventData)
{
    if (eventData->button != EventSystems::PointerButton::Left)
        return;
    Flip();
}

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    ChangeGroup(m_Group, false);
    ShowCheckMark(true);
}

void Toggle::OnDisable()
{
    ChangeGroup(nullptr, false);
    Selectable::OnDisable();
}

void ToggleGroup::AddMember(Toggle* toggle)
{
    if (!m_Members->Contains(toggle))
        m_Members->Add(toggle);
}

void ToggleGroup::RemoveMember(Toggle* toggle)
{
    m_Members->Remove(toggle);
}

void ToggleGroup::OnMemberSwitchedOn(Toggle* toggle)
{
    if (IsNull(toggle) || !m_Members->Contains(toggle))
        Managed::RaiseStandard(Managed::StandardException::Argument,
                               (kToggleNotMemberFirst + ToggleObjectName(toggle) + kToggleNotMemberSecond + ToggleObjectName(this)).c_str());
    for (int32_t i = 0; i < m_Members->Count(); ++i)
        if (m_Members->get_Item(i) != toggle)
            m_Members->get_Item(i)->set_isOn(false);
}

bool ToggleGroup::AnyMemberOn()
{
    for (int32_t i = 0; i < m_Members->Count(); ++i)
        if (m_Members->get_Item(i)->get_isOn())
            return true;
    return false;
}

Managed::Enumerator ToggleGroup::MembersOn()
{
    for (int32_t i = 0; i < m_Members->Count(); ++i)
        if (Toggle* toggle = m_Members->get_Item(i); toggle->get_isOn())
            co_yield toggle;
}

void ToggleGroup::SwitchAllOff()
{
    const bool allowed = m_AllowSwitchOff;
    m_AllowSwitchOff = true;
    for (int32_t i = 0; i < m_Members->Count(); ++i)
        m_Members->get_Item(i)->set_isOn(false);
    m_AllowSwitchOff = allowed;
}
} // namespace ZozezEngine::UI
