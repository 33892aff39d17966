#pragma once
// ChannelSoundCheck: a start-up script that proves the video channel's sounds in the player.
// Once the cloud services are ready it asks CloudServices, as the channel would, to load
// each name of m_Names, play it and drop it, and logs "ChannelSoundCheck: <name> loaded",
// "... missing" or "... kept after the drop", then quits. Main thread.

#include "managed/engine/MonoBehaviour.h"

class ChannelSoundCheck : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ChannelSoundCheck, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(Managed::Array<System::String*>*, m_Names);
    ZZ_PRIVATE_FIELD(bool, m_Done);

    void Update();
    ZZ_METHOD(Update);
};
