/*
 * Start raises a saved run counter and asks the flow for a level, testing for the progress file
 * before and after that request. Update then logs changes of state or scene until the level state
 * is reached, looks for the file's backup copy and quits. The object is kept across loads because
 * that second half runs after the scene has changed.
 */
#include "game/Startup/ProgressCheck.h"

#include "game/Startup/GameLog.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/flow/ProgressKeys.h"
#include "game/savedata/SettingsStore.h"
#include "managed/engine/Application.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Strings.h"

#include <sstream>
#include <string>

namespace
{
constexpr const char* kProgressCheckPrefix = "ProgressCheck: ";

std::string CheckedProgressFile()
{
    return Managed::ToUtf8(SettingsStore::GetDataFilePath(ProgressKeys::kFileName));
}

bool CheckedFileExists(const std::string& path)
{
    return System::IO::File::Exists(Managed::NewString(path.c_str()));
}

std::string ProgressTruth(bool value)
{
    return value ? "True" : "False";
}
} // namespace

void ProgressCheck::Start()
{
    DontDestroyOnLoad(get_gameObject());
    m_LoggedState = -1;
    System::String* runsKey = Managed::NewString(kRunsKey);
    // The default 0 makes a first run log "run 1 previous 0"; a stored 3 gives "run 4 previous 3".
    const int32_t previous = GameProgress::GetInt(runsKey, 0, ProgressTarget::Local, nullptr);
    GameProgress::SetInt(runsKey, previous + 1, ProgressTarget::Local);
    GameLog(kProgressCheckPrefix + std::string("run ") + std::to_string(previous + 1) + " previous " +
            std::to_string(previous) + " version " +
            std::to_string(GameProgress::get_Store()->GetInt(Managed::NewString(ProgressKeys::kDataVersion), 0)));

    LevelSet* group = LevelSet::New(Managed::NewString("CheckGroup"));
    std::istringstream names(m_Levels != nullptr ? Managed::ToUtf8(m_Levels) : std::string());
    // Names are split at white space, so a level name cannot hold a space. At least one is needed,
    // as level 0 is loaded below.
    for (std::string name; names >> name;)
        group->levels->Add(LevelEntry::New(Managed::NewString(name.c_str())));
    GameFlow* flow = GameFlow::get_Instance();
    flow->SelectGroup(group);
    // Sampled after the counter is set but before the load, so False then True means the file
    // appeared during LoadLevel. A file left by an earlier run gives True before the load as well.
    const bool savedBefore = CheckedFileExists(CheckedProgressFile());
    flow->LoadLevel(0);
    GameLog(kProgressCheckPrefix + std::string("saved before ") + ProgressTruth(savedBefore) + " after " +
            ProgressTruth(CheckedFileExists(CheckedProgressFile())));
}

void ProgressCheck::Update()
{
    GameFlow* flow = GameFlow::get_Instance();
    const int32_t state = flow->get_GameState();
    System::String* scene = ZozezEngine::Application::get_loadedLevelName();
    if (state != m_LoggedState || !Managed::StringEquals(scene, m_LoggedScene))
    {
        m_LoggedState = state;
        m_LoggedScene = scene;
        GameLog(kProgressCheckPrefix + std::string("state ") + std::to_string(state) + " in " + Managed::ToUtf8(scene) +
                " level " + Managed::ToUtf8(flow->get_CurrentLevelName()));
    }
    if (state == GameFlow::kStateLevel && !m_CheckedCopy)
    {
        // Update may run again after Quit is requested; the flag keeps the check to one.
        m_CheckedCopy = true;
        GameLog(kProgressCheckPrefix + std::string("copy ") +
                ProgressTruth(CheckedFileExists(CheckedProgressFile() + XmlDataStore::kCopySuffix)));
        // The level load takes as many frames as it takes: the run ends here.
        ZozezEngine::Application::Quit();
    }
}

void ProgressCheck::OnLevelWasLoaded(int32_t level)
{
    // Logs the state at the moment of the message, which may come before or after Update notices
    // the change.
    GameLog(kProgressCheckPrefix + std::string("loaded level ") + std::to_string(level) + " " +
            Managed::ToUtf8(ZozezEngine::Application::get_loadedLevelName()) + " in state " +
            std::to_string(GameFlow::get_Instance()->get_GameState()));
}
