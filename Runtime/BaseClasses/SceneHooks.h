#pragma once
// What game objects and the manager context ask of the libraries above them: the
// transform hierarchy, the component rules, the awake queue and the high-level
// destruction. Those libraries fill the slots at start-up. Empty slots behave as:
// no transform has a parent or children; duplicates are removed without merging;
// no transform can be added; no class conflicts with another; collected objects are
// awakened in the order collected; objects are destroyed with Object::UnregisterObject.
// Main thread.

#include "Runtime/BaseClasses/Object.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Zozez
{
class Component;
class GameObject;
} // namespace Zozez

struct SceneHooks
{
    Zozez::Component* (*getParentTransform)(Zozez::Component& transform) = nullptr;
    int (*getChildCount)(Zozez::Component& transform) = nullptr;
    Zozez::Component* (*getChild)(Zozez::Component& transform, int index) = nullptr;
    // Drops the links of a transform from data that would make the hierarchy cyclic or
    // inconsistent, with an error; the awake queue runs it before awakening anything.
    void (*repairTransformLinks)(Zozez::Component& transform) = nullptr;
    // Moves the removed transform's place in its parent, its children and (when asked)
    // its local values over to the kept one.
    void (*mergeDuplicateTransform)(Zozez::Component& removed, Zozez::Component& kept, bool copyLocalValues) = nullptr;
    // Creates and attaches one component without rule checks; null with a text on failure.
    Zozez::Component* (*addComponentUnchecked)(Zozez::GameObject& gameObject, int32_t classID,
                                               std::string* error) = nullptr;
    // The sorted classes that conflict with a class, or null for none.
    const std::vector<int32_t>* (*getConflictingComponentClasses)(int32_t classID) = nullptr;
    // Awakens the objects collected by one operation in the engine's fixed order.
    void (*awakeInOrder)(const int32_t* instanceIDs, size_t count, AwakeFromLoadMode mode) = nullptr;
    // Destroys an object the way scripts do (components and game objects included).
    void (*destroyObjectHighLevel)(Object* object) = nullptr;

    // Rect transforms (the interface library): keep their rectangle and world position
    // across a parent change, and take an anchored position from a merged transform.
    // Empty: rect transforms behave like plain transforms.
    void (*rectTransformSaveState)(Zozez::Component& rectTransform) = nullptr;
    void (*rectTransformRestoreState)(Zozez::Component& rectTransform) = nullptr;
    void (*rectTransformSetAnchoredPosition)(Zozez::Component& rectTransform, float x, float y) = nullptr;
};

SceneHooks& GetSceneHooks();

// Through the awake slot, or in the given order when it is empty; identifiers of objects
// destroyed meanwhile are skipped.
void AwakeObjectsInOrder(const int32_t* instanceIDs, size_t count, AwakeFromLoadMode mode);
// Through the destruction slot, or Object::UnregisterObject.
void DestroyObjectThroughHooks(Object* object);
