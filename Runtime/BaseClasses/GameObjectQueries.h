#pragma once
// Small services over game objects and components: active game objects by tag, the main
// camera, components through a hierarchy or up the parent chain, a script component of a
// script, a message to every active game object, tag names for scripts, and the text
// that describes an object for scripts. They keep no state. Main thread.

#include <cstdint>
#include <string>
#include <vector>

template <class T>
class DynamicArray;

class Object;
struct MessageIdentifier;
struct MessageData;
namespace Zozez
{
class Component;
class GameObject;
} // namespace Zozez

Zozez::GameObject* FindActiveGameObjectWithTag(uint32_t tag);
void FindActiveGameObjectsWithTag(uint32_t tag, std::vector<Zozez::GameObject*>& output);
// The first enabled camera on a game object tagged "MainCamera", or null.
Zozez::Component* FindMainCamera();
// The tag number of a name; an unknown name raises "ZozezException" in the calling script
// ("Tag: %s is not defined!") and answers -1.
int32_t TagNumberFromNameOrThrow(const char* name);
int32_t TagNumberFromNameOrThrow(const std::string& name);
// The first component of exactly the class on the game object or one of its ancestors.
Zozez::Component* GetComponentInParents(Zozez::GameObject& gameObject, int32_t classID);
// Components derived from the class, depth first, each game object before its children;
// inactive game objects contribute only with includeInactive (their children are still visited).
void GetComponentsInChildren(Zozez::GameObject& gameObject, bool includeInactive, int32_t classID,
                             std::vector<Zozez::Component*>& output);
void GetComponentsOfExactClassInHierarchy(Zozez::GameObject& gameObject, int32_t classID,
                                          std::vector<Zozez::Component*>& output);
// The same two collectors appending to the engine's labelled array.
void GetComponentsInChildren(Zozez::GameObject& gameObject, bool includeInactive, int32_t classID,
                             DynamicArray<Zozez::Component*>& output);
void GetComponentsOfExactClassInHierarchy(Zozez::GameObject& gameObject, int32_t classID,
                                          DynamicArray<Zozez::Component*>& output);
// Engine classes: the first component derived from the class. Script components (114):
// the first whose managed instance is of the script's class or derived from it.
Zozez::Component* FindComponentOfClassOrScript(Zozez::GameObject& gameObject, int32_t classID, void* script);
// Sends the message to every game object active at the start, in ascending instance
// identifier, skipping those destroyed or deactivated meanwhile.
void BroadcastToActiveGameObjects(const MessageIdentifier& message, MessageData& data);
// "null", or "name (ZozezEngine.Class)"; script components name their script's class.
std::string ObjectToString(Object* object);
inline std::string GetObjectDescription(Object* object) { return ObjectToString(object); }
// BroadcastToActiveGameObjects with an argument of the kind (0 none, 100000 an integer).
void SendMessageToEveryone(const MessageIdentifier& message, int32_t argumentKind, intptr_t argumentValue);
// The object when its class derives from GameObject (1) or Component (2); else null.
Zozez::GameObject* DynamicCastToGameObject(Object* object);
Zozez::Component* DynamicCastToComponent(Object* object);
