/*
 * Keeps instance IDs rather than pointers, so an object that is already gone is passed over when
 * the list is walked from its end to its start.
 */
#include "tests/support/TestObjectScope.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"

#include <algorithm>

TestObjectScope::~TestObjectScope()
{
    DestroyAll();
}

Object* TestObjectScope::Make(int32_t classID)
{
    Object* object = Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (object != nullptr)
    {
        object->Reset();
        Keep(object);
    }
    return object;
}

void TestObjectScope::Keep(Object* object)
{
    if (object != nullptr)
        m_Objects.push_back(object->GetInstanceID());
}

void TestObjectScope::KeepUntilLast(Object* object)
{
    // Destruction starts at the end of the list, so the front is destroyed last; a later call goes
    // in front of earlier ones and outlives them.
    if (object != nullptr)
        m_Objects.insert(m_Objects.begin(), object->GetInstanceID());
}

void TestObjectScope::Forget(int32_t instanceID)
{
    m_Objects.erase(std::remove(m_Objects.begin(), m_Objects.end(), instanceID), m_Objects.end());
}

void TestObjectScope::DestroyAll()
{
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if (Object* object = Object::IDToPointer(*it))
            DestroyObjectHighLevel(object, true);
    m_Objects.clear();
}
