#pragma once
// Binding of animator curves (GenericBinding: path and property hashes, class, custom
// type) to the properties of a game object below an animator, through the process's
// AnimationBindingCache (Runtime/Meshes/AnimationBinding.h): plain float and bool fields
// found through the component's type tree (by CRC-32 of the "."-joined field path), the
// float, bool and object-reference fields of the script a binding names (through its
// serialized fields), a child's activity, and the custom bindings registered per binding
// type. Values are read and written through the bound curve. Property tables are built
// per class (and per script class) on first use. Main thread.

#include "Runtime/Meshes/AnimationBinding.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

class MonoBehaviour;
class Object;
struct TypeTree;
namespace Zozez
{
class GameObject;
class Component;
} // namespace Zozez

enum GenericBindType : int32_t
{
    kGenericUnbound = 0,
    kGenericBindFloat = 5,
    kGenericBindBool = 6,
    kGenericBindGameObjectActive = 7,
    kGenericBindObjectReference = 9,
};

// The animator's name for a bound curve.
using GenericBoundCurve = BoundCurve;

float GetBoundCurveFloatValue(const BoundCurve& bound);
// True when a plain field's stored value changed.
bool SetBoundCurveFloatValue(const BoundCurve& bound, float value);
int32_t GetBoundCurvePPtrValue(const BoundCurve& bound);
bool SetBoundCurvePPtrValue(const BoundCurve& bound, int32_t instanceID);

// For class 114 the game object's first script component running the script (by its
// instance identifier), else its first component derived from the class.
Zozez::Component* GetComponentOfClassOrScript(Zozez::GameObject& go, int32_t classID, int32_t script);
// The type tree of a script instance's serialized fields, offsets into the instance;
// false without a script class or field hooks.
bool GenerateScriptTypeTree(MonoBehaviour& behaviour, ScriptingObjectPtr instance, TypeTree& tree);
