/*
 * Setter changes of state and level share one path that compares activity before and after.
 */
#include "game/levels/JointedLevelObject.h"

#include "game/core/EventDispatcher.h"
#include "game/core/GameEvents.h"
#include "game/core/GameTags.h"
#include "managed/engine/GameObject.h"
#include "platform/runtime/Strings.h"

void JointedLevelObject::Awake()
{
    get_gameObject()->set_tag(Managed::NewString(GameTags::kJointedObject));
}

void JointedLevelObject::Change(int32_t newState, float newLevel)
{
    // Read before the fields change: in state 0, level 0.5 to 1.0 sends one notice, 1.0 to 2.0
    // none.
    const bool wasActive = IsActive();
    state = newState;
    alarm = newLevel;
    NoticeIfActivated(wasActive);
}

void JointedLevelObject::NoticeIfActivated(bool wasActive)
{
    if (!wasActive && IsActive())
        EventDispatcher<CameraNoticeEvent>::Send(CameraNoticeEvent(this));
}
