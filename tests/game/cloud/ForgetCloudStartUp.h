#pragma once
// Puts CloudServices' static state back to before its class initialiser and start-up, so
// that each test starts a fresh one: services, handlers, events, the login's progress and the
// content placements the start-up adds. A login the SDK still works on is waited for first:
// its handlers are the class's own, so its late answer would otherwise reach the next test's
// services as their login's (a failure offline, a success online).

#include "game/cloud/CloudServices.h"
#include "game/cloud/RemoteDataFile.h"
#include "game/cloud/RemoteValueRequest.h"
#include "game/cloud/content/OnlineContentService.h"

#include <chrono>
#include <thread>

inline void ForgetCloudStartUp()
{
    using S = CloudServices;
    // The SDK answers through its pump, which runs without the services' object too. The
    // wait ends with the login's answer, or after 20 s for a server that never answers.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (S::ready && S::loginInFlight && std::chrono::steady_clock::now() < deadline)
    {
        Bml::Cloud::Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    RemoteDataFile::s_Deferred = nullptr;
    RemoteValueRequest::storage = nullptr;
    S::ready = false;
    S::quitting = false;
    S::serverAddress = nullptr;
    S::s_Settings = nullptr;
    S::serviceManager = nullptr;
    S::ads = nullptr;
    S::identity = nullptr;
    S::payment = nullptr;
    S::assets = nullptr;
    S::analytics = nullptr;
    S::time = nullptr;
    S::appTrack = nullptr;
    S::storage = nullptr;
    S::testDevice = nullptr;
    S::testDeviceName = nullptr;
    if (S::channel != nullptr)
        S::channel->Dispose();
    S::channel = nullptr;
    S::audioSource = nullptr;
    S::channelSounds = nullptr;
    S::soundPathPrefix = nullptr;
    S::loginSucceededHandler = nullptr;
    S::loginFailedHandler = nullptr;
    S::loginInFlight = false;
    S::loginAskedAt = 0.0F;
    S::loginGivenUp = false;
    S::s_State = S::kStateNotStarted;
    S::Initialized = nullptr;
    S::LoginSucceeded = nullptr;
    S::LoginFailed = nullptr;
    S::StateChanged = nullptr;
    S::RewardReceived = nullptr;
    S::ChannelLoaded = nullptr;
    S::s_LoggedIn = nullptr;
    S::s_WentOffline = nullptr;
    OnlineContentService::image = nullptr;
    OnlineContentService::initialized = false;
    OnlineContentService::lastShowResult = false;
    OnlineContentService::placementStates = nullptr;
}
