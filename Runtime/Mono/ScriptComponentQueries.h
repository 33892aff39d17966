#pragma once
// The services behind the script calls that look components up by type or by name on a
// game object, its children or its parents, and that send a named message to the script
// behaviours of a game object, up through its parents or down through its children.
// Engine components and script behaviours answer the same queries: a searched managed
// type becomes an engine class identifier or a script class first. Main thread; the
// functions that take managed types may raise managed exceptions (they serve internal calls).

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>
#include <vector>

namespace Zozez
{
class Component;
class GameObject;
} // namespace Zozez

// Either an engine class identifier or a script class.
struct ComponentSearchTarget
{
    int32_t classID = -1;
    ScriptingClassPtr scriptClass = nullptr;
};
ComponentSearchTarget MakeComponentSearchTarget(ScriptingClassPtr klass);
// Engine targets match by derivation, except Camera (20) and Animation (111), which match
// only exactly; script targets match script behaviours whose bound class derives from them.
bool ComponentMatchesTarget(Zozez::Component& component, const ComponentSearchTarget& target);

// The wrapper of the first matching component, or null. A null type raises ArgumentException.
ScriptingObjectPtr FindComponentOfType(Zozez::GameObject& gameObject, ScriptingObjectPtr typeObject);
// Matching components of the game object and, when walking, of its children (depth first)
// or its parents (up to the root). Game objects not active in the hierarchy contribute
// only with includeInactive, but the walk still passes through them.
void CollectComponents(Zozez::GameObject& gameObject, ScriptingClassPtr klass, bool includeInactive, bool walk,
                       bool towardsParents, std::vector<Zozez::Component*>& out);
// A new managed array (of the searched class when typedResult, else of Component) exactly as
// long as the number found. A null type raises ArgumentException.
ScriptingArrayPtr GetComponentsAsArray(Zozez::GameObject& gameObject, ScriptingObjectPtr typeObject,
                                       bool typedResult, bool includeInactive, bool walk, bool towardsParents);
// Fills a managed List<T>; its item array is replaced only when too short. A null list raises
// ArgumentException.
void GetComponentsIntoList(Zozez::GameObject& gameObject, ScriptingObjectPtr typeObject, bool includeInactive,
                           bool walk, bool towardsParents, ScriptingObjectPtr list);
// An engine component by class name, else a script behaviour's instance by script class name.
ScriptingObjectPtr GetComponentByName(Zozez::GameObject& gameObject, const char* name);

// Calls the named method (any instance method, with the optional argument) on every script
// behaviour of an active game object; true when any was called. Stops at once when a call
// destroyed the game object.
bool SendMessageToGameObject(Zozez::GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument);
// The same call as the platform layer's messages to scripts name it.
inline bool SendMessageToScripts(Zozez::GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument)
{
    return SendMessageToGameObject(gameObject, methodName, argument);
}
bool SendMessageUpwards(Zozez::GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument);
void BroadcastMessage(Zozez::GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument);
