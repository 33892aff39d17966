/*
 * Runs the cloud SDK and the news panel without the rest of the game. Start prepares the SDK,
 * builds the service manager from the scene's texts and keeps its ads service. Update and
 * OnApplicationPause pass frames and pauses on to the SDK, while OnGUI hands the kept ads service
 * to the panel it adds.
 */
#include "game/meshes/news/CloudTestScene.h"

#include "bindings/managed/BmlModule.h"
#include "game/meshes/news/NewsPanel.h"
#include "managed/engine/Application.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GameObject.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

namespace
{
// Only a null text is replaced by the fallback; an empty one set in the scene is kept.
System::String* TextOr(System::String* text, const char* fallback)
{
    return text != nullptr ? text : Managed::NewString(fallback);
}
} // namespace

void CloudTestScene::Start()
{
    ZozezEngine::Application::set_targetFrameRate(60);
    Bml::BmlModule::EnsureInitialized();
    Bml::SetDefaultPaths(TextOr(publisherName, ""), TextOr(productName, ""));
    Bml::InstallConsoleLogger();
    Bml::ServiceManager_Params* params = Bml::ServiceManager_Params::New();
    params->set_ServerUrl(Bml::Cloud::GetServerUrl());
    params->set_ClientId(TextOr(clientId, ""));
    params->set_ClientSecret(TextOr(clientSecret, ""));
    params->set_ClientVersion(TextOr(clientVersion, ""));
    params->set_DistributionChannel(TextOr(distributionChannel, ""));
    serviceManager = Bml::ServiceManager::New(params);
    serviceManager->GetAds()->Start();
    adsService = serviceManager->GetAds();
}

void CloudTestScene::Update()
{
    Bml::Cloud::Update();
}

void CloudTestScene::OnApplicationPause(bool paused)
{
    if (paused)
        Bml::Suspend();
    else
        Bml::Resume();
}

void CloudTestScene::OnGUI()
{
    // The button call stands first in the condition so that it runs on each GUI pass, even when a
    // live panel already exists.
    if (ZozezEngine::GUI::Button(ZozezEngine::Rect(0, 0, 150, 100), TextOr(addLabel, "Add news")) &&
        !ZozezEngine::IsAlive(newsPanel))
    {
        newsPanel = get_gameObject()->AddComponent<NewsPanel>();
        // The service has to be set before the panel's Start runs, which raises an error without
        // one.
        newsPanel->set_AdsService(adsService);
        newsPanel->set_AutoFlag(true);
        // The handler is looked up by its name and one parameter, so renaming OnPanelState means
        // changing this text too.
        newsPanel->add_StateChanged(static_cast<NewsPanel::StateHandler*>(
            Managed::CreateDelegate(Managed::ClassOf<NewsPanel::StateHandler>(), this,
                                    Managed::FindMethod(Managed::ClassOf<CloudTestScene>(), "OnPanelState", 1, 0))));
    }
    if (ZozezEngine::GUI::Button(ZozezEngine::Rect(0, 125, 150, 100), TextOr(hideLabel, "Hide news")) &&
        ZozezEngine::IsAlive(newsPanel))
        newsPanel->set_ShowAllowed(false);
    if (ZozezEngine::GUI::Button(ZozezEngine::Rect(0, 250, 150, 100), TextOr(showLabel, "Show news")) &&
        ZozezEngine::IsAlive(newsPanel))
        newsPanel->set_ShowAllowed(true);
}
