#include "Runtime/Animation/Motion.h"

#include "Runtime/BaseClasses/ClassRegistry.h"

ZZ_IMPLEMENT_OBJECT_CLASS(Motion, true)

void Motion::AddObjectUser(ListenerList& userList)
{
    LinkListenerLists(m_Users, userList);
}

void Motion::NotifyObjectUsers(const MessageIdentifier& message)
{
    m_Users.NotifyListeners(message);
}
