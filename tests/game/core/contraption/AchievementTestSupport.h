/*
 * Prepares a contraption test in which achievements travel the whole way from the game's code to a
 * scripted service. A derived fixture runs the base set-up first and then SetUpAchievements, which
 * works on the base's m_Flow, builds the store, manager and table, installs the service and signs
 * in. Tests then act and call Reported, which hands out what the service heard and empties its
 * list. The service, the store and the sign-in flag are process-wide state, so they are reset
 * between tests.
 */
#pragma once
// The contraption fixture with the real progress store (in a fresh folder), achievement
// manager and data table, and a signed-in scripted game service whose heard reports the
// tests read.

#include "tests/game/core/contraption/ContraptionTestSupport.h"

#include "Runtime/Platform/GameCenter.h"
#include "bindings/engine/EngineBindings.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/services/AchievementManager.h"
#include "game/services/DataTable.h"
#include "managed/engine/GameCenterPlatform.h"
#include "managed/engine/Social.h"
#include "platform/gamekit/ScriptedGameKit.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class AchievementContraptionTest : public ContraptionTest
{
protected:
    // folder: the progress store's folder name under the test temp folder.
    void SetUpAchievements(const char* folderName)
    {
        ResetGameCenter();
        m_Flow->state = GameFlow::kStateLevel;
        const std::string folder = MakeTestTempDir(folderName);
        // A progress file left by an earlier run would bring its stored counts along; without it
        // the store starts with no values.
        std::filesystem::remove_all(folder + "/progress.xml");
        GameProgress::store = XmlDataStore::New(Managed::NewString((folder + "/progress.xml").c_str()), false,
                                                Managed::NewString(folderName));
        m_Manager = Make("achievements")->AddComponent<AchievementManager>();
        m_Table = Make("data table")->AddComponent<DataTable>();
        {
            LogCapture quiet; // the table has no asset: it starts empty
            m_Table->Load();
        }
        // The fixture keeps a share of the same service object that it installs, so tests can read
        // the reports directly from it.
        m_Service = std::make_shared<GameKit::ScriptedGameKit>();
        GameKit::InstallScriptedGameKit(m_Service);
        // Signing in comes last because it needs the installed service, on which it also looks up
        // the player.
        SignIn();
    }

    void TearDown() override
    {
        ResetGameCenter();
        ContraptionTest::TearDown();
        GameProgress::store = nullptr;
    }

    // Runs both before and after a test, so that neither leftovers of an earlier test nor those of
    // this one reach the next sign-in.
    static void ResetGameCenter()
    {
        ResetGameCenterForTests();
        InstallGameCenterScriptTarget();
        GameKit::InstallScriptedGameKit(nullptr);
        ZozezEngine::SocialPlatforms::GameCenter::GameCenterPlatform::ResetForTests();
    }

    void SignIn()
    {
        // The flag is static, so it is cleared first; a true value at the end can then come only
        // from this sign-in.
        SignInReceiver::signedIn = false;
        m_Service->photos[m_Service->playerID] = GameKit::Photo{{}, 76.0F, 76.0F};
        auto* receiver = Make("receiver")->AddComponent<SignInReceiver>();
        const Managed::Method* method = Managed::FindMethod(Managed::ClassOf<SignInReceiver>(), "OnSignIn", 1, 0);
        ZozezEngine::Social::get_localUser()->Authenticate(static_cast<ZozezEngine::SocialPlatforms::BoolCallback*>(
            Managed::CreateDelegate(Managed::ClassOf<ZozezEngine::SocialPlatforms::BoolCallback>(), receiver, method)));
        // Callbacks wait in a queue and running one may queue another, so the count is read anew
        // each round. The limit of 20 ends a chain that keeps growing.
        for (int i = 0; i < 20 && GetQueuedGameCenterCallbackCount() > 0; ++i)
            RunNextGameCenterCallback();
        ASSERT_TRUE(SignInReceiver::signedIn);
    }

    // The identifiers and percentages the game service heard since the last call.
    std::vector<std::string> Reported()
    {
        // A frame runs first, so that reports sent in the course of it are included.
        RunGameFrame();
        std::vector<std::string> reported;
        for (const GameKit::Achievement& achievement : m_Service->reportedAchievements)
            reported.push_back(achievement.identifier + " " +
                               std::to_string(static_cast<int>(achievement.percentComplete)));
        m_Service->reportedAchievements.clear();
        return reported;
    }

    AchievementManager* m_Manager = nullptr;
    DataTable* m_Table = nullptr;
    std::shared_ptr<GameKit::ScriptedGameKit> m_Service;
};
