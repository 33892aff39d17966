#include "Runtime/Animation/Motion.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/MessageRegistry.h"

#include <algorithm>

ZZ_IMPLEMENT_OBJECT_CLASS(Motion, true)

void Motion::AddObjectUser(Object& user)
{
    const int32_t id = user.GetInstanceID();
    if (std::find(m_Users.begin(), m_Users.end(), id) == m_Users.end())
        m_Users.push_back(id);
}

void Motion::RemoveObjectUser(Object& user)
{
    m_Users.erase(std::remove(m_Users.begin(), m_Users.end(), user.GetInstanceID()), m_Users.end());
}

void Motion::NotifyObjectUsers(const MessageIdentifier& message)
{
    size_t index = m_Users.size();
    while (index > 0)
    {
        --index;
        Object* user = Object::IDToPointer(m_Users[index]);
        if (user != nullptr)
        {
            MessageData data;
            SendMessageToObject(*user, message, data);
        }
        index = std::min(index, m_Users.size());
    }
}
