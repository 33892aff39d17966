// A process killed with SIGKILL while it saves a store in a loop leaves a store that loads
// as one whole save, never older than the last save it reported done, and nothing that
// counts as damaged.

#include "game/savedata/XmlDataStore.h"
#include "platform/runtime/Strings.h"
#include "tests/game/savedata/SaveDataEngineSupport.h"
#include "tests/support/TestEnvironment.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace SaveDataTest
{
namespace
{
namespace fs = std::filesystem;

// The trials share one path, so from the second on the child starts over the store that the
// previous kill left behind.
TEST_F(SaveDataEngineTest, KillingASaveLoopLeavesAStoreThatLoadsWhole)
{
    const std::string folder = MakeTestTempDir("save-crash");
    // The fixed seed repeats the same series of delays in each run, though the point the child has
    // reached still depends on scheduling.
    std::mt19937 random(1234);
    int32_t lastRound = 0;
    for (int trial = 0; trial < 12; ++trial)
    {
        const std::string path = folder + "/progress.dat";
        std::string program = ZZ_SAVE_LOOP_PROGRAM;
        char* arguments[] = {program.data(), const_cast<char*>(path.c_str()), nullptr};
        int report[2];
        ASSERT_EQ(0, pipe(report));
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, report[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, report[0]);
        pid_t child = 0;
        const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must give up its own write end, or the read loop below would never see the
        // end of the pipe once the child is dead.
        close(report[1]);
        ASSERT_EQ(0, spawned);
        // Past the first save (or straight into a later one), then a random moment.
        for (int wait = 0; wait < 6000 && !fs::exists(path); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Up to 40 ms more, which spreads the kills over different stages of a save.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(random)));
        ASSERT_EQ(0, kill(child, SIGKILL));
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        // The loop program returns 1, 2 or 3 when it fails, and such an exit is caught here
        // instead of passing for a kill.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the loop stopped on its own with " << status;
        std::string reported;
        char chunk[4096];
        for (ssize_t got; (got = read(report[0], chunk, sizeof chunk)) > 0;)
            reported.append(chunk, static_cast<size_t>(got));
        close(report[0]);
        // The last report wins, and the 6 below skips "saved ": "saved 41", "saved 42" gives 42.
        // With no report the value is 0, as when a later trial's child dies before its first save
        // and the earlier store remains.
        const size_t last = reported.rfind("saved ");
        const int32_t lastReported = last == std::string::npos ? 0 : std::atoi(reported.c_str() + last + 6);

        XmlDataStore* store = XmlDataStore::New(Str(path), true, Str("crash test"));
        store->Load();
        const int32_t round = store->GetInt(Str("round"), 0);
        EXPECT_GE(round, 1) << trial;
        // The store may be one round ahead, since the kill can fall between a finished save and
        // its printed line.
        EXPECT_GE(round, lastReported) << trial << ": a save reported done is lost";
        // 200 numbered keys and "round".
        EXPECT_EQ(201, store->get_Count()) << trial;
        // A key with another round would betray a mixture of two saves; a missing one gives -1,
        // which no round equals.
        for (int key = 0; key < 200; ++key)
            EXPECT_EQ(round, store->GetInt(Str("key " + std::to_string(key)), -1)) << trial << " key " << key;
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_EQ(std::string::npos, entry.path().filename().string().find(XmlDataStore::kDamagedSuffix))
                << entry.path();
        lastRound = round;
    }
    EXPECT_GE(lastRound, 1);
}
} // namespace
} // namespace SaveDataTest
