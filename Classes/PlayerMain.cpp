#include "Classes/PlayerMain.h"

#include "Classes/MotionSensors.h"
#include "Classes/PlayerGraphics.h"
#include "Classes/PlayerOptions.h"
#include "Classes/PlayerScripting.h"
#include "Classes/SceneDriverView.h"
#include "Classes/WindowSettings.h"
#include "Classes/ZozezAppController.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Utilities/Argv.h"
#include "Basalt/source/lang/Log.h"
#include "game/levels/LevelDataBuilder.h"
#include "platform/gamecontroller/GameController.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Host.h"
#include "platform/uikit/URLOpener.h"

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const int kModuleMarker = 0;

// Nobody can play a level that did not build: a batch run says so and ends with status 1 at
// once, rather than the automated driver waiting for screens that never show.
void EndBatchRunOnBrokenLevel(const std::string& level)
{
    ConsolePrintf("The level %s cannot be played (its data is damaged); quitting player!\n", level.c_str());
    if (UIKit::Application* app = UIKit::Application::Shared())
        app->GetMainRunLoop().DispatchAsync([app] { app->Terminate(1); });
    else
        PlayerExit(1);
}
// The framework reports what it finds wrong with its own files (the registry set aside, a
// save it could not write) only to log listeners; the player's console is one, for errors.
class FrameworkErrorLog : public lang::log::Listener
{
public:
    void onLog(const lang::log::Record& record) override
    {
        if (record.level == lang::log::LEVEL_ERROR && record.file != nullptr &&
            std::strncmp(record.file, kFrameworkSources, std::strlen(kFrameworkSources)) == 0)
            ConsolePrintf("%s\n", record.message.c_str());
    }

private:
    static constexpr const char* kFrameworkSources = "Basalt/source/";
};
} // namespace

int RunPlayerMain(int argc, char** argv, void (*registerMoreAssemblies)())
{
    if (IsHelpRequested(argc, argv))
    {
        ConsolePrintf("%s", PlayerHelpText().c_str());
        return 0;
    }
    SetupArgv(argc, argv);
    AppOptions options;
    std::string error;
    std::vector<std::string> notices;
    if (!ReadPlayerOptions(options, error, &notices))
    {
        ConsolePrintf("%s\n%s", error.c_str(), PlayerHelpText().c_str());
        return 1;
    }
    // Without batch mode the game is played in its window.
    if (!IsBatchmode() && !UIKit::IsDisplayAvailable())
    {
        ConsolePrintf("zozez: no display to open the game's window on (DISPLAY and WAYLAND_DISPLAY are unset). Start "
                      "it in a desktop session, or play it headless: zozez -batchmode -automated\n");
        return 1;
    }
    if (!PrepareOutputFolders(options, error))
    {
        ConsolePrintf("%s\n", error.c_str());
        return 1;
    }
    for (const std::string& notice : notices)
        ConsolePrintf("%s\n", notice.c_str());
    for (const std::string& word : FindStrayArguments(argc, argv))
        ConsolePrintf("The argument %s belongs to no option and is ignored (zozez --help lists the options)\n",
                      word.c_str());
    // Nothing ends such a run but a signal or the game itself.
    if (IsBatchmode() && !IsAutomated() && !BuildsRequested() && options.frameCount < 0)
        ConsolePrintf("Batch mode without -frames or -automated: the player runs until it is stopped\n");
    ApplySaveFolder(options.saveFolder);
    if (!PrepareSaveFolders(options, error) || !LockSaveFolder(error))
    {
        ConsolePrintf("%s\n", error.c_str());
        return 1;
    }
    RemoveLeftTemporaries();
    AudioManager::SetWavOutputPath(options.audioWavFile);
    if (IsBatchmode())
        LevelDataBuilder::SetBuildFailureHandler(&EndBatchRunOnBrokenLevel);
    SetPlayerScreenshots(options.screenshotFolder, options.screenshotFrames);
    SetGfxDeviceThreadedRequested(options.threadedRendering);
    if (!options.urlRecordFile.empty())
        UIKit::InstallURLOpener(std::make_shared<UIKit::URLFileRecorder>(options.urlRecordFile));
    // Controllers are real where a window can open; batch runs have none.
    if (!IsBatchmode() && UIKit::IsDisplayAvailable())
        GameController::SetControllerFrameworkFactory(&GameController::CreateSdlControllerFramework);
    // Kept for the process: the framework may log until exit.
    static FrameworkErrorLog* frameworkErrors = new FrameworkErrorLog;
    (void)frameworkErrors;
    PrepareProcessEnvironment();
    PreInitializeEngine(argc, argv);
    GetPlayerPlatformCallbacks().registerAllClasses = &RegisterAllClasses;
    InstallPlayerScripting(registerMoreAssemblies);
    InstallPlayerGraphics();
    AudioManager::SetOutputDeviceAllowed(!IsBatchmode());
    RegisterScriptModules();
    ConsolePrintf("-> registered mono modules %p\n", static_cast<const void*>(&kModuleMarker));
    DisableGyroscopeFeature();
    std::signal(SIGPIPE, SIG_IGN);

    UIKit::HostOptions host;
    host.kind = IsBatchmode() ? UIKit::HostKind::kHeadless : UIKit::HostKind::kWindowed;
    // There is no device to turn: a tall window stays tall.
    host.keepWindowShape = true;
    if (options.screenWidth > 0 && options.screenHeight > 0)
    {
        host.screenWidth = float(options.screenWidth);
        host.screenHeight = float(options.screenHeight);
    }
    if (!IsBatchmode())
    {
        WindowSettings::ApplyRemembered(host, options.screenWidth > 0);
        host.fullscreen = host.fullscreen || options.fullscreen;
        options.fullscreen = host.fullscreen;
    }
    ZozezAppController controller(options);
    const int status = UIKit::Application::Main(argc, argv, controller, host);
    // A screenshot whose writing failed after the run had ended still fails it.
    return status == 0 && PlayerScreenshotsFailed() ? 1 : status;
}
