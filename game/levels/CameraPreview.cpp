/*
 * Times the hold by the real-time clock from each enabling, so enabling the component again starts
 * a full new hold.
 */
#include "game/levels/CameraPreview.h"

#include "managed/engine/Time.h"

void CameraPreview::Ctor()
{
    duration = 2.0F;
    ZozezEngine::MonoBehaviour::Ctor();
}

void CameraPreview::OnEnable()
{
    startTime = ZozezEngine::Time::get_realtimeSinceStartup();
    running = true;
}

void CameraPreview::Update()
{
    if (!running || ZozezEngine::Time::get_realtimeSinceStartup() - startTime < duration)
        return;
    running = false;
    set_enabled(false);
    // Detached before the call, so a handler added during it waits for the next run.
    PanelCallback* handlers = Finished;
    Finished = nullptr;
    HudEvents::RaisePlain(handlers);
}
