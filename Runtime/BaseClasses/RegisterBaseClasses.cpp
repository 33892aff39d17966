#include "Runtime/BaseClasses/RegisterBaseClasses.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/PlayerSettings.h"
#include "Runtime/BaseClasses/QualitySettings.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Transform.h"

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
    RegisterClassCallbacks(Transform::kClassID, &Transform::RegisterClass, &Transform::InitializeClass, nullptr,
                           &Transform::CleanupClass);
    RegisterClassCallbacks(Behaviour::kClassID, &Behaviour::RegisterClass, &Behaviour::InitializeClass, nullptr,
                           &Behaviour::CleanupClass);
    RegisterClassCallbacks(DelayedCallManager::kClassID, &DelayedCallManager::RegisterClass);
    RegisterClassCallbacks(PlayerSettings::kClassID, &PlayerSettings::RegisterClass, &PlayerSettings::InitializeClass,
                           &PlayerSettings::PostInitializeClass, &PlayerSettings::CleanupClass);
    RegisterClassCallbacks(QualitySettings::kClassID, &QualitySettings::RegisterClass);
}

void InitializeBaseClassesRuntime()
{
    InitializeClassRegistry();
    Object::StaticInitialize();
    ObjectEventList::StaticInitialize();
    InitializeTagsAndLayers();
    InitializeComponentRuleTables();
    InstallObjectDestructionHooks();
}

void CleanupBaseClassesRuntime()
{
    UninstallObjectDestructionHooks();
    CleanupComponentRuleTables();
    CleanupTagsAndLayers();
    ObjectEventList::StaticDestroy();
    Object::StaticDestroy();
    CleanupClassRegistry();
}
