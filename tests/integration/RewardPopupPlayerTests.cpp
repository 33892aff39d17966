// The shipped title's companion-app reward in the real headless player: a reward the
// companion app left in the shared defaults is stored and saved before it leaves them, the title
// shows the shipped pop-up with the kind's icon and amount, and claiming it adds the amount
// to the kind's counter and forgets the reward, both saved with the next scene load; the
// claim button grows with its label turned and shrinks away before the pop-up goes.

#include "tests/integration/PlayerRunSupport.h"
#include "tests/integration/SavedProgress.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace RewardPopupRun
{
constexpr float kPixelsPerUnit = 38.4F;
constexpr int kShot = 1000;
constexpr int kClaim = 1100;
// Mid-claim: the claim button grown, its label turned.
constexpr int kClaimShot = 1112;
constexpr int kPlay = 1400;

ProgramRun RunTitle(const std::string& save, const std::string& folder, const std::string& extra, int shot = kShot)
{
    return RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + TestBuildDir() + "/Data' -savefolder '" + save +
                                             "' -frames 1600 -screenshot '" + folder + "' -screenshot-frames " +
                                             std::to_string(shot) + extra);
}

TEST(RewardPopupPlayerTest, TheTitleShowsTheCompanionRewardSavesItAndClaimingCountsItOnce)
{
    const std::string folder = MakeTestTempDir("reward-popup-run");
    const std::string save = folder + "/save";
    // The player's configuration folder is its documents folder.
    const fs::path shared = fs::path(save) / "Documents" / "zozez-companion" / "defaults.json";
    const std::string reward = R"({"rewardDict": {"rewardIndex": 1}})";
    fs::create_directories(shared.parent_path());
    WriteFile(shared.string(), reward);
    fs::create_directories(folder + "/first");
    fs::create_directories(folder + "/second");

    // Not claimed: the reward left the shared defaults and the save holds it for the next start.
    const ProgramRun shown = RunTitle(save, folder + "/first", "");
    ASSERT_EQ(0, shown.status) << shown.output;
    EXPECT_EQ("{}", ReadWhole(shared.string())) << "the shared entry is taken";
    std::map<std::string, std::string> saved = ReadSavedProgress(save);
    EXPECT_EQ("1", SavedValue(saved, "CompanionRewardKind"));
    EXPECT_EQ("1", SavedValue(saved, "CompanionRewardAmount")) << "one of the kind the index names";
    // The pop-up over the title: the second kind's icon and "x1" on the panel, the claim button.
    ExpectSmallReference(folder + "/first/frame-" + std::to_string(kShot) + ".png", "reward-popup.png");

    // The companion app leaves it again: claimed this time, it is counted once and forgotten;
    // the claim reaches the disk with the save before the next scene (Play on the title).
    WriteFile(shared.string(), reward);
    const std::string touches = folder + "/touches.txt";
    WriteFile(touches, TouchLine(kClaim, "began", 1.8F, 0.4F, kPixelsPerUnit) +
                           TouchLine(kClaim + 2, "ended", 1.8F, 0.4F, kPixelsPerUnit) +
                           TouchLine(kPlay, "began", 0.0F, -4.0F, kPixelsPerUnit) +
                           TouchLine(kPlay + 2, "ended", 0.0F, -4.0F, kPixelsPerUnit));
    const ProgramRun claimed = RunTitle(save, folder + "/second", " -touchscript '" + touches + "'", kClaimShot);
    ASSERT_EQ(0, claimed.status) << claimed.output;
    // The claim plays on the pop-up before it goes.
    ExpectSmallReference(folder + "/second/frame-" + std::to_string(kClaimShot) + ".png", "reward-popup-claiming.png");
    EXPECT_EQ("{}", ReadWhole(shared.string()));
    saved = ReadSavedProgress(save);
    EXPECT_EQ("<none>", SavedValue(saved, "CompanionRewardKind"));
    EXPECT_EQ("1", SavedValue(saved, "TrackedC"));
}
} // namespace RewardPopupRun
