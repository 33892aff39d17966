#pragma once
// ShopCheck: a start-up script for driving the shop with a touch script in the player. Once
// the progress is ready it sets the balance to m_Currency and shows the currency counter as
// the menu screens do (above its own object, interactive). While the game waits for an answer from outside (the
// progress, the remote price table, the store's availability, the open shop's product list,
// a purchase behind the busy overlay) it holds the player's frame clock (FrameClockHold), so
// touches timed by frame find the answer there.
// Whenever the shop's state changes it logs one line:
// "ShopCheck: open <0|1> page <n> mark <tab under the tab mark> counts <counter>=<text>... busy <0|1>
// currency <balance> shown <counter> items <id>=<count>... prices <button>=<price text>... labels
// <button>=<count label>/<on|off>..." (the labels of the buttons that show an item count, and
// whether each takes touches). Main thread.

#include "managed/engine/MonoBehaviour.h"

class ShopCheck : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ShopCheck, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(int32_t, m_Currency);
    ZZ_PRIVATE_FIELD(bool, m_Shown);
    ZZ_PRIVATE_FIELD(System::String*, m_Last);
    ZZ_PRIVATE_FIELD(double, m_HeldSeconds);
    ZZ_PRIVATE_FIELD(double, m_LastHold);
    ZZ_PRIVATE_FIELD(bool, m_GaveUp);

    void Update();
    ZZ_METHOD(Update);
};
