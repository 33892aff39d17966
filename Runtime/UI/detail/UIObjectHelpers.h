#pragma once
// Small lookups the interface library's sources share.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Shaders/MaterialFwd.h"

#include <cstdint>

namespace UI::detail
{
// Hide flags of the run-time objects the interface makes (batched meshes, stencil and
// default materials).
inline constexpr int kRunTimeHideFlags = 13;

inline Transform* TransformOf(const Zozez::Component& component)
{
    Zozez::GameObject* owner = component.GetGameObjectPtr();
    return owner != nullptr ? static_cast<Transform*>(owner->GetTransform()) : nullptr;
}

template <class T> T* ResolveInstance(int32_t instanceID)
{
    PPtr<T> reference;
    reference.SetInstanceID(instanceID);
    return reference.Get();
}
} // namespace UI::detail
