/*
 * Searches a transform's hierarchy by name through recursion, with the stack depth following the
 * depth of the hierarchy.
 */
#include "game/services/TransformUtil.h"

#include "platform/runtime/Strings.h"

ZozezEngine::Transform* TransformUtil::FindDescendant(ZozezEngine::Transform* root, System::String* name)
{
    if (!ZozezEngine::IsAlive(root) || name == nullptr)
        return nullptr;
    const int32_t count = root->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        ZozezEngine::Transform* child = root->GetChild(i);
        if (Managed::StringEquals(child->get_name(), name))
            return child;
        // The child's whole subtree comes before its next sibling, so a deep match there wins over
        // a later direct child.
        if (ZozezEngine::Transform* found = FindDescendant(child, name))
            return found;
    }
    return nullptr;
}
