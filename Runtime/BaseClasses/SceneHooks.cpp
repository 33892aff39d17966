/*
 * Keeps one process-wide hook table and offers two operations that read it anew on each call, so a
 * slot filled or cleared later counts from the next call on; an empty slot falls back to plain
 * Object calls.
 */
#include "Runtime/BaseClasses/SceneHooks.h"

SceneHooks& GetSceneHooks()
{
    static SceneHooks hooks;
    return hooks;
}

void AwakeObjectsInOrder(const int32_t* instanceIDs, size_t count, AwakeFromLoadMode mode)
{
    const SceneHooks& hooks = GetSceneHooks();
    if (hooks.awakeInOrder)
    {
        hooks.awakeInOrder(instanceIDs, count, mode);
        return;
    }
    for (size_t i = 0; i < count; ++i)
        if (Object* object = PPtrToObject(instanceIDs[i]))
            object->AwakeFromLoad(mode);
}

void DestroyObjectThroughHooks(Object* object)
{
    if (object == nullptr)
        return;
    const SceneHooks& hooks = GetSceneHooks();
    if (hooks.destroyObjectHighLevel)
        hooks.destroyObjectHighLevel(object);
    else
        Object::UnregisterObject(object);
}
