#pragma once
// PlaceholderCheck: a start-up script that proves a stand-in scene in the player. From the
// start scene it goes through the scene flow to the scene of game state m_State (6, 9 or
// 10), logs each scene it finds itself in with the game state, presses the back key once
// the stand-in scene's state is current, and quits when it is back in the start scene. A
// second copy (the start scene loads again) removes itself. Main thread.

#include "managed/engine/MonoBehaviour.h"

class PlaceholderCheck : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(PlaceholderCheck, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(int32_t, m_State);
    ZZ_PRIVATE_FIELD(System::String*, m_LoggedScene);
    ZZ_PRIVATE_FIELD(bool, m_PressedBack);
    ZZ_STATIC_FIELD(bool, s_Running);

    void Start();
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);
};
