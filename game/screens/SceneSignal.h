#pragma once
// SceneSignal: a marker component of scenes whose start others wait for; its start raises the
// class-wide Fired notification. Main thread.

#include "game/hud/HudDelegates.h"
#include "managed/engine/MonoBehaviour.h"

class SceneSignal : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(SceneSignal, ZozezEngine::MonoBehaviour);

public:
    // void ().
    ZZ_STATIC_FIELD(PanelCallback*, Fired);

    static void add_Fired(PanelCallback* handler) { HudEvents::Add(Fired, handler); }
    ZZ_METHOD(add_Fired);
    static void remove_Fired(PanelCallback* handler) { HudEvents::Remove(Fired, handler); }
    ZZ_METHOD(remove_Fired);

    void Start() { HudEvents::RaisePlain(Fired); }
    ZZ_METHOD(Start);
};
