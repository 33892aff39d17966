/*
 * Turns the command line into an AppOptions and readies the folders and files that a run writes
 * to. One table of option rows feeds both the help text and the search for stray words, while
 * ReadPlayerOptions checks the values and stops at the first error. The functions after it rely on
 * an order: output folders are checked first, then ApplySaveFolder redirects the engine's paths,
 * then the save folders are made, locked and cleared of leftover temporaries. Those last steps ask
 * the path functions afresh, so running them before the redirection would touch the user's default
 * folders. Failures come back as false with a message in error; nothing here prints or exits.
 */
#include "Classes/PlayerOptions.h"

#include "Classes/DriverNames.h"
#include "Classes/TouchScript.h"
#include "game/cloud/CloudNames.h"
#include "game/cloud/CloudOptions.h"
#include "game/savedata/LevelDataLoader.h"
#include "game/savedata/SaveFile.h"

#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Platform/PlatformFolders.h"
#include "Runtime/Platform/PrefsStore.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace
{
// One option as the help shows it and as FindStrayArguments judges it. An option that is read but
// has no row here is missing from the help, and the words after it are never reported as stray.
struct OptionRow
{
    // Without the leading dash, which the users of the table add or skip themselves.
    const char* name;
    // The placeholder shown after the name. Null marks a flag, and then a word following the
    // option counts as stray.
    const char* value;
    const char* text;
};

// The help prints the rows in this order.
const OptionRow kOptionRows[] = {
    {kArgDataFolder, "<folder>",
     "data folder to start from, whatever its name (default: Data beside the program, else the installed "
     "share/zozez)"},
    {kArgBatchmode, nullptr, "batch mode: no window, no input, no audio output"},
    {kArgNoGraphics, nullptr, "with -batchmode: start no graphics device (nothing is drawn, so no -screenshot)"},
    {kArgAutomated, nullptr,
     "automated (with -batchmode): play the episode of the data folder's Raw/Solutions by touches, print a line "
     "per level, exit 0 when every level is completed"},
    {kArgFrames, "<count>", "frame count: quit after that many frames (0: before the first)"},
    {kArgSaveFolder, "<folder>", "save folder for save data, preferences and caches"},
    {kArgScreenshot, "<folder>", "write screenshots of rendered frames as PNG files into the folder"},
    {kArgScreenshotFrames, "<list>", "comma-separated rendered frames to capture (1 = first; default 1)"},
    {kArgAudioWav, "<file>", "write the audio mix to a 16-bit stereo WAV file (mixed in game time)"},
    {kArgFmodDebugLevel, "<level>", "sound kit log detail: 0 nothing, 1 errors, 2 warnings, 3 everything"},
    {kArgThreadedRendering, nullptr, "draw through the device client on the render thread ZozezGfxDeviceWorker"},
    {kArgScreenSize, "<w>x<h>", "screen size in points (default 1024x768; a window: its size, else the last run's)"},
    {kArgFullscreen, nullptr, "the window on the whole desktop (F11 switches; the window's place, size and whole "
                              "desktop are kept for the next run)"},
    {kArgTouchScript, "<file>",
     "replay timed touches and keys (batch mode): lines '<frame> touch <finger> <phase> <x> <y>' (pixels from the "
     "top-left) or '<frame> key <code> <down|up>'; with -automated it plays first"},
    {kArgURLRecord, "<file>", "open no address: append each one the game asks to open to the file, one a line"},
    {kArgLevel, "<name>",
     "open the level of that name at once, without the title or its selection; with -batchmode -automated "
     "play its solution there"},
    {kArgBuild, "<file>",
     "with -batchmode and -level: play the build (a saved contraption .xml, its presses in the .json beside it) "
     "or each build a list file names, one after the other in the level, a line per build"},
    {CloudNames::kArgCloud, "<url>", "server address (https) of the cloud services; none: the login fails"},
    {CloudNames::kArgCloudAuthority, "<file>",
     "PEM file of the certificate authority the cloud services and the store trust instead of the system's"},
    {CloudNames::kArgStore, "<url>", "address (https) of the store service for purchases; none: no store"},
};
// The folder taken relative to the directory the program was started in: start-up
// changes the current directory later.
std::string FromStartDirectory(const std::string& folder)
{
    // The path is joined and tidied as text, so it need not exist and links stay unresolved:
    // started in /home/u, "../out/./a" becomes /home/out/a. If the current directory cannot be
    // read, the path is returned as it was given.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    return error ? folder : absolute.lexically_normal().string();
}

// The option's value at every place it is given, each checked by read (which returns false
// with the error set); the first value is the one used. A value missing anywhere is the
// error "-<name> needs <needs>". Later places are noted, since only the first counts.
bool ReadEachValue(const char* name, const char* needs, std::vector<std::string>* notices, std::string& error,
                   const std::function<bool(const std::string& value, bool first)>& read)
{
    // Every occurrence is validated, so a bad second value stops the start even though it would
    // not be used. With "-frames 5 -frames 9" both are parsed, 5 is stored, and the notice says
    // the option is given 2 times and names 5.
    const std::vector<std::string> values = GetValueOfEachOccurrence(name);
    for (size_t i = 0; i < values.size(); ++i)
    {
        if (values[i].empty())
        {
            error = std::string("-") + name + " needs " + needs;
            return false;
        }
        // The reader must store its result on the first call only; later calls are there for the
        // check.
        if (!read(values[i], i == 0))
            return false;
    }
    // Reached only when each value passed, so a start that fails on this option adds no notice for
    // it. A null notices means the caller does not want them.
    if (values.size() > 1 && notices != nullptr)
        notices->push_back(std::string("-") + name + " is given " + std::to_string(values.size()) +
                           " times; the first value (" + values.front() + ") is used");
    return true;
}

// The path given after the option, taken from the start directory.
bool ReadPathOption(const char* name, const char* needs, std::string& path, std::vector<std::string>* notices,
                    std::string& error)
{
    return ReadEachValue(name, needs, notices, error,
                         [&path](const std::string& value, bool first)
                         {
                             // Later paths need no check of their own here: an empty one was
                             // already refused before this call.
                             if (first)
                                 path = FromStartDirectory(value);
                             return true;
                         });
}

// Whether the program can write the file: it is opened for appending (made when missing,
// and removed again then), so nothing in it changes.
bool CheckWritableFile(const char* option, const std::string& path, std::string& error)
{
    // Asked before opening, to give a plainer message than the system's. If the question itself
    // fails, the answer is false and the open below reports the reason.
    std::error_code code;
    if (std::filesystem::is_directory(path, code))
    {
        error = std::string("-") + option + ": " + path + " is a folder, not a file";
        return false;
    }
    // Must be asked before the open, since O_CREAT makes the file and the answer would then be
    // true each time. It decides whether the probe is removed again.
    const bool existed = std::filesystem::exists(path, code);
    // Without O_TRUNC an existing recording keeps its contents through this check, even when the
    // start fails later.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (descriptor < 0)
    {
        error = std::string("-") + option + ": cannot write the file " + path + ": " + std::strerror(errno);
        return false;
    }
    ::close(descriptor);
    if (!existed)
        std::filesystem::remove(path, code);
    return true;
}

// Accepts a whole decimal number within minimum and maximum, both included. The value is written
// even when the result is false, so callers must look at the result first.
bool ParseCount(const std::string& text, long long minimum, long long maximum, long long& value)
{
    // strtoll reports overflow only through errno and never clears it, so an old error would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    // The end test refuses trailing characters such as "5x". The empty test is needed because an
    // empty text also leaves end at the terminator and would otherwise pass as 0.
    return !text.empty() && *end == '\0' && errno == 0 && value >= minimum && value <= maximum;
}

// The option rows that take a value: a word after a flag, or after an option's value, is
// stray. Options outside the table may take values, so the words after them are theirs.
const OptionRow* FindOptionRow(const char* argument)
{
    if (argument == nullptr || argument[0] != '-')
        return nullptr;
    // The match ignores case and skips exactly one dash, so "-FRAMES" finds its row while a word
    // with two dashes is compared with its second dash still on and finds none.
    for (const OptionRow& row : kOptionRows)
        if (StrICmp(argument + 1, row.name) == 0)
            return &row;
    return nullptr;
}
} // namespace

// Looks at the raw argv, so it can run before SetupArgv. The words must match in exact case and
// count at any position, even where another option would expect its value.
bool IsHelpRequested(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i)
        if (argv[i] != nullptr && (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-help") == 0 ||
                                   std::strcmp(argv[i], "-h") == 0))
            return true;
    return false;
}

// Walks the arguments with two pieces of state: whether the last option is unknown, and so owns
// all words after it, and how many values a known one still takes. For "-batchmode a -frames 5 6"
// the result is a and 6: the flag takes nothing, and -frames takes just the 5.
std::vector<std::string> FindStrayArguments(int argc, const char* const* argv)
{
    std::vector<std::string> stray;
    // Before the first option nothing takes a word.
    bool ownsWords = false;
    // Either 0 or 1, since a row describes at most one value.
    int valuesLeft = 0;
    for (int i = 1; i < argc; ++i)
    {
        const char* argument = argv[i];
        if (argument == nullptr)
            continue;
        // Anything starting with a dash counts as an option, a negative number too. In "-frames
        // -5" the -5 becomes an unknown option, and words after it are not reported;
        // ReadPlayerOptions is what judges the value.
        if (argument[0] == '-')
        {
            const OptionRow* row = FindOptionRow(argument);
            ownsWords = row == nullptr;
            valuesLeft = row != nullptr && row->value != nullptr ? 1 : 0;
            continue;
        }
        if (valuesLeft > 0)
            --valuesLeft;
        else if (!ownsWords)
            stray.emplace_back(argument);
    }
    return stray;
}

// Built from the table at each call, so an option's help changes with its row. The --help line is
// no row and has to be spaced by hand to line up with the others.
std::string PlayerHelpText()
{
    std::string text = "Usage: zozez [options]\n"
                       "Zozez, a physics puzzle game: build a contraption of parts on a grid and set it loose to "
                       "reach the goal. Without options the game opens its window; -batchmode -automated plays "
                       "its episodes headless.\n";
    for (const OptionRow& row : kOptionRows)
    {
        // The text column starts at 26 characters. A left part of 17 is padded to 26, while one of
        // 30 grows to 32 and pushes its text to the right rather than being cut.
        std::string left = std::string("  -") + row.name;
        if (row.value != nullptr)
            left += std::string(" ") + row.value;
        // Two spaces at least between an option and its text, which the manual page reads apart.
        left.resize(std::max<size_t>(left.size() + 2, 26), ' ');
        text += left + row.text + "\n";
    }
    text += "  --help                  print this text\n";
    text += std::string("The cloud services' client secret comes from the environment variable ") +
            CloudNames::kEnvClientSecret + " (none: the login fails; the game plays offline)\n";
    // Adding 2 to a format skips its first two characters, whose place the printed <level> takes.
    // The formats must therefore keep a lead of exactly two characters for this text to stay
    // right.
    text += std::string("Screenshots of -automated in the -screenshot folder: ") + DriverNames::kShotTitle + ", " +
            DriverNames::kShotGroups + ", " + DriverNames::kShotSelection + ", then per level <level>" +
            (DriverNames::kShotBuiltFormat + 2) + ", <level>" + (DriverNames::kShotRunFormat + 2) + ", <level>" +
            (DriverNames::kShotGoalFormat + 2) + ", <level>" + (DriverNames::kShotResultFormat + 2) + ", <level>" +
            (DriverNames::kShotFailedFormat + 2) + " (a failed run's panel)\n";
    text += "The data folder is -datafolder's, else Data beside the program, else the installed one (share/zozez "
            "beside the program's folder, then zozez in each folder of $XDG_DATA_DIRS); it is only read.\n"
            "Without -savefolder saves go to $XDG_DATA_HOME/zozez, caches to $XDG_CACHE_HOME/zozez and the "
            "preferences (with the window's place and size) to $XDG_CONFIG_HOME/zozez.\n";
    return text;
}

// Reads the options in an order that later checks depend on: -frames and -screenshot come before
// -screenshot-frames, which is compared with both. On false, options may be partly filled and
// should not be used. SetupArgv must have run, as the values come from the stored arguments.
bool ReadPlayerOptions(AppOptions& options, std::string& error, std::vector<std::string>* notices)
{
    if (HasArg(kArgDataFolder) && !ReadEachValue(kArgDataFolder, "a folder", notices, error,
                                                 [&options](const std::string& value, bool first)
                                                 {
                                                     if (!first)
                                                         return true;
                                                     // The one folder everything of the data comes from,
                                                     // whatever its name.
                                                     options.dataFolder = FromStartDirectory(value);
                                                     // Set at once and not left to the caller, so path
                                                     // lookups from here on already use the chosen
                                                     // folder. It stays set even if a later option fails.
                                                     SetDataFolderPath(options.dataFolder);
                                                     return true;
                                                 }))
        return false;
    const char* const kFramesNeed = "a count of 0 or more";
    if (HasArg(kArgFrames) && !ReadEachValue(kArgFrames, kFramesNeed, notices, error,
                                             [&](const std::string& value, bool first)
                                             {
                                                 long long frames = 0;
                                                 if (!ParseCount(value, 0, LLONG_MAX, frames))
                                                 {
                                                     // The message shows the value as typed, so "-frames
                                                     // ten" names the word that was refused.
                                                     error =
                                                         std::string("-frames needs ") + kFramesNeed + ", not " + value;
                                                     return false;
                                                 }
                                                 // A frame count below 0 stands for no limit
                                                 // elsewhere, which is why the parse above refuses
                                                 // negative input instead of passing it on.
                                                 if (first)
                                                     options.frameCount = frames;
                                                 return true;
                                             }))
        return false;
    if (HasArg(kArgNoGraphics) && !IsBatchmode())
    {
        error = "-nographics needs -batchmode: the game's window is drawn";
        return false;
    }
    if (HasArg(kArgNoGraphics) && HasArg(kArgScreenshot))
    {
        error = "-screenshot needs a graphics device, and -nographics starts none";
        return false;
    }
    // Sets the default frame list, so it has to come before the -screenshot-frames block, which
    // replaces that list.
    if (HasArg(kArgScreenshot))
    {
        if (!ReadPathOption(kArgScreenshot, "a folder", options.screenshotFolder, notices, error))
            return false;
        // Automated runs and builds take their shots by name at each step.
        if (!IsAutomated() && !(HasArg(kArgLevel) && HasArg(kArgBuild)))
            options.screenshotFrames = {1};
    }
    if (HasArg(kArgScreenshotFrames))
    {
        const char* const kListNeed = "frame numbers of 1 or more separated by commas";
        if (!ReadEachValue(kArgScreenshotFrames, kListNeed, notices, error,
                           [&](const std::string& list, bool first)
                           {
                               // Collected apart from the options, so that a list with a bad entry
                               // stores nothing. Order and duplicates are kept as given.
                               std::vector<int64_t> frames;
                               size_t start = 0;
                               // The test includes the end position so that a trailing comma is
                               // seen. For "1," the second round starts at 2, the size of the
                               // list, gets an empty item, and ParseCount refuses it. "1,5" gives
                               // the items 1 and 5 and leaves at the break.
                               while (start <= list.size())
                               {
                                   const size_t comma = list.find(',', start);
                                   const std::string item = list.substr(
                                       start, comma == std::string::npos ? std::string::npos : comma - start);
                                   long long frame = 0;
                                   if (!ParseCount(item, 1, LLONG_MAX, frame))
                                   {
                                       error = std::string("-screenshot-frames needs ") + kListNeed + ", not " + list;
                                       return false;
                                   }
                                   frames.push_back(frame);
                                   if (comma == std::string::npos)
                                       break;
                                   start = comma + 1;
                               }
                               if (first)
                                   options.screenshotFrames = frames;
                               return true;
                           }))
            return false;
        // Tested after the values, so a malformed list is reported before the missing folder.
        if (options.screenshotFolder.empty())
        {
            error = "-screenshot-frames needs -screenshot <folder>";
            return false;
        }
        // A run of -frames N draws the frames 1 to N only.
        for (int64_t frame : options.screenshotFrames)
            if (options.frameCount >= 0 && frame > options.frameCount)
            {
                // With "-frames 10" frame 10 passes and frame 11 stops the start; with "-frames 0"
                // no frame number can pass.
                error = "-screenshot-frames: frame " + std::to_string(frame) + " is beyond -frames " +
                        std::to_string(options.frameCount) + ", so it is never drawn";
                return false;
            }
    }
    options.threadedRendering = HasArg(kArgThreadedRendering);
    options.fullscreen = HasArg(kArgFullscreen);
    const char* const kSizeNeed = "a size such as 1024x768";
    if (HasArg(kArgScreenSize) &&
        !ReadEachValue(kArgScreenSize, kSizeNeed, notices, error,
                       [&](const std::string& value, bool first)
                       {
                           // For "1024x768" the first strtol stops at the x, the second reads 768
                           // and stops at the terminator. For "1024" alone the height stays 0 and
                           // the range test below refuses it.
                           char* end = nullptr;
                           errno = 0;
                           const long width = std::strtol(value.c_str(), &end, 10);
                           long height = 0;
                           // The first condition makes sure digits were read, so "x768" is not
                           // taken as a size with an empty width; end then still points at the x
                           // and the test below refuses it.
                           if (end != value.c_str() && (*end == 'x' || *end == 'X'))
                           {
                               const char* heightText = end + 1;
                               height = std::strtol(heightText, &end, 10);
                               if (end == heightText)
                                   height = 0;
                           }
                           // Both sides must lie between 1 and 16384, which also makes the
                           // conversion to int below exact. The end test refuses leftovers, as in
                           // "1024x768px".
                           if (*end != '\0' || errno != 0 || width < 1 || height < 1 || width > 16384 || height > 16384)
                           {
                               error = std::string("-screensize needs ") + kSizeNeed + ", not " + value;
                               return false;
                           }
                           if (first)
                           {
                               options.screenWidth = int(width);
                               options.screenHeight = int(height);
                           }
                           return true;
                       }))
        return false;
    if (HasArg(kArgTouchScript) && !ReadEachValue(kArgTouchScript, "a file", notices, error,
                                                  [&](const std::string& value, bool first)
                                                  {
                                                      std::vector<ScriptedInput> script;
                                                      // The script is loaded and parsed here, so a missing
                                                      // or malformed file stops the start and not the
                                                      // replay. A repeated option has its file loaded too,
                                                      // but that result is dropped.
                                                      if (!LoadTouchScript(FromStartDirectory(value), script, error))
                                                          return false;
                                                      if (first)
                                                          options.touchScript = std::move(script);
                                                      return true;
                                                  }))
        return false;
    if (HasArg(kArgURLRecord) && !ReadPathOption(kArgURLRecord, "a file", options.urlRecordFile, notices, error))
        return false;
    if (HasArg(kArgAudioWav) && !ReadPathOption(kArgAudioWav, "a file", options.audioWavFile, notices, error))
        return false;
    const char* const kLevelNeed = "a level of 0 to 3";
    // Only checks the range of 0 to 3; the level is not stored in the options.
    if (HasArg(kArgFmodDebugLevel) && !ReadEachValue(kArgFmodDebugLevel, kLevelNeed, notices, error,
                                                     [&](const std::string& value, bool)
                                                     {
                                                         long long level = 0;
                                                         if (ParseCount(value, 0, 3, level))
                                                             return true;
                                                         error = std::string("-fmoddebuglevel needs ") + kLevelNeed +
                                                                 ", not " + value;
                                                         return false;
                                                     }))
        return false;
    if (HasArg(kArgSaveFolder) && !ReadPathOption(kArgSaveFolder, "a folder", options.saveFolder, notices, error))
        return false;
    // The name only has to be present. It is not stored in the options, and whether such a level
    // exists is not decided here.
    if (HasArg(kArgLevel) && !ReadEachValue(kArgLevel, "a level name", notices, error,
                                            [](const std::string&, bool) { return true; }))
        return false;
    if (HasArg(kArgBuild))
    {
        std::string& build = options.buildFile;
        if (!ReadPathOption(kArgBuild, "a build file", build, notices, error))
            return false;
        if (!HasArg(kArgLevel))
        {
            error = "-build needs -level <name>, the level to play it in";
            return false;
        }
        // The type is asked first because opening a folder for reading can succeed on some
        // systems, which would let a folder through as a build file.
        std::error_code code;
        if (!std::filesystem::is_regular_file(build, code) || !std::ifstream(build).good())
        {
            error = "-build: cannot read the file " + build;
            return false;
        }
    }
    // Checked here so a bad value stops the start; the cloud services read it again.
    Cloud::CloudOptions cloud;
    return Cloud::ReadCommandLine(cloud, error);
}

// Makes the folder with its missing parents and proves by a real write that files can be put
// there, which permission bits alone would not show on a full or read-only disk. A folder that
// already exists is no error. Folders made here stay even if the start fails afterwards.
bool PrepareWritableFolder(const std::string& folder, std::string& error)
{
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (code || !std::filesystem::is_directory(folder, code))
    {
        error = "cannot create the folder " + folder + (code ? ": " + code.message() : ": not a folder");
        return false;
    }
    // The process number keeps two players that start at the same moment from writing and removing
    // each other's probe.
    const std::string probe = folder + "/.zozez-write-check-" + std::to_string(::getpid());
    bool written = false;
    {
        std::ofstream file(probe, std::ios::binary | std::ios::trunc);
        written = file.good() && (file << "ok").good();
        // Closed before the last test because the stream buffers: a write refused by the disk may
        // only show when the buffer is flushed.
        file.close();
        written = written && !file.fail();
    }
    // Removed before the result is looked at, so a half-written probe does not stay behind either.
    std::filesystem::remove(probe, code);
    if (!written)
    {
        error = "cannot write into the folder " + folder;
        return false;
    }
    return true;
}

// Handles just the outputs named on the command line; the default save folders are left to
// PrepareSaveFolders. It runs before that function so that a save folder inside the data folder is
// refused before anything is created there.
bool PrepareOutputFolders(const AppOptions& options, std::string& error)
{
    // Saves written into the data folder would be read back as data, and the data folder is
    // no place for them (an installed one is not even writable).
    if (!options.saveFolder.empty())
    {
        const std::string data = options.dataFolder.empty() ? GetDataFolderPath() : options.dataFolder;
        std::error_code code;
        // Resolves links and dots for the part of the path that exists, so a save folder not yet
        // made can be compared and a link into the data folder is recognised.
        const std::filesystem::path dataPath = std::filesystem::weakly_canonical(data, code);
        const std::filesystem::path savePath = std::filesystem::weakly_canonical(options.saveFolder, code);
        // Compares whole path components, not characters. With data in /a/Data, the folder
        // /a/Data/saves is refused because the data path is used up first, while /a/DataOld
        // differs at its second name and passes. A save folder that contains the data folder
        // passes too.
        const auto [dataEnd, saveAt] =
            std::mismatch(dataPath.begin(), dataPath.end(), savePath.begin(), savePath.end());
        // An empty data path would count as the beginning of any folder and refuse them all, hence
        // the first condition.
        if (!dataPath.empty() && dataEnd == dataPath.end())
        {
            error = "-savefolder: " + options.saveFolder + " is " +
                    (saveAt == savePath.end() ? "the data folder" : "inside the data folder " + data) +
                    "; saves go to a folder of their own";
            return false;
        }
    }
    const std::pair<const char*, const std::string*> folders[] = {{"-savefolder", &options.saveFolder},
                                                                  {"-screenshot", &options.screenshotFolder}};
    for (const auto& folder : folders)
        if (!folder.second->empty() && !PrepareWritableFolder(*folder.second, error))
        {
            error = std::string(folder.first) + ": " + error;
            return false;
        }
    // After the folders, which may hold them.
    const std::pair<const char*, const std::string*> files[] = {{kArgURLRecord, &options.urlRecordFile},
                                                                {kArgAudioWav, &options.audioWavFile}};
    for (const auto& file : files)
        if (!file.second->empty() && !CheckWritableFile(file.first, *file.second, error))
            return false;
    return true;
}

namespace
{
// The folders the game writes its saves, preferences and caches into.
std::vector<std::string> SaveFolders()
{
    // Asked for at each call, so the list follows the redirection by ApplySaveFolder. The
    // contraption folder lies within the documents folder but has its own entry, since
    // RemoveLeftTemporaries does not descend into subfolders.
    const std::string documents = GetDocumentsPath();
    return {documents, GetCachesPath(), SaveFile::InFolder(documents, LevelDataLoader::kContraptionFolder),
            DeleteLastPathNameComponent(PrefsStoreGetFilePath())};
}
} // namespace

// Must come before LockSaveFolder, whose open creates the lock file but not the folder around it.
bool PrepareSaveFolders(const AppOptions& options, std::string& error)
{
    const std::vector<std::string> folders = SaveFolders();
    const std::string what = options.saveFolder.empty() ? "save data" : "-savefolder";
    for (const std::string& folder : folders)
    {
        // Caught before the write check, where an empty name would put the probe path at the root
        // of the file system and the message could not say which folder was meant.
        if (folder.empty())
        {
            error = what + ": the user's folders are unknown (HOME is not set)";
            return false;
        }
        if (!PrepareWritableFolder(folder, error))
        {
            error = what + ": " + error;
            return false;
        }
    }
    return true;
}

// Lets one player at a time use a documents folder. The lock is on the open file and not on its
// existence, so a lock file left by an ended player does not block the next one.
bool LockSaveFolder(std::string& error)
{
    const std::string file = SaveFile::InFolder(GetDocumentsPath(), kSaveFolderLockFile);
    // Kept open (and so locked) until the process ends; the lock goes with the process,
    // whatever ends it.
    const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    // The open does not truncate, because at this point the file may still hold the number of the
    // player that has the lock. O_NOFOLLOW makes it fail if the name is a link.
    if (descriptor < 0)
    {
        error = "cannot open the save folder's lock file " + file + ": " + std::strerror(errno);
        return false;
    }
    // LOCK_NB makes a held lock fail at once, so a second player ends with a message and does not
    // wait for the first to finish.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0)
    {
        // Saved first, since the read and the close below may change errno.
        const int reason = errno;
        // The holder wrote its process number; a short read is enough to name it.
        char holder[32] = {};
        // One byte is held back so the buffer keeps a terminator. The read takes an explicit
        // offset and leaves the file position alone.
        const ssize_t got = ::pread(descriptor, holder, sizeof(holder) - 1, 0);
        ::close(descriptor);
        std::string who = got > 0 ? std::string(holder, size_t(got)) : std::string();
        // Keeps the digits only: "4321" with its line end becomes 4321, and a file without digits
        // leaves the process out of the message.
        who.erase(std::remove_if(who.begin(), who.end(), [](char c) { return c < '0' || c > '9'; }), who.end());
        // EWOULDBLOCK alone means that somebody else holds the lock; other reasons, such as a file
        // system without locking, get a message of their own.
        if (reason != EWOULDBLOCK)
        {
            error = "cannot lock the save folder's lock file " + file + ": " + std::strerror(reason);
            return false;
        }
        error = "The save folder " + GetDocumentsPath() + " is in use by another player" +
                (who.empty() ? std::string() : " (process " + who + ")") + "; quitting player!";
        return false;
    }
    // For the message of a second player; a full disk only loses the number.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied first, or a longer old number would show through: 99 and a line end written over
    // 12345 would leave a 45 behind, and a second player would read 9945. This happens only once
    // the lock is held.
    if (::ftruncate(descriptor, 0) == 0)
        (void)!::pwrite(descriptor, pid.data(), pid.size(), 0);
    return true;
}

// Deletes temporary files left in the save folders by an earlier run. It belongs after
// LockSaveFolder: before that, a running player might still be writing such a file.
void RemoveLeftTemporaries()
{
    namespace fs = std::filesystem;
    const std::string suffix = SaveFile::kTemporarySuffix;
    for (const std::string& folder : SaveFolders())
    {
        std::error_code code;
        // The error-code forms keep an unreadable or missing folder from throwing; the walk of
        // that folder just ends and the next one is tried.
        for (fs::directory_iterator entry(folder, code), end; !code && entry != end; entry.increment(code))
        {
            const std::string name = entry->path().filename().string();
            // Kept apart from code, which controls the loop, so a file that cannot be removed does
            // not end the walk.
            std::error_code kind;
            // The size test spares a file whose whole name is the suffix and keeps the subtraction
            // from wrapping. The type is taken without following links, so links and folders with
            // such a name stay.
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
                entry->symlink_status(kind).type() == fs::file_type::regular)
                fs::remove(entry->path(), kind);
        }
    }
}

// Call it before anything asks for the documents, caches or preferences paths. The folder should
// already be absolute, as ReadPlayerOptions makes it, because the current directory changes later.
void ApplySaveFolder(const std::string& save)
{
    if (save.empty())
    {
        // Read before start-up points the configuration variable elsewhere.
        PrefsStoreSetFolder(GetUserConfigFolder());
        return;
    }
    // With /tmp/run the saves go to /tmp/run/Documents and the preferences to
    // /tmp/run/Preferences. The lock file lies in Documents, so runs with different save folders
    // do not block each other.
    SetDocumentsPathOverride(AppendPathName(save, "Documents"));
    SetLibraryPathOverride(AppendPathName(save, "Library"));
    SetCachesPathOverride(AppendPathName(save, "Caches"));
    PrefsStoreSetFolder(AppendPathName(save, "Preferences"));
}
