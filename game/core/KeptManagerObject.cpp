/*
 * Tells a reloaded manager object from the kept one by searching the loaded marker components for
 * another of the same name whose kept flag is already set.
 */
#include "game/core/KeptManagerObject.h"

#include "managed/engine/GameObject.h"
#include "platform/runtime/Strings.h"

bool KeptManagerObject::IsReloadedCopy()
{
    System::String* name = get_gameObject()->get_name();
    Managed::Array<ZozezEngine::Object*>* found =
        ZozezEngine::Object::FindObjectsOfType(ZozezEngine::TypeOf<KeptManagerObject>());
        for (int32_t i = 0; found != nullptr && i < found->m_Length; ++i)
    {
        auto* other = Managed::As<KeptManagerObject>((*found)[i]);
        // Requiring kept on the other object lets the first of two fresh copies stay: neither
        // counts until it has woken as the kept one.
        if (other != this && ZozezEngine::IsAlive(other) && other->kept &&
            Managed::StringEquals(other->get_gameObject()->get_name(), name))
            return true;
    }
    return false;
}

void KeptManagerObject::Awake()
{
    if (IsReloadedCopy())
    {
        for (int32_t i = 0; sceneData != nullptr && i < sceneData->m_Length; ++i)
            if (ZozezEngine::IsAlive((*sceneData)[i]))
                ZozezEngine::Object::DestroyImmediate((*sceneData)[i]);
        ZozezEngine::Object::DestroyImmediate(get_gameObject());
        return;
    }
    kept = true;
}
