#pragma once
// CloudTestScene: a developer component that starts the cloud SDK on its own, pumps it each
// frame, and offers three buttons to add the news panel, forbid it and allow it. Its SDK
// texts are scene data (nothing built in). No scene of the game carries it. Main thread.

#include "bindings/BmlProxies.h"
#include "game/meshes/news/NewsPanel.h"
#include "managed/engine/MonoBehaviour.h"

class CloudTestScene : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(CloudTestScene, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(Bml::ServiceManager*, serviceManager);
    ZZ_FIELD(Bml::ServiceAds*, adsService);
    ZZ_FIELD(NewsPanel*, newsPanel);
    // Scene data: the SDK's publisher and product names, the service manager's texts and the
    // button labels.
    ZZ_FIELD(System::String*, publisherName);
    ZZ_FIELD(System::String*, productName);
    ZZ_FIELD(System::String*, clientId);
    ZZ_FIELD(System::String*, clientSecret);
    ZZ_FIELD(System::String*, clientVersion);
    ZZ_FIELD(System::String*, distributionChannel);
    ZZ_FIELD(System::String*, addLabel);
    ZZ_FIELD(System::String*, hideLabel);
    ZZ_FIELD(System::String*, showLabel);

    void Start();
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);
    void OnApplicationPause(bool paused);
    ZZ_METHOD(OnApplicationPause);
    // Add the panel (once), forbid it, allow it.
    void OnGUI();
    ZZ_METHOD(OnGUI);
    void OnPanelState(int32_t state) { (void)state; }
    ZZ_METHOD(OnPanelState);
};
