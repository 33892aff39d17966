/*
 * Detects the end of the clip by comparing the source's playing state from one frame to the next.
 * Start plays the clip and seeds m_WasPlaying, and Update logs the change from playing to stopped.
 * The one-shot runs beside this on game time and does not depend on the source.
 */
#include "game/Startup/SoundCheck.h"

#include "game/Startup/GameLog.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"

#include <cstdio>

namespace
{
std::string SoundCheckLine(const char* what)
{
    char text[96];
    // The text is cut to fit the buffer if needed; time 1.5 prints as "at 1.5000".
    std::snprintf(text, sizeof(text), "SoundCheck: %s at %.4f", what, double(ZozezEngine::Time::get_time()));
    return text;
}
} // namespace

void SoundCheck::Start()
{
    ZozezEngine::AudioSource* source = GetComponent<ZozezEngine::AudioSource>();
    if (source == nullptr || m_Clip == nullptr)
    {
        GameLog("SoundCheck: needs an audio source and a clip");
        return;
    }
    source->set_clip(m_Clip);
    source->set_volume(0.5F);
    source->Play();
    // Seeding the flag here lets a clip that stops before the first Update still be logged as
    // ended.
    m_WasPlaying = source->get_isPlaying();
    GameLog(SoundCheckLine("clip started"));
}

void SoundCheck::Update()
{
    ZozezEngine::AudioSource* source = GetComponent<ZozezEngine::AudioSource>();
    const bool playing = source != nullptr && source->get_isPlaying();
    if (m_WasPlaying && !playing)
        GameLog(SoundCheckLine("clip ended"));
    m_WasPlaying = playing;
    // The flag limits the one-shot to a single play; without a clip this step is passed over
    // quietly.
    if (!m_OneShotDone && m_OneShot != nullptr && ZozezEngine::Time::get_time() >= m_OneShotTime)
    {
        m_OneShotDone = true;
        ZozezEngine::AudioSource::PlayClipAtPoint(m_OneShot, get_transform()->get_position(), 0.5F);
        GameLog(SoundCheckLine("one-shot started"));
    }
}
