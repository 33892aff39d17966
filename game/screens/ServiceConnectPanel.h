#pragma once
// ServiceConnectPanel: tells the player whether the online services can be reached, through
// one connectivity check: checking (a status line with animated dots), connected (the content
// and a button that continues) or offline (a notice and a retry button). The background
// panel comes from the game data's connection panel prefab, 1 unit in front of the main camera. Closing the panel cancels
// the check. Main thread.

#include "game/cloud/content/ConnectivityCheck.h"
#include "game/savedata/MethodBinding.h"
#include "game/screens/PanelWidget.h"
#include "platform/runtime/Enumerator.h"

class ServiceConnectPanel : public PanelWidget
{
    ZZ_CLASS(ServiceConnectPanel, PanelWidget);

public:
    // void (bool): the check finished (with false).
    ZZ_FIELD(BoolHandler*, doneCallback);
    ZZ_FIELD(ZozezEngine::GameObject*, contentObject);
    ZZ_FIELD(ZozezEngine::GameObject*, offlineObject);
    ZZ_FIELD(MethodBinding*, primaryButton);
    ZZ_FIELD(MethodBinding*, secondaryButton);
    ZZ_FIELD(ZozezEngine::TextMesh*, statusText);
    ZZ_FIELD(ZozezEngine::TextMesh*, dotsText);
    ZZ_FIELD(PanelWidget*, backgroundPanel);
    ZZ_FIELD(ConnectivityCheck*, check);
    ZZ_FIELD(bool, checking);
    ZZ_FIELD(bool, connected);

    void Start();
    ZZ_METHOD(Start);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);

    void ShowChecking();
    ZZ_METHOD(ShowChecking);
    void ShowConnected();
    ZZ_METHOD(ShowConnected);
    void ShowOffline();
    ZZ_METHOD(ShowOffline);
    void ResetState();
    ZZ_METHOD(ResetState);
    void OnDone();
    ZZ_METHOD(OnDone);
    void OnButton();
    ZZ_METHOD(OnButton);
    void Retry();
    ZZ_METHOD(Retry);
    void Cancel();
    ZZ_METHOD(Cancel);
    void OnPanelShown() {}
    ZZ_METHOD(OnPanelShown);
    void OnPanelClosed() { Cancel(); }
    ZZ_METHOD(OnPanelClosed);

    Managed::Enumerator AnimateDots();
};
