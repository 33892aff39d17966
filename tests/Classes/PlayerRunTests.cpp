// The player program end to end: started in batch mode on a data folder written by the
// serialized-file writer, it creates its graphics device (or, without EGL, runs on the
// null device), resolves the engine's script types, prints its start-up lines, runs the
// asked frames and exits with 0; start-up failures print their lines and exit with 1.

#include "tests/Runtime/Player/Fixtures/PlayerTestEngine.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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
std::string ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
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
    // Every class the engine requires of its assembly resolves from the data's script
    // assembly list: a clean start reports no missing type.
    EXPECT_EQ(std::string::npos, run.output.find("Unable to find type")) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("couldn't be found")) << run.output;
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

    // Outside batch mode the game is played in a window: on a display, without EGL its
    // device cannot start.
    VirtualDisplay display;
    std::string whyNot;
    if (std::getenv("DISPLAY") == nullptr && !display.Start(whyNot))
        GTEST_SKIP() << "no display for the windowed run: " << whyNot;
    const ProgramRun windowed = RunPlayer(arguments, noEGL);
    EXPECT_EQ(1, windowed.status) << windowed.output;
    ExpectInOrder(windowed.output, {"-> applicationDidBecomeActive()\n", "   gfx device intialization failed\n"});
    EXPECT_EQ(std::string::npos, windowed.output.find("Initialize engine version")) << windowed.output;
}

// A batch run asked for no graphics device starts none and loads no driver, though EGL
// could start (the dynamic loader names what is loaded at run time); outside batch mode the
// option stops the start.
TEST(PlayerRunTest, NoGraphicsRunsBatchModeOnTheNullDeviceAndNeedsBatchMode)
{
    const std::string data = WriteBatchData("player-data-nographics");
    const std::string arguments = "-datafolder '" + data + "' -savefolder '" + MakeTestTempDir("player-save-nographics") +
                                  "' -frames 3";
    const char* const loaded = "dynamically loaded by";
    const ProgramRun drawn = RunPlayer("-batchmode " + arguments, "LD_DEBUG=files");
    EXPECT_EQ(0, drawn.status) << drawn.output;
    EXPECT_NE(std::string::npos, drawn.output.find("Creating OpenGL")) << drawn.output;
    EXPECT_NE(std::string::npos, drawn.output.find(loaded)) << drawn.output;

    const ProgramRun batch = RunPlayer("-batchmode -nographics " + arguments, "LD_DEBUG=files");
    EXPECT_EQ(std::string::npos, batch.output.find(loaded)) << batch.output;
    EXPECT_EQ(0, batch.status) << batch.output;
    ExpectInOrder(batch.output,
                  {"-> applicationDidBecomeActive()\n", "Batch mode: -nographics; running without rendering.\n",
                   "Initialize engine version: 4.6.9f1 (44099fd26189)\n", "-> applicationWillTerminate()\n"});
    EXPECT_EQ(std::string::npos, batch.output.find("Creating OpenGL")) << batch.output;
    EXPECT_EQ(std::string::npos, batch.output.find("EGL could not start")) << batch.output;

    const ProgramRun windowed = RunPlayer("-nographics " + arguments);
    EXPECT_EQ(1, windowed.status) << windowed.output;
    EXPECT_NE(std::string::npos, windowed.output.find("-nographics needs -batchmode: the game's window is drawn"))
        << windowed.output;
    EXPECT_EQ(std::string::npos, windowed.output.find("applicationDidFinishLaunching")) << windowed.output;
}

// Without batch mode and without a display the player says how to play headless and ends
// with status 1 before anything starts.
TEST(PlayerRunTest, WithoutADisplayTheWindowedGameSaysHowToPlayHeadless)
{
    const std::string data = WriteBatchData("player-data-nodisplay");
    const ProgramRun run = RunPlayer("-datafolder '" + data + "' -savefolder '" + MakeTestTempDir("player-save-nodisplay") +
                                         "' -frames 3",
                                     "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(1, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("no display")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("zozez -batchmode -automated")) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("applicationDidFinishLaunching")) << run.output;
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

struct RunCase
{
    std::string arguments; // after "-batchmode -datafolder <data>"
    int status;
    std::string fragment;
};

// Each run's status and a line that says what is wrong (or what is noted) with it.
void ExpectRuns(const std::string& data, const std::vector<RunCase>& cases)
{
    for (const RunCase& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        const ProgramRun run = RunPlayer("-batchmode -datafolder '" + data + "' " + c.arguments);
        EXPECT_EQ(c.status, run.status) << run.output;
        EXPECT_NE(std::string::npos, run.output.find(c.fragment)) << run.output;
    }
}

// Bad values of the files and numbers the run needs stop it with status 1 before it starts;
// a repeated option and a word no option takes are noted, once, and the run goes on.
TEST(PlayerRunTest, BadValuesStopTheStartAndStrayWordsAreNoted)
{
    const std::string data = WriteBatchData("player-data-values");
    const std::string folder = MakeTestTempDir("player-values");
    const std::string shots = MakeTestTempDir("player-values-shots");
    const std::string nowhere = folder + "/missing/below";
    const std::string noise = folder + "/noise.pem";
    std::ofstream(noise, std::ios::binary) << std::string("\x8f\x03 random bytes\x00\xff", 18);
    ExpectRuns(data, {
                         {"-frames 1 -touchscript '" + folder + "'", 1,
                          "the touch script " + folder + " is not a regular file"},
                         {"-frames 1 -touchscript /dev/zero", 1, "the touch script /dev/zero is not a regular file"},
                         {"-frames 1 -savefolder '" + data + "'", 1,
                          "-savefolder: " + data + " is the data folder; saves go to a folder of their own"},
                         {"-frames 1 -savefolder '" + data + "/saves'", 1,
                          "-savefolder: " + data + "/saves is inside the data folder " + data},
                         {"-frames 1 -cloud-ca '" + noise + "'", 1,
                          "-cloud-ca needs a PEM file of certificates: " + noise + " holds no PEM certificate"},
                         {"-frames 1 -cloud-ca '" + folder + "'", 1, "-cloud-ca needs a PEM file of certificates: " +
                                                                          folder + " is not a regular file"},
                         {"-frames 1 -audiowav", 1, "-audiowav needs a file"},
                         {"-frames 1 -audiowav -threaded-rendering", 1, "-audiowav needs a file"},
                         {"-frames 1 -audiowav '" + folder + "'", 1, "-audiowav: " + folder + " is a folder, not a file"},
                         {"-frames 1 -audiowav '" + nowhere + ".wav'", 1,
                          "-audiowav: cannot write the file " + nowhere + ".wav: No such file or directory"},
                         {"-frames 1 -url-record '" + nowhere + ".txt'", 1, "-url-record: cannot write the file " + nowhere},
                         {"-frames 1 -url-record '" + folder + "'", 1, "-url-record: " + folder + " is a folder, not a file"},
                         {"-frames 5 -screenshot '" + shots + "' -screenshot-frames 2,9", 1,
                          "-screenshot-frames: frame 9 is beyond -frames 5, so it is never drawn"},
                         {"-frames 5 -frames many", 1, "-frames needs a count of 0 or more, not many"},
                         {"-frames 5 -screensize 800x600 -screensize big", 1, "-screensize needs a size such as 1024x768, not big"},
                         {"-frames 1 -fmoddebuglevel 4", 1, "-fmoddebuglevel needs a level of 0 to 3, not 4"},
                         {"-frames 1 -fmoddebuglevel loud", 1, "-fmoddebuglevel needs a level of 0 to 3, not loud"},
                         {"-frames 1 -fmoddebuglevel", 1, "-fmoddebuglevel needs a level of 0 to 3"},
                         {"-frames 1 -build '" + folder + "/car.xml'", 1, "-build needs -level <name>, the level to play it in"},
                         {"-frames 1 -nographics -screenshot '" + shots + "'", 1,
                          "-screenshot needs a graphics device, and -nographics starts none"},
                         {"-frames 1 -level l01 -build '" + nowhere + ".xml'", 1, "-build: cannot read the file " + nowhere + ".xml"},
                         {"-frames 1 -frames 2", 0, "-frames is given 2 times; the first value (1) is used"},
                         {"-frames 1 stray", 0, "The argument stray belongs to no option and is ignored"},
                         {"stray -frames 1", 0, "The argument stray belongs to no option and is ignored"},
                         {"-frames 1 -threaded-rendering words", 0, "The argument words belongs to no option"},
                     });
    // A run that frames do not end says so once at its start; it is stopped as soon as it has,
    // and gone (its save folder's lock with it) before the next run starts.
    const std::string line = "Batch mode without -frames or -automated: the player runs until it is stopped";
    const std::string out = folder + "/endless.txt";
    const ProgramRun endless =
        RunProgram("/bin/sh", "-c '\"$0\" -batchmode -datafolder \"$1\" > \"$2\" 2>&1 & child=$!; "
                               "until grep -q \"runs until it is stopped\" \"$2\"; do kill -0 $child || exit 9; sleep 0.1; done; "
                               "kill $child; wait $child; exit 0' '" ZZ_PLAYER_PROGRAM "' '" + data + "' '" + out + "'",
                   "timeout 120");
    EXPECT_EQ(0, endless.status) << endless.output;
    const std::string said = ReadWholeFile(out);
    const size_t at = said.find(line);
    EXPECT_NE(std::string::npos, at) << said;
    EXPECT_EQ(std::string::npos, said.find(line, at + 1)) << said;
    EXPECT_EQ(std::string::npos, RunPlayer("-batchmode -datafolder '" + data + "' -frames 1").output.find(line));
    EXPECT_FALSE(std::filesystem::exists(data + "/saves")) << "nothing is made inside the data folder";

    // Such a run with an option nobody knows (a misspelt bound among them) does not start:
    // nothing would ever end it.
    const ProgramRun misspelt = RunPlayer("-batchmode -datafolder '" + data + "' --frames=5", "timeout 120");
    EXPECT_EQ(1, misspelt.status) << misspelt.output;
    EXPECT_NE(std::string::npos, misspelt.output.find("Unknown option --frames=5 (zozez --help lists the options)"))
        << misspelt.output;
    EXPECT_NE(std::string::npos, misspelt.output.find("A batch run without -frames or -automated does not start with "
                                                      "an unknown option; quitting player!"))
        << misspelt.output;
}

// One save folder has one player: a second started on it while the first runs says so and
// exits 1 before anything is loaded; the lock goes with the first player, even by kill -9.
TEST(PlayerRunTest, ASecondPlayerOnALockedSaveFolderSaysSoAndExitsOne)
{
    const std::string data = WriteBatchData("player-data-lock");
    const std::string save = MakeTestTempDir("player-save-lock");
    const std::string folder = MakeTestTempDir("player-lock");
    const std::string out = folder + "/first.txt";
    const std::string second = folder + "/second.txt";
    // The first runs (far longer than the test) until the second has tried; then it is killed.
    const ProgramRun both = RunProgram(
        "/bin/sh",
        "-c '\"$0\" -batchmode -datafolder \"$1\" -savefolder \"$2\" -frames 100000000 > \"$3\" 2>&1 & first=$!; "
        "until grep -q applicationDidBecomeActive \"$3\"; do kill -0 $first || exit 9; sleep 0.1; done; "
        "\"$0\" -batchmode -datafolder \"$1\" -savefolder \"$2\" -frames 1 > \"$4\" 2>&1; status=$?; "
        "kill -9 $first; wait $first; echo \"first $first second $status\"' '" ZZ_PLAYER_PROGRAM "' '" +
            data + "' '" + save + "' '" + out + "' '" + second + "'",
        "timeout 120");
    ASSERT_EQ(0, both.status) << both.output << ReadWholeFile(out);
    unsigned long first = 0;
    int status = -1;
    const size_t report = both.output.rfind("first ");
    ASSERT_NE(std::string::npos, report) << both.output;
    ASSERT_EQ(2, std::sscanf(both.output.c_str() + report, "first %lu second %d", &first, &status)) << both.output;
    const std::string said = ReadWholeFile(second);
    EXPECT_EQ(1, status) << said;
    EXPECT_NE(std::string::npos, said.find("The save folder " + save + "/Documents is in use by another player (process " +
                                           std::to_string(first) + "); quitting player!"))
        << said;
    EXPECT_EQ(std::string::npos, said.find("applicationDidFinishLaunching")) << said;

    const ProgramRun after = RunPlayer("-batchmode -datafolder '" + data + "' -savefolder '" + save + "' -frames 1");
    EXPECT_EQ(0, after.status) << after.output;
}

// What a player killed inside a save left half written is removed by the next player to take
// the folder; the saves and anything that is no temporary file stay.
TEST(PlayerRunTest, TemporaryFilesAKilledPlayerLeftGoAtTheNextStart)
{
    namespace fs = std::filesystem;
    const std::string data = WriteBatchData("player-data-left");
    const std::string save = MakeTestTempDir("player-save-left");
    const std::string documents = save + "/Documents";
    fs::create_directories(documents + "/contraptions");
    fs::create_directories(documents + "/kept.tmp");
    const std::string left[] = {documents + "/progress.dat.tmp", documents + "/bml_analog.pb.tmp",
                                documents + "/contraptions/0DDB1B1C922ED1974198.contraption.bak.tmp"};
    for (const std::string& file : left)
        std::ofstream(file) << "half written";
    std::ofstream(documents + "/notes.txt") << "not the game's";
    std::ofstream(documents + "/contraptions/0DDB1B1C922ED1974198.contraption") << "a saved build";

    const ProgramRun run = RunPlayer("-batchmode -datafolder '" + data + "' -savefolder '" + save + "' -frames 1");
    ASSERT_EQ(0, run.status) << run.output;
    for (const std::string& file : left)
        EXPECT_FALSE(fs::exists(file)) << file;
    EXPECT_TRUE(fs::is_directory(documents + "/kept.tmp"));
    EXPECT_TRUE(fs::exists(documents + "/notes.txt"));
    EXPECT_TRUE(fs::exists(documents + "/contraptions/0DDB1B1C922ED1974198.contraption"));
}

// A data file start-up needs that is there but damaged, or a level file the build names
// that is missing, ends the start with the file's name and status 1.
TEST(PlayerRunTest, DamagedStartUpDataIsNamedAndEndsTheRunWithOne)
{
    StartPlayerTestEngine();
    const std::string good = MakeTestTempDir("player-data-files");
    ASSERT_TRUE(WritePlayerDataFolder(good, {"Assets/Boot.zozez", "Assets/Second.zozez"}, {"level0"}));
    const ProgramRun fine = RunPlayer("-batchmode -frames 1 -datafolder '" + good + "'");
    ASSERT_EQ(0, fine.status) << fine.output;

    struct FileCase
    {
        const char* file;
        std::function<void(const std::string& path)> damage;
        const char* fragment;
    };
    const auto garbage = [](const std::string& path) { std::ofstream(path, std::ios::binary) << "not a data file"; };
    const auto remove = [](const std::string& path) { std::filesystem::remove(path); };
    const auto folder = [](const std::string& path)
    {
        std::filesystem::remove(path);
        std::filesystem::create_directory(path);
    };
    // The class of the object table's first record made one no program knows. The table
    // follows the 20-byte header, the engine version text, the platform, the type tree
    // count (0) and the wide-identifier flag (0) and object count; a record is its local
    // identifier, start, size and type (4 bytes each), then its class (2 bytes).
    const auto unknownClass = [](const std::string& path)
    {
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const size_t table = bytes.find('\0', 20) + 1 + 4;
        ASSERT_EQ(std::string(8, '\0'), bytes.substr(table, 8)) << "no type trees, narrow identifiers";
        file.seekp(static_cast<std::streamoff>(table + 8 + 4 + 16));
        const char unknown[2] = {'\x7f', '\x7f'};
        file.write(unknown, 2);
    };
    const FileCase cases[] = {
        {"level0", remove, "The data file 'level0' of level 1 (Second) is missing, quitting player!"},
        {"level0", folder, "The data file 'level0' cannot be read, quitting player!"},
        {"level0", garbage, "The data file 'level0' cannot be read, quitting player!"},
        {"resources.assets", garbage, "The data file 'resources.assets' cannot be read, quitting player!"},
        {"sharedassets1.assets", folder, "The data file 'sharedassets1.assets' cannot be read, quitting player!"},
        {"zozez default resources", garbage,
         "The data file 'library/zozez default resources' cannot be read, quitting player!"},
        {"mainData", garbage, "The data file 'mainData' cannot be read, quitting player!"},
        {"mainData", unknownClass, "The data file 'mainData' is damaged (object 1 has the unknown class 32639)"},
    };
    for (const FileCase& c : cases)
    {
        SCOPED_TRACE(c.fragment);
        const std::string data = MakeTestTempDir("player-data-damaged");
        std::filesystem::remove_all(data);
        std::filesystem::copy(good, data, std::filesystem::copy_options::recursive);
        c.damage(data + "/" + c.file);
        const ProgramRun run = RunPlayer("-batchmode -frames 1 -datafolder '" + data + "'");
        EXPECT_EQ(1, run.status) << run.output;
        EXPECT_NE(std::string::npos, run.output.find(c.fragment)) << run.output;
        EXPECT_EQ(std::string::npos, run.output.find("applicationDidBecomeActive")) << run.output;
    }
}

TEST(PlayerRunTest, HelpListsEveryFlag)
{
    const ProgramRun run = RunPlayer("--help");
    EXPECT_EQ(0, run.status);
    for (const char* flag : {"-datafolder", "-batchmode", "-automated", "-frames", "-savefolder", "-touchscript",
                             "-url-record", "-fullscreen", "-level", "-build"})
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
