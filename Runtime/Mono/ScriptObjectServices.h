#pragma once
// The object-level services behind script calls: destroying objects (now or after a
// delay), creating scriptable objects (by class name, by type, or when a script constructs
// one with the new operator) and finding every loaded object of a type. Failures are
// logged and give null or do nothing; nothing here raises. Main thread.

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

class MonoBehaviour;
class Object;
namespace Zozez
{
class GameObject;
}

// Modes of FindObjectsOfTypeForScript: the script call passes kFindObjectsActive.
enum FindObjectsMode : int
{
    kFindObjectsAll = 0,
    kFindObjectsActive = 1,
    kFindObjectsIncludeHidden = 2,
};

// Disables now (delay not above 0) and destroys in the delayed-call pass after the delay.
void DestroyFromScript(int32_t instanceID, float delay);
// Disables every behaviour of the game object.
void DisableBehavioursOf(Zozez::GameObject& gameObject);
void DestroyImmediateFromScript(Object* object);
void UnloadObjectFromScript(Object* object);

ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingObjectPtr typeObject);
ScriptingObjectPtr CreateScriptableObjectByName(const char* className);
// The new operator's path: warns, then makes the native side for the object being built.
void CreateScriptableObjectForInstance(ScriptingObjectPtr instance);
// Reset, then load completion with mode 4.
void SmartReset(MonoBehaviour& behaviour);

// A managed array of the type's class with the wrappers of the matching live objects in
// ascending instance identifier; null (logged) for a bad type.
ScriptingArrayPtr FindObjectsOfTypeForScript(ScriptingObjectPtr typeObject, int mode);
