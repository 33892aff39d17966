#include "Runtime/Motive/Assets/ObjectUserList.h"

#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Object.h"

#include <algorithm>

void ObjectUserList::Add(Object& user)
{
    const int32_t id = user.GetInstanceID();
    if (std::find(m_Users.begin(), m_Users.end(), id) == m_Users.end())
        m_Users.push_back(id);
}

void ObjectUserList::Remove(Object& user)
{
    m_Users.erase(std::remove(m_Users.begin(), m_Users.end(), user.GetInstanceID()), m_Users.end());
}

void ObjectUserList::Notify(const MessageIdentifier& message)
{
    size_t index = m_Users.size();
    while (index > 0)
    {
        --index;
        if (Object* user = Object::IDToPointer(m_Users[index]))
        {
            MessageData data;
            SendMessageToObject(*user, message, data);
        }
        index = std::min(index, m_Users.size());
    }
}
