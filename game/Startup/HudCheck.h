#pragma once
// HudCheck: a start-up script that loads a level of the data through the scene flow, like
// LevelCheck, and reports what its interface shows while a touch script plays it. Kept
// across the load, it logs each state of the level manager with its frame and, at each
// frame of m_ReportFrames, one line: the level state, the pause flag, the run time, the
// central part's position, the run's controls (category/facing per button), the interface's
// shown panels, the time display's text, the objective slots' coin marks and the clips
// playing. It quits at m_QuitFrame. Main thread.

#include "managed/engine/MonoBehaviour.h"

class HudCheck : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(HudCheck, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(System::String*, m_Level);
    ZZ_FIELD(System::String*, m_LevelPath);
    ZZ_FIELD(System::String*, m_ReportFrames);
    ZZ_FIELD(int32_t, m_QuitFrame);
    ZZ_PRIVATE_FIELD(int32_t, m_LoggedState);

    void Start();
    ZZ_METHOD(Start);
    void LateUpdate();
    ZZ_METHOD(LateUpdate);

private:
    void Report(int32_t frame);
};
