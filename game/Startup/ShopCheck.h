#pragma once
// ShopCheck: a start-up script for driving the shop with a touch script in the player. Once
// the progress is ready it sets the balance to m_Currency and shows the currency counter as
// the menu screens do (above its own object, interactive). Each frame lasts at least
// m_FrameMilliseconds of real time, so touches timed by frame come after the cloud's answers.
// Whenever the shop's state changes it logs one line:
// "ShopCheck: open <0|1> page <n> busy <0|1> currency <balance> shown <counter> items <id>=<count>...
// prices <button>=<price text>...". Main thread.

#include "managed/engine/MonoBehaviour.h"

class ShopCheck : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ShopCheck, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(int32_t, m_Currency);
    ZZ_FIELD(int32_t, m_FrameMilliseconds);
    ZZ_PRIVATE_FIELD(bool, m_Shown);
    ZZ_PRIVATE_FIELD(System::String*, m_Last);

    void Update();
    ZZ_METHOD(Update);
};
