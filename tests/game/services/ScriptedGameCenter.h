#pragma once
// Game Center for the game scripts' tests: no service at all, or a scripted service with the
// player signed in through the scripts' social API. Main thread.

#include "Runtime/Platform/GameCenter.h"
#include "bindings/engine/EngineBindings.h"
#include "game/services/DataTable.h"
#include "managed/engine/GameCenterPlatform.h"
#include "managed/engine/Social.h"
#include "platform/gamekit/ScriptedGameKit.h"
#include "platform/runtime/Delegate.h"
#include "tests/support/LogCapture.h"

#include <memory>
#include <string>
#include <vector>

namespace ScriptedGameCenter
{
inline void Reset()
{
    ResetGameCenterForTests();
    InstallGameCenterScriptTarget();
    GameKit::InstallScriptedGameKit(nullptr);
    ZozezEngine::SocialPlatforms::GameCenter::GameCenterPlatform::ResetForTests();
}

// Loads the achievement table without an asset (it starts empty) and installs a scripted
// service for the sign-in.
inline std::shared_ptr<GameKit::ScriptedGameKit> InstallWithEmptyTable(DataTable* table)
{
    {
        LogCapture quiet;
        table->Load();
    }
    auto service = std::make_shared<GameKit::ScriptedGameKit>();
    GameKit::InstallScriptedGameKit(service);
    return service;
}

// Authenticates the local user against the service; method (one bool) of target hears it.
inline void SignIn(GameKit::ScriptedGameKit& service, System::Object* target, const Managed::Method* method)
{
    service.photos[service.playerID] = GameKit::Photo{{}, 76.0F, 76.0F};
    ZozezEngine::Social::get_localUser()->Authenticate(static_cast<ZozezEngine::SocialPlatforms::BoolCallback*>(
        Managed::CreateDelegate(Managed::ClassOf<ZozezEngine::SocialPlatforms::BoolCallback>(), target, method)));
    // The application delegate hands these to the player loop; the test player has none.
    for (int i = 0; i < 20 && GetQueuedGameCenterCallbackCount() > 0; ++i)
        RunNextGameCenterCallback();
}
// The achievements the service was told since the last call, as "id percent"; forgets them.
inline std::vector<std::string> TakeReported(GameKit::ScriptedGameKit& service)
{
    std::vector<std::string> reported;
    for (const GameKit::Achievement& achievement : service.reportedAchievements)
        reported.push_back(achievement.identifier + " " + std::to_string(int(achievement.percentComplete)));
    service.reportedAchievements.clear();
    return reported;
}
} // namespace ScriptedGameCenter
