#pragma once
// ZozezEngine.EventSystems.UIComponent: the base of every managed interface component, with
// one definition of being active and empty hooks for the engine's notifications.
// Main thread.

#include "managed/engine/MonoBehaviour.h"
#include "managed/ui/UINamespaces.h"

namespace ZozezEngine::EventSystems
{

class UIComponent : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS_EX(UIComponent, ZozezEngine::MonoBehaviour, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract);

public:
    // Enabled, active and enabled, and on an active game object, asked in that order.
    bool IsActive();
    ZZ_METHOD(IsActive);
    // True once the component is destroyed (engine-object equality with none).
    bool IsDestroyed();
    ZZ_METHOD(IsDestroyed);

    void Awake() {}
    ZZ_METHOD(Awake);
    void OnEnable() {}
    ZZ_METHOD(OnEnable);
    void Start() {}
    ZZ_METHOD(Start);
    void OnDisable() {}
    ZZ_METHOD(OnDisable);
    void OnDestroy() {}
    ZZ_METHOD(OnDestroy);
    void OnRectTransformDimensionsChange() {}
    ZZ_METHOD(OnRectTransformDimensionsChange);
    void OnBeforeTransformParentChanged() {}
    ZZ_METHOD(OnBeforeTransformParentChanged);
    void OnTransformParentChanged() {}
    ZZ_METHOD(OnTransformParentChanged);
    void OnDidApplyAnimationProperties() {}
    ZZ_METHOD(OnDidApplyAnimationProperties);
    void OnCanvasGroupChanged() {}
    ZZ_METHOD(OnCanvasGroupChanged);
    void OnCanvasHierarchyChanged() {}
    ZZ_METHOD(OnCanvasHierarchyChanged);
};
} // namespace ZozezEngine::EventSystems
