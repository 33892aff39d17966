/*
 * Ties a manager's lifetime to the manager context, so that no slot keeps pointing at a destroyed
 * manager. The network hooks do nothing unless a subclass overrides them, and both manager kinds
 * use their class name as their name.
 */
#include "Runtime/BaseClasses/GameManager.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

ZZ_IMPLEMENT_OBJECT_CLASS(GameManager, true)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(GameManager)
ZZ_IMPLEMENT_OBJECT_CLASS(GlobalGameManager, true)
ZZ_IMPLEMENT_OBJECT_CLASS(LevelGameManager, true)

GameManager::~GameManager()
{
    ManagerContext& context = GetManagerContext();
    // The scan goes on after a match, so a manager held in several slots is cleared from each.
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
        if (context.m_Managers[slot] == this)
            context.m_Managers[slot] = nullptr;
}

void GameManager::NetworkOnApplicationQuit() {}
void GameManager::NetworkUpdate() {}

const char* GlobalGameManager::GetName() const
{
    return ClassIDToString(GetClassIDVirtual());
}

const char* LevelGameManager::GetName() const
{
    return ClassIDToString(GetClassIDVirtual());
}
