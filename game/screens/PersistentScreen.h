#pragma once
// PersistentScreen: the scene-surviving host of the news panel. Once the cloud services are
// ready it adds the panel to its own object, forbidden until a scene load allows it (only the
// start scene does; the scene shown when the panel is made gives nothing), holds
// the input lock while the panel is open and tells screens through a class-wide event whether
// the panel has settled. It keeps count of its own hold on the lock: a hold it took is given
// back when the panel closes, when permission is withdrawn (also by a scene load) or when the
// screen goes, and never twice. A second copy destroys itself. Main thread.

#include "game/hud/HudDelegates.h"
#include "game/meshes/news/NewsPanel.h"
#include "managed/engine/MonoBehaviour.h"

// void (bool settled): the delegate type of PersistentScreen.PanelStateChanged.
class PanelStateHandler : public System::MulticastDelegate
{
    ZZ_CLASS_EX(PanelStateHandler, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

class PersistentScreen : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(PersistentScreen, ZozezEngine::MonoBehaviour);

public:
    ZZ_STATIC_FIELD(PersistentScreen*, instance);
    ZZ_STATIC_FIELD(PanelStateHandler*, PanelStateChanged);
    ZZ_FIELD(NewsPanel*, panel);
    ZZ_FIELD(bool, isDuplicate);
    ZZ_FIELD(bool, isStarting);
    // This screen holds one count of the input lock.
    ZZ_FIELD(bool, holdsInput);

    static PersistentScreen* get_Instance() { return instance; }
    ZZ_METHOD(get_Instance);
    static void add_PanelStateChanged(PanelStateHandler* handler) { HudEvents::Add(PanelStateChanged, handler); }
    ZZ_METHOD(add_PanelStateChanged);
    static void remove_PanelStateChanged(PanelStateHandler* handler) { HudEvents::Remove(PanelStateChanged, handler); }
    ZZ_METHOD(remove_PanelStateChanged);

    // Nonzero allows the panel to show; nothing without a panel.
    void ForwardState(int32_t allowed);
    ZZ_METHOD(ForwardState);
    bool IsPanelSettled();
    ZZ_METHOD(IsPanelSettled);
    bool get_IsStarting() { return isStarting; }
    ZZ_METHOD(get_IsStarting);
    bool get_PanelAllowed();
    ZZ_METHOD(get_PanelAllowed);
    void StartWhenCloudReady();
    ZZ_METHOD(StartWhenCloudReady);
    void OnCloudStateChanged(bool ready);
    ZZ_METHOD(OnCloudStateChanged);
    void OnPanelState(int32_t state);
    ZZ_METHOD(OnPanelState);

    void Awake();
    ZZ_METHOD(Awake);
    // The start-up: waits for the cloud services (a duplicate does not).
    void Start();
    ZZ_METHOD(Start);
    void OnLevelWasLoaded(int32_t level);
    ZZ_METHOD(OnLevelWasLoaded);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);

    // The loaded scene is the start scene, the one the panel may show on.
    static bool AllowedOnScene();

private:
    void ReleaseInput();
};
