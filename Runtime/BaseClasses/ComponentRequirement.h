#pragma once
// Component rules and adding components: which classes a component requires, which it
// conflicts with and which may appear more than once on a game object; the add
// operation that brings the missing required components along; the creation of game
// objects with components; and the check that a component may be removed. Refusals
// write a reason into an optional error text. Main thread.

#include "Runtime/BaseClasses/GameObject.h"

#include <cstdint>
#include <string>
#include <vector>

struct ComponentToAdd
{
    int32_t classID = 0;
    void* scriptClass = nullptr; // null for engine classes
};

// Sorted rule sets of a class (empty when it has none); the tables are built on first use.
const std::vector<int32_t>& GetRequiredComponentClasses(int32_t classID);
const std::vector<int32_t>& GetConflictingComponentClasses(int32_t classID);
bool IsMultipleComponentsAllowed(int32_t classID);

// Adds a component of the class (a script component with scriptClass for 114) with every
// missing required component first. Returns the requested component, or null with the
// reason. A game object whose destruction has begun takes no components.
Zozez::Component* AddComponent(Zozez::GameObject& gameObject, int32_t classID, void* scriptClass,
                               std::string* error);
inline Zozez::Component* AddComponentByClassID(Zozez::GameObject& gameObject, int32_t classID, void* scriptClass,
                                               std::string* error)
{
    return AddComponent(gameObject, classID, scriptClass, error);
}
// An engine class name (an optional "ZozezEngine." prefix is dropped) or a script class name.
Zozez::Component* AddComponentByName(Zozez::GameObject& gameObject, const char* name, std::string* error);
// Adds each name of the null-terminated list; failures are logged and the rest still tried.
void AddComponentsByName(Zozez::GameObject& gameObject, const char* firstName, ...) __attribute__((sentinel));
void AddComponentsByNameList(Zozez::GameObject& gameObject, const std::vector<const char*>& names);
// Creates and attaches one component without rule checks.
Zozez::Component* AddComponentUnchecked(Zozez::GameObject& gameObject, int32_t classID, void* scriptClass,
                                        std::string* error);
// The recursive check: 1 when the class may be added (the add list then holds what to create,
// required classes first), 0 otherwise.
int CollectComponentsToAdd(Zozez::GameObject& gameObject, int32_t classID, void* scriptClass,
                           std::vector<ComponentToAdd>& addList, std::vector<ComponentToAdd>& pending,
                           std::string* error);
// 1 when the abstract-or-not class can be added; else 0 with the concrete classes to use instead.
int CheckRequiredClassIsConcrete(Zozez::GameObject& gameObject, int32_t classID, std::string* error);

// A new active game object with the named components (null-terminated list).
Zozez::GameObject* CreateGameObject(const char* name, const char* firstComponent, ...) __attribute__((sentinel));
Zozez::GameObject* CreateGameObjectWithComponents(const char* name, const char* firstComponent, ...)
    __attribute__((sentinel));
Zozez::GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, int hideFlags,
                                                 const char* firstComponent, ...) __attribute__((sentinel));

// 1 (error cleared) when the component may be taken off its game object; else 0.
int CheckComponentRemovable(Zozez::Component& component, std::string* error);
// "Name (Script)" for script components, else the class name.
std::string GetComponentDisplayName(Zozez::Component& component);

// Runtime start-up and shut-down of the rule tables (empty until the first query); they
// also fill and empty the component-rule slots of the scene hooks.
void InitializeComponentRuleTables();
void CleanupComponentRuleTables();
