#include "Classes/PlayerOptions.h"

#include "Classes/DriverNames.h"
#include "Classes/TouchScript.h"
#include "game/cloud/CloudNames.h"
#include "game/cloud/CloudOptions.h"

#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Platform/PlatformFolders.h"
#include "Runtime/Platform/PrefsStore.h"
#include "Runtime/Utilities/Argv.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace
{
struct OptionRow
{
    const char* name;
    const char* value;
    const char* text;
};

const OptionRow kOptionRows[] = {
    {kArgDataFolder, "<folder>", "data folder to start from (default: Data beside the program)"},
    {kArgBatchmode, nullptr, "batch mode: no window, no input, no audio output"},
    {kArgAutomated, nullptr,
     "automated (with -batchmode): play the episode of Data/Raw/Solutions by touches, print a line per level, "
     "exit 0 when every level is completed"},
    {kArgFrames, "<count>", "frame count: quit after that many frames (0: before the first)"},
    {kArgSaveFolder, "<folder>", "save folder for save data, preferences and caches"},
    {kArgScreenshot, "<folder>", "write screenshots of rendered frames as PNG files into the folder"},
    {kArgScreenshotFrames, "<list>", "comma-separated rendered frames to capture (1 = first; default 1)"},
    {kArgAudioWav, "<file>", "write the audio mix to a 16-bit stereo WAV file (mixed in game time)"},
    {kArgFmodDebugLevel, "<level>", "sound kit log detail: 0 nothing, 1 errors, 2 warnings, 3 everything"},
    {kArgThreadedRendering, nullptr, "draw through the device client on the render thread ZozezGfxDeviceWorker"},
    {kArgScreenSize, "<w>x<h>", "screen size in points (default 1024x768)"},
    {kArgTouchScript, "<file>",
     "replay timed touches and keys (batch mode): lines '<frame> touch <finger> <phase> <x> <y>' (pixels from the "
     "top-left) or '<frame> key <code> <down|up>'"},
    {kArgURLRecord, "<file>", "open no address: append each one the game asks to open to the file, one a line"},
    {CloudNames::kArgCloud, "<url>", "server address (https) of the cloud services; none: the login fails"},
    {CloudNames::kArgCloudAuthority, "<file>",
     "PEM file of the certificate authority the cloud services and the store trust instead of the system's"},
    {CloudNames::kArgStore, "<url>", "address (https) of the store service for purchases; none: no store"},
};
// The folder taken relative to the directory the program was started in: start-up
// changes the current directory later.
std::string FromStartDirectory(const std::string& folder)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    return error ? folder : absolute.lexically_normal().string();
}

// The path given after the option, taken from the start directory; false with a message
// naming what the option needs when the value is missing.
bool ReadPathOption(const char* name, const char* needs, std::string& path, std::string& error)
{
    path = GetFirstValueForArg(name);
    if (path.empty())
    {
        error = std::string("-") + name + " needs " + needs;
        return false;
    }
    path = FromStartDirectory(path);
    return true;
}
} // namespace

bool IsHelpRequested(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i)
        if (argv[i] != nullptr && (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-help") == 0 ||
                                   std::strcmp(argv[i], "-h") == 0))
            return true;
    return false;
}

std::string PlayerHelpText()
{
    std::string text = "Usage: zozez [options]\n";
    for (const OptionRow& row : kOptionRows)
    {
        std::string left = std::string("  -") + row.name;
        if (row.value != nullptr)
            left += std::string(" ") + row.value;
        left.resize(std::max<size_t>(left.size() + 1, 26), ' ');
        text += left + row.text + "\n";
    }
    text += "  --help                  print this text\n";
    text += std::string("The cloud services' client secret comes from the environment variable ") +
            CloudNames::kEnvClientSecret + " (none: the login fails; the game plays offline)\n";
    text += std::string("Screenshots of -automated in the -screenshot folder: ") + DriverNames::kShotTitle + ", " +
            DriverNames::kShotGroups + ", " + DriverNames::kShotSelection + ", then per level <level>" +
            (DriverNames::kShotBuiltFormat + 2) + ", <level>" + (DriverNames::kShotRunFormat + 2) + ", <level>" +
            (DriverNames::kShotGoalFormat + 2) + ", <level>" + (DriverNames::kShotResultFormat + 2) + "\n";
    return text;
}

bool ReadPlayerOptions(AppOptions& options, std::string& error)
{
    if (HasArg(kArgDataFolder))
    {
        options.dataFolder = GetFirstValueForArg(kArgDataFolder);
        if (options.dataFolder.empty())
        {
            error = "-datafolder needs a folder";
            return false;
        }
        // The application's data path and streaming assets are <bundle>/Data: a data
        // folder of that name stands for its bundle.
        const std::filesystem::path data = FromStartDirectory(options.dataFolder);
        if (data.filename() == "Data")
            SetBundlePath(data.parent_path().string());
    }
    if (HasArg(kArgFrames))
    {
        const std::string value = GetFirstValueForArg(kArgFrames);
        errno = 0;
        char* end = nullptr;
        const long long frames = std::strtoll(value.c_str(), &end, 10);
        if (value.empty() || *end != '\0' || errno != 0 || frames < 0)
        {
            error = "-frames needs a count of 0 or more";
            return false;
        }
        options.frameCount = frames;
    }
    if (HasArg(kArgScreenshot))
    {
        if (!ReadPathOption(kArgScreenshot, "a folder", options.screenshotFolder, error))
            return false;
        // Automated runs take their shots by name at each step.
        if (!IsAutomated())
            options.screenshotFrames = {1};
    }
    if (HasArg(kArgScreenshotFrames))
    {
        const std::string list = GetFirstValueForArg(kArgScreenshotFrames);
        options.screenshotFrames.clear();
        size_t start = 0;
        while (start <= list.size())
        {
            const size_t comma = list.find(',', start);
            const std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            errno = 0;
            char* end = nullptr;
            const long long frame = std::strtoll(item.c_str(), &end, 10);
            if (item.empty() || *end != '\0' || errno != 0 || frame < 1)
            {
                error = "-screenshot-frames needs frame numbers of 1 or more separated by commas";
                return false;
            }
            options.screenshotFrames.push_back(frame);
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        if (options.screenshotFolder.empty())
        {
            error = "-screenshot-frames needs -screenshot <folder>";
            return false;
        }
    }
    options.threadedRendering = HasArg(kArgThreadedRendering);
    if (HasArg(kArgScreenSize))
    {
        const std::string value = GetFirstValueForArg(kArgScreenSize);
        char* end = nullptr;
        errno = 0;
        const long width = std::strtol(value.c_str(), &end, 10);
        long height = 0;
        if (end != value.c_str() && (*end == 'x' || *end == 'X'))
        {
            const char* heightText = end + 1;
            height = std::strtol(heightText, &end, 10);
            if (end == heightText)
                height = 0;
        }
        if (value.empty() || *end != '\0' || errno != 0 || width < 1 || height < 1 || width > 16384 || height > 16384)
        {
            error = "-screensize needs a size such as 1024x768";
            return false;
        }
        options.screenWidth = int(width);
        options.screenHeight = int(height);
    }
    if (HasArg(kArgTouchScript))
    {
        const std::string path = GetFirstValueForArg(kArgTouchScript);
        if (path.empty())
        {
            error = "-touchscript needs a file";
            return false;
        }
        if (!LoadTouchScript(FromStartDirectory(path), options.touchScript, error))
            return false;
    }
    if (HasArg(kArgURLRecord) && !ReadPathOption(kArgURLRecord, "a file", options.urlRecordFile, error))
        return false;
    if (HasArg(kArgSaveFolder) && !ReadPathOption(kArgSaveFolder, "a folder", options.saveFolder, error))
        return false;
    // Checked here so a bad value stops the start; the cloud services read it again.
    Cloud::CloudOptions cloud;
    return Cloud::ReadCommandLine(cloud, error);
}

bool PrepareWritableFolder(const std::string& folder, std::string& error)
{
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (code || !std::filesystem::is_directory(folder, code))
    {
        error = "cannot create the folder " + folder + (code ? ": " + code.message() : ": not a folder");
        return false;
    }
    const std::string probe = folder + "/.zozez-write-check-" + std::to_string(::getpid());
    bool written = false;
    {
        std::ofstream file(probe, std::ios::binary | std::ios::trunc);
        written = file.good() && (file << "ok").good();
        file.close();
        written = written && !file.fail();
    }
    std::filesystem::remove(probe, code);
    if (!written)
    {
        error = "cannot write into the folder " + folder;
        return false;
    }
    return true;
}

bool PrepareOutputFolders(const AppOptions& options, std::string& error)
{
    const std::pair<const char*, const std::string*> folders[] = {{"-savefolder", &options.saveFolder},
                                                                  {"-screenshot", &options.screenshotFolder}};
    for (const auto& folder : folders)
        if (!folder.second->empty() && !PrepareWritableFolder(*folder.second, error))
        {
            error = std::string(folder.first) + ": " + error;
            return false;
        }
    return true;
}

void ApplySaveFolder(const std::string& save)
{
    if (save.empty())
    {
        // Read before start-up points the configuration variable elsewhere.
        PrefsStoreSetFolder(GetUserConfigFolder());
        return;
    }
    SetDocumentsPathOverride(AppendPathName(save, "Documents"));
    SetLibraryPathOverride(AppendPathName(save, "Library"));
    SetCachesPathOverride(AppendPathName(save, "Caches"));
    PrefsStoreSetFolder(AppendPathName(save, "Preferences"));
}
