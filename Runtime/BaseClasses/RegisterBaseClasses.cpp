#include "Runtime/BaseClasses/RegisterBaseClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/TagManager.h"

void RegisterBaseClasses()
{
    RegisterClassCallbacks(Object::kClassID, &Object::RegisterClass);
    RegisterClassCallbacks(EditorExtension::kClassID, &EditorExtension::RegisterClass);
    RegisterClassCallbacks(GameManager::kClassID, &GameManager::RegisterClass);
    RegisterClassCallbacks(GlobalGameManager::kClassID, &GlobalGameManager::RegisterClass);
    RegisterClassCallbacks(LevelGameManager::kClassID, &LevelGameManager::RegisterClass);
    RegisterClassCallbacks(NamedObject::kClassID, &NamedObject::RegisterClass);
    RegisterClassCallbacks(Zozez::GameObject::kClassID, &Zozez::GameObject::RegisterClass,
                           &Zozez::GameObject::InitializeClass, nullptr, &Zozez::GameObject::CleanupClass);
    RegisterClassCallbacks(Zozez::Component::kClassID, &Zozez::Component::RegisterClass);
    RegisterClassCallbacks(TagManager::kClassID, &TagManager::RegisterClass);
}

void InitializeBaseClassesRuntime()
{
    InitializeClassRegistry();
    Object::StaticInitialize();
    ObjectEventList::StaticInitialize();
    InitializeTagsAndLayers();
}

void CleanupBaseClassesRuntime()
{
    CleanupTagsAndLayers();
    ObjectEventList::StaticDestroy();
    Object::StaticDestroy();
    CleanupClassRegistry();
}
