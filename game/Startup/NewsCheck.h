#pragma once
// NewsCheck: a start-up script for driving the news panel with a touch script in the player.
// It holds the player's frame clock (FrameClockHold) until the panel exists, and while the
// panel may show, until it has first come to rest closed with its document laid out and
// nothing left to load, so touches timed by frame find the items shown; a forbidden panel
// holds nothing (the touches that change scenes must run). It logs the panel's state whenever
// it changes:
// "NewsCheck: state <n> busy <0|1> ready <0|1> items <count> allowed <0|1>". Main thread.

#include "managed/engine/MonoBehaviour.h"

class NewsCheck : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(NewsCheck, ZozezEngine::MonoBehaviour);

public:
    ZZ_PRIVATE_FIELD(bool, m_Ready);
    ZZ_PRIVATE_FIELD(System::String*, m_Last);
    ZZ_PRIVATE_FIELD(double, m_HeldSeconds);
    ZZ_PRIVATE_FIELD(double, m_LastHold);
    ZZ_PRIVATE_FIELD(bool, m_GaveUp);

    void Update();
    ZZ_METHOD(Update);
};
