#pragma once
// Scripts for the game core's tests: a manager on Singleton<T>, a listener that writes
// what it hears into a shared record, and a script that records its start there.

#include "game/core/GameEvents.h"
#include "game/core/Singleton.h"
#include "tests/game/GameTestPlayer.h"

#include <string>
#include <vector>

namespace CoreTests
{
// What listeners heard, in order.
std::vector<std::string>& Heard();

// Starts the player with these scripts; idempotent.
void StartCorePlayer();
} // namespace CoreTests

class CoreTestManager : public Singleton<CoreTestManager>
{
    ZZ_CLASS(CoreTestManager, Singleton<CoreTestManager>);

public:
    ZZ_FIELD(int32_t, m_Tag);
};

class CoreTestListener : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(CoreTestListener, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(System::String*, m_Name);
    // "<name> <code>"
    void OnGame(GameEvent e);
    ZZ_METHOD(OnGame);
    // "<name> <new>/<old>"
    void OnLevelState(GameStateChanged e);
    ZZ_METHOD(OnLevelState);
};

class CoreTestStarter : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(CoreTestStarter, ZozezEngine::MonoBehaviour);

public:
    // "start <object name>"
    void Start();
    ZZ_METHOD(Start);
};
