// The player program end to end: started in batch mode on a data folder written by the
// serialized-file writer, it creates its graphics device (or, without EGL, runs on the
// null device), resolves the engine's script types, prints its start-up lines, runs the
// asked frames and exits with 0; start-up failures print their lines and exit with 1.

#include "tests/Runtime/Player/Fixtures/PlayerTestEngine.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
// environment: assignments put before the program on the shell's command line.
ProgramRun RunPlayer(const std::string& arguments, const std::string& environment = "")
{
    return RunProgram(ZZ_PLAYER_PROGRAM, arguments, environment);
}

// Each fragment appears, in this order.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& fragments)
{
    size_t from = 0;
    for (const std::string& fragment : fragments)
    {
        const size_t at = text.find(fragment, from);
        ASSERT_NE(std::string::npos, at) << "missing after offset " << from << ": " << fragment << "\n" << text;
        from = at + fragment.size();
    }
}
} // namespace

std::string WriteBatchData(const char* name)
{
    StartPlayerTestEngine();
    const std::string data = MakeTestTempDir(name);
    EXPECT_TRUE(WritePlayerDataFolder(data, {}));
    return data;
}

TEST(PlayerRunTest, BatchRunStartsFromWrittenDataRunsItsFramesAndExitsWithZero)
{
    const std::string data = WriteBatchData("player-data");
    const std::string save = MakeTestTempDir("player-save");
    const ProgramRun run = RunPlayer("-batchmode -datafolder '" + data + "' -savefolder '" + save + "' -frames 5");
    EXPECT_EQ(0, run.status) << run.output;
    // The OpenGL ES device starts between the version line and the first level.
    ExpectInOrder(run.output,
                  {"-> registered mono modules 0x", "-> applicationDidFinishLaunching()\n",
                   "-> applicationDidBecomeActive()\n", "Creating OpenGL",
                   "Initialize engine version: 4.6.9f1 (44099fd26189)\n", "-> applicationWillTerminate()\n"});
    EXPECT_EQ(std::string::npos, run.output.find("intialization failed")) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("running without rendering")) << run.output;
    // The engine assembly's classes resolve from the data's script assembly list.
    for (const char* type : {"Object", "Component", "MonoBehaviour", "ScriptableObject", "Vector3", "Quaternion",
                             "Coroutine", "WaitForSeconds", "SerializeField"})
    {
        const std::string missing = std::string("Unable to find type [ZozezEngine.dll]ZozezEngine.") + type + "\n";
        EXPECT_EQ(std::string::npos, run.output.find(missing)) << run.output;
    }
}

TEST(PlayerRunTest, WithoutEGLBatchModeRunsOnTheNullDeviceAndOtherwiseStartupFails)
{
    const std::string data = WriteBatchData("player-data-noegl");
    const std::string save = MakeTestTempDir("player-save-noegl");
    const std::string arguments = "-datafolder '" + data + "' -savefolder '" + save + "' -frames 3";
    // The EGL loader finds no vendor, so EGL cannot start in the player.
    const std::string noEGL = "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/egl_vendor.json";

    const ProgramRun batch = RunPlayer("-batchmode " + arguments, noEGL);
    EXPECT_EQ(0, batch.status) << batch.output;
    ExpectInOrder(batch.output,
                  {"-> applicationDidBecomeActive()\n", "Batch mode: EGL could not start (",
                   "); running without rendering.\n", "Initialize engine version: 4.6.9f1 (44099fd26189)\n",
                   "-> applicationWillTerminate()\n"});
    EXPECT_EQ(std::string::npos, batch.output.find("Creating OpenGL")) << batch.output;
    EXPECT_EQ(std::string::npos, batch.output.find("intialization failed")) << batch.output;

    const ProgramRun windowed = RunPlayer(arguments, noEGL);
    EXPECT_EQ(1, windowed.status) << windowed.output;
    ExpectInOrder(windowed.output, {"-> applicationDidBecomeActive()\n", "   gfx device intialization failed\n"});
    EXPECT_EQ(std::string::npos, windowed.output.find("Initialize engine version")) << windowed.output;
}

TEST(PlayerRunTest, StartupFailuresPrintTheirLinesAndExitWithOne)
{
    const std::string empty = MakeTestTempDir("player-empty");
    const std::string save = MakeTestTempDir("player-save-empty");
    const ProgramRun run = RunPlayer("-batchmode -datafolder '" + empty + "' -savefolder '" + save + "' -frames 1");
    EXPECT_EQ(1, run.status) << run.output;
    ExpectInOrder(run.output, {"No mainData file was found, quitting player!\n", "   engine intialization failed\n"});
    EXPECT_EQ(std::string::npos, run.output.find("applicationDidBecomeActive")) << run.output;

    const ProgramRun bad = RunPlayer("-batchmode -frames many");
    EXPECT_EQ(1, bad.status) << bad.output;
    EXPECT_NE(std::string::npos, bad.output.find("-frames needs a count")) << bad.output;

    for (const char* size : {"1024", "0x768", "1024x", "1024x768px", "x768"})
    {
        const ProgramRun badSize = RunPlayer(std::string("-batchmode -frames 1 -screensize ") + size);
        EXPECT_EQ(1, badSize.status) << size << "\n" << badSize.output;
        EXPECT_NE(std::string::npos, badSize.output.find("-screensize needs a size such as 1024x768"))
            << size << "\n" << badSize.output;
    }
    // A path option at the end of the line has no value.
    for (const char* line : {"-screenshot needs a folder", "-savefolder needs a folder", "-url-record needs a file"})
    {
        const std::string option(line, std::strchr(line, ' '));
        const ProgramRun noValue = RunPlayer("-batchmode -frames 1 " + option);
        EXPECT_EQ(1, noValue.status) << option << "\n" << noValue.output;
        EXPECT_NE(std::string::npos, noValue.output.find(line)) << noValue.output;
    }
}

TEST(PlayerRunTest, HelpListsEveryFlag)
{
    const ProgramRun run = RunPlayer("--help");
    EXPECT_EQ(0, run.status);
    for (const char* flag :
         {"-datafolder", "-batchmode", "-automated", "-frames", "-savefolder", "-touchscript", "-url-record"})
        EXPECT_NE(std::string::npos, run.output.find(flag)) << flag << "\n" << run.output;
}

TEST(PlayerRunTest, FlagsEndTheRunReportStrangersOnceAndResolveFoldersFromTheStartDirectory)
{
    const std::string data = WriteBatchData("player-data-flags");
    const std::string start = MakeTestTempDir("player-start");
    const std::string common = "-batchmode -datafolder '" + data + "' ";
    // A run that never ends is cut off and fails the status check.
    const std::string inStart = "cd '" + start + "' && timeout 120";

    const ProgramRun none = RunPlayer(common + "-frames 0 --frames 30 -typo", inStart);
    EXPECT_EQ(0, none.status) << none.output;
    for (const char* option : {"--frames", "-typo"})
    {
        const std::string line = std::string("Unknown option ") + option + " is ignored";
        const size_t at = none.output.find(line);
        EXPECT_NE(std::string::npos, at) << none.output;
        EXPECT_EQ(std::string::npos, none.output.find(line, at + 1)) << "reported once\n" << none.output;
    }
    EXPECT_EQ(std::string::npos, none.output.find("Unknown option -frames ")) << none.output;

    // Every option the help lists is asked for by start-up's end, so none is reported.
    const ProgramRun relative = RunPlayer(common + "-frames 2 -savefolder rel-save -screenshot rel-shots -fmodprofiler "
                                                   "-fmoddebuglevel 1 -threaded-rendering -audiowav rel-save/mix.wav",
                                          inStart);
    EXPECT_EQ(0, relative.status) << relative.output;
    EXPECT_TRUE(std::filesystem::is_directory(start + "/rel-save")) << relative.output;
    EXPECT_FALSE(std::filesystem::exists(data + "/rel-save"));
    EXPECT_FALSE(std::filesystem::exists(data + "/rel-shots"));
    if (relative.output.find("running without rendering") == std::string::npos)
    {
        EXPECT_TRUE(std::filesystem::exists(start + "/rel-shots/frame-0001.png")) << relative.output;
    }
    EXPECT_EQ(std::string::npos, relative.output.find("Unknown option")) << relative.output;

    // A regular file in the way: no folder can be made below it, whoever runs the test.
    std::ofstream(start + "/file") << "in the way";
    for (const char* flag : {"-savefolder", "-screenshot"})
    {
        const ProgramRun blocked = RunPlayer(common + "-frames 1 " + flag + " file/below", inStart);
        EXPECT_EQ(1, blocked.status) << blocked.output;
        const std::string line = std::string(flag) + ": cannot create the folder " + start + "/file/below";
        const size_t at = blocked.output.find(line);
        EXPECT_NE(std::string::npos, at) << blocked.output;
        EXPECT_EQ(std::string::npos, blocked.output.find(line, at + 1)) << blocked.output;
    }
}

// A folder the game writes below the save folder that is a regular file: the run ends
// before anything is written, naming that folder, whichever one it is.
TEST(PlayerRunTest, ASaveSubfolderThatCannotBeMadeEndsTheRunNamingIt)
{
    const std::string data = WriteBatchData("player-data-blocked");
    for (const char* blocked : {"Documents", "Caches", "Documents/contraptions", "Preferences"})
    {
        const std::string save = MakeTestTempDir("player-save-blocked");
        std::filesystem::remove_all(save);
        std::filesystem::create_directories(std::filesystem::path(save + "/" + blocked).parent_path());
        std::ofstream(save + "/" + blocked) << "in the way";
        const ProgramRun run = RunPlayer("-batchmode -datafolder '" + data + "' -savefolder '" + save + "' -frames 3");
        EXPECT_EQ(1, run.status) << blocked << "\n" << run.output;
        EXPECT_NE(std::string::npos, run.output.find("-savefolder: cannot create the folder " + save + "/" + blocked))
            << blocked << "\n"
            << run.output;
        EXPECT_EQ(std::string::npos, run.output.find("Initialize engine")) << blocked << ": ends before start-up";
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(save))
            if (!entry.is_directory())
                files.push_back(entry.path().string());
        EXPECT_EQ(std::vector<std::string>{save + "/" + blocked}, files) << blocked;
    }
    for (const char* name : {"/progress.dat", "/settings.xml"})
        EXPECT_FALSE(std::filesystem::exists(name)) << name;
}
