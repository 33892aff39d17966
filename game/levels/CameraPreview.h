#pragma once
// CameraPreview: a short look at the level from the camera object, started by enabling the
// component. It holds for `duration` seconds of real time (the level is paused meanwhile),
// then disables itself and calls its finished handlers once; they are then forgotten.
// Main thread.

#include "game/hud/HudDelegates.h"
#include "managed/engine/MonoBehaviour.h"

class CameraPreview : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(CameraPreview, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(float, duration);
    ZZ_PRIVATE_FIELD(float, startTime);
    ZZ_PRIVATE_FIELD(bool, running);
    ZZ_PRIVATE_FIELD(PanelCallback*, Finished);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void Update();
    ZZ_METHOD(Update);

    void add_Finished(PanelCallback* handler) { HudEvents::Add(Finished, handler); }
    ZZ_METHOD(add_Finished);
    void remove_Finished(PanelCallback* handler) { HudEvents::Remove(Finished, handler); }
    ZZ_METHOD(remove_Finished);
    bool get_IsRunning() { return running; }
    ZZ_METHOD(get_IsRunning);
};
