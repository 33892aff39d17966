#pragma once
// Objects the rendering benchmarks make from code: produced with the base label and reset
// (the benchmark destroys them).

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"

template <class T> T* MakeBenchObject()
{
    auto* object = static_cast<T*>(Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    object->Reset();
    return object;
}

// An active game object with a transform at the position.
inline Zozez::GameObject* MakeBenchGameObject(const Vector3f& position)
{
    auto* go = MakeBenchObject<Zozez::GameObject>();
    go->AwakeFromLoad(kAwakeCreatedFromCode);
    auto* transform = MakeBenchObject<Transform>();
    go->AttachComponentEntry(*transform);
    transform->SetPosition(position);
    go->Activate();
    return go;
}
