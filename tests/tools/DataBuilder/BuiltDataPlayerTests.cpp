// The player on the Data folder the build wrote from data/: it boots headless, its boot scene
// opens the title, no debug script writes its lines, and it exits 0;
// on damaged copies of that folder it neither crashes nor hangs, and names what it
// could not read.

#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// prefix: a command the player runs under (a time limit).
ProgramRun RunPlayer(const std::string& arguments, const std::string& prefix = "")
{
    return RunProgram(ZZ_PLAYER_PROGRAM, arguments, prefix);
}
} // namespace

TEST(BuiltDataPlayerTest, PlayerBootsOnTheBuiltDataIntoTheTitleWithoutDebugLines)
{
    const std::string data = TestBuildDir() + "/Data";
    const std::string save = MakeTestTempDir("built-data-save");
    const ProgramRun run =
        RunPlayer("-batchmode -frames 150 -datafolder '" + data + "' -savefolder '" + save + "'");
    EXPECT_EQ(0, run.status) << run.output;
    // The boot scene's loader opened the title, whose settings store wrote its file.
    EXPECT_TRUE(std::filesystem::exists(save + "/Documents/settings.xml")) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("FrameLogger")) << "no debug script ships\n" << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("Loading manager failed")) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("intialization failed")) << run.output;
}

namespace
{
namespace fs = std::filesystem;

enum class Damage
{
    Truncate,
    FlipBytes,
    Empty,
    ZeroFill,
    Folder,
    Unreadable
};

const char* DamageName(Damage damage)
{
    static const char* const kNames[] = {"truncated",   "bytes flipped", "empty",
                                         "zero-filled", "a folder",      "unreadable"};
    return kNames[static_cast<int>(damage)];
}

void DamageFile(const fs::path& file, Damage damage)
{
    std::vector<char> bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    switch (damage)
    {
    case Damage::Truncate:
        bytes.resize(bytes.size() / 2);
        break;
    case Damage::FlipBytes:
        // Fixed places, so a failure repeats: a spread over the header, tables and data.
        for (size_t i = 0; i < 24; ++i)
            if (!bytes.empty())
                bytes[(i * 2654435761u + 7) % bytes.size()] ^= static_cast<char>(0x5A + i);
        break;
    case Damage::Empty:
        bytes.clear();
        break;
    case Damage::ZeroFill:
        std::fill(bytes.begin(), bytes.end(), 0);
        break;
    case Damage::Folder:
        fs::remove(file);
        fs::create_directories(file / "inside");
        return;
    case Damage::Unreadable:
        fs::permissions(file, fs::perms::none);
        return;
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A copy of the Data folder whose files are hard links to the originals (a copy where the two
// folders lie on different file systems), except `own`, a copy of its own to be damaged.
void CopyDataFolder(const fs::path& data, const fs::path& copy, const std::string& own)
{
    for (const auto& entry : fs::recursive_directory_iterator(data))
    {
        const fs::path target = copy / fs::relative(entry.path(), data);
        if (entry.is_directory())
        {
            fs::create_directories(target);
            continue;
        }
        fs::create_directories(target.parent_path());
        std::error_code linked;
        if (fs::relative(entry.path(), data) != fs::path(own))
            fs::create_hard_link(entry.path(), target, linked);
        if (fs::relative(entry.path(), data) == fs::path(own) || linked)
            fs::copy_file(entry.path(), target);
    }
}

struct DamagedRun
{
    std::string file;
    Damage damage;
    ProgramRun run;
};
} // namespace

TEST(BuiltDataPlayerTest, DamagedDataFoldersNeitherCrashNorHangAndFailedRunsNameTheFile)
{
    const fs::path data = TestBuildDir() + "/Data";
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(data))
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), data).string());
    ASSERT_GE(files.size(), 3u);
    // Files start-up cannot do without: their damage ends the run with status 1.
    const std::vector<std::string> required = {"mainData", "sharedassets0.assets", "zozez default resources"};
    for (const std::string& name : required)
        ASSERT_NE(std::find(files.begin(), files.end(), name), files.end()) << name;
    // Permissions do not hold back the superuser: "unreadable" is then an intact copy, which
    // damages nothing, and is left out.
    const bool permissionsHold = ::geteuid() != 0;

    const std::string work = MakeTestTempDir("damaged-data");
    std::vector<DamagedRun> runs;
    for (const std::string& file : files)
        for (Damage damage :
             {Damage::Truncate, Damage::FlipBytes, Damage::Empty, Damage::ZeroFill, Damage::Folder, Damage::Unreadable})
            if (damage != Damage::Unreadable || permissionsHold)
                runs.push_back({file, damage, {}});

    // A few players at a time; each one is cut off (status 137) if it ever hangs.
    constexpr size_t kParallel = 4;
    for (size_t first = 0; first < runs.size(); first += kParallel)
    {
        std::vector<std::future<void>> batch;
        for (size_t i = first; i < std::min(runs.size(), first + kParallel); ++i)
        {
            DamagedRun& damaged = runs[i];
            const fs::path copy = fs::path(work) / ("data-" + std::to_string(i));
            CopyDataFolder(data, copy, damaged.file);
            DamageFile(copy / damaged.file, damaged.damage);
            const std::string save = (fs::path(work) / ("save-" + std::to_string(i))).string();
            batch.push_back(std::async(std::launch::async,
                                       [&damaged, copy, save]
                                       {
                                           damaged.run = RunPlayer("-batchmode -frames 10 -datafolder '" +
                                                                       copy.string() + "' -savefolder '" + save + "'",
                                                                   "timeout -s KILL 60");
                                       }));
        }
        for (std::future<void>& run : batch)
            run.get();
    }

    for (const DamagedRun& damaged : runs)
    {
        SCOPED_TRACE(damaged.file + " " + DamageName(damaged.damage));
        const ProgramRun& run = damaged.run;
        EXPECT_TRUE(run.status == 0 || run.status == 1) << "crashed or hung: " << run.status << "\n" << run.output;
        if (run.status != 0)
        {
            EXPECT_NE(std::string::npos, run.output.find(fs::path(damaged.file).filename().string())) << run.output;
        }
        const bool isRequired = std::find(required.begin(), required.end(), damaged.file) != required.end();
        const bool unreadable = damaged.damage == Damage::Empty || damaged.damage == Damage::ZeroFill ||
                                damaged.damage == Damage::Folder || damaged.damage == Damage::Truncate ||
                                (damaged.damage == Damage::Unreadable && permissionsHold);
        if (isRequired && unreadable)
        {
            EXPECT_EQ(1, run.status) << run.output;
        }
    }
}
