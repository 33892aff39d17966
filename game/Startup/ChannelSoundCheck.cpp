/*
 * Takes each listed sound name through load, play and drop within one update, then quits. The
 * verdict comes from whether CloudServices::channelSounds holds the name after the load and again
 * after the drop.
 */
#include "game/Startup/ChannelSoundCheck.h"

#include "game/Startup/GameLog.h"
#include "game/cloud/CloudServices.h"
#include "managed/engine/Application.h"
#include "platform/runtime/Strings.h"

#include <string>

void ChannelSoundCheck::Update()
{
    if (m_Done || !CloudServices::get_IsReady())
        return;
    m_Done = true;
    constexpr int32_t kLoad = 0;
    constexpr int32_t kPlay = 1;
    constexpr int32_t kDrop = 2;
    System::String* path = Managed::NewString("");
    // A null name array skips the loop, and the quit still follows.
    for (int32_t i = 0; m_Names != nullptr && i < m_Names->Length(); ++i)
    {
        System::String* name = m_Names->Data()[i];
        CloudServices::OnChannelAudioAction(kLoad, path, name);
        const bool loaded = CloudServices::channelSounds->ContainsKey(name);
        CloudServices::OnChannelAudioAction(kPlay, path, name);
        CloudServices::OnChannelAudioAction(kDrop, path, name);
        const bool kept = CloudServices::channelSounds->ContainsKey(name);
        // A name still present after the drop outranks the result of the load.
        GameLog("ChannelSoundCheck: " + Managed::ToUtf8(name) +
                (kept ? " kept after the drop" : loaded ? " loaded" : " missing"));
    }
    ZozezEngine::Application::Quit();
}
