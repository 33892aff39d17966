#pragma once
// ProgressCheck: a start-up script that proves the scene flow and the persistent progress
// together in the player. Next to the start scene's game flow, loading screen and progress
// it counts the runs in progress, logs the count the previous run saved, selects a group
// of m_Levels and loads its first level; then, kept across the load, it logs every change
// of the game state with the loaded scene and the level-loaded message, and once the level
// is entered whether the progress file was backed up; then it quits. Main thread.

#include "managed/engine/MonoBehaviour.h"

class ProgressCheck : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ProgressCheck, ZozezEngine::MonoBehaviour);

public:
    static constexpr const char* kRunsKey = "ProgressCheckRuns";

    // Level names of the group it selects.
    ZZ_FIELD(System::String*, m_Levels);
    ZZ_PRIVATE_FIELD(int32_t, m_LoggedState);
    ZZ_PRIVATE_FIELD(System::String*, m_LoggedScene);
    ZZ_PRIVATE_FIELD(bool, m_CheckedCopy);

    void Start();
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);
    // The engine's level-loaded message.
    void OnLevelWasLoaded(int32_t level);
    ZZ_METHOD(OnLevelWasLoaded);
};
