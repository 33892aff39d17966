#pragma once
// PlaceholderCheck: a start-up script that proves a scene the start scene leads to and back,
// in the player. From the start scene it goes through the scene flow to the scene of game
// state m_State (2, the group selection, or a stand-in scene: 6, 9 or 10), logs each scene
// it finds itself in with the game state, presses the back key once that state is current,
// and once it is back in the start scene logs how many of each kept manager object there
// are (the start scene's "Game", "Settings", "Input", "Cloud Services" and "Persistent
// Screen" and the game data); after m_Rounds such trips (at least one) it quits. A second
// copy (the start scene loads again) removes itself. Main thread.

#include "managed/engine/MonoBehaviour.h"

class PlaceholderCheck : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(PlaceholderCheck, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(int32_t, m_State);
    ZZ_FIELD(int32_t, m_Rounds);
    ZZ_PRIVATE_FIELD(System::String*, m_LoggedScene);
    ZZ_PRIVATE_FIELD(bool, m_PressedBack);
    ZZ_PRIVATE_FIELD(int32_t, m_Round);
    // The frame the managers are counted in once back (deferred removals have run); 0: none.
    ZZ_PRIVATE_FIELD(int32_t, m_CountFrame);
    ZZ_STATIC_FIELD(bool, s_Running);

    void Start();
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);

private:
    void GoToState();
    void LogManagers();
};
