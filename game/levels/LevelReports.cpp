// The level's analytics reports and its use of the gameplay recorder.

#include "game/levels/LevelManager.h"

#include "game/core/LevelCodes.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/hud/PlatformInfo.h"
#include "game/levels/LevelAnalytics.h"
#include "game/levels/LevelFlowNames.h"
#include "game/levels/LevelGlue.h"
#include "game/levels/LevelItems.h"
#include "game/services/AchievementManager.h"
#include "game/services/AnalyticsLogger.h"
#include "game/services/GameSettings.h"
#include "game/services/GameplayRecorder.h"
#include "game/services/Services.h"
#include "managed/engine/Application.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Strings.h"

#include <cstdio>
#include <string>

namespace
{
using Parameters = AnalyticsLogger::ParameterMap;
// Shared by the progress reads and writes below, so a value such as the first-play mark is read
// from the same target it was written to.
constexpr int32_t kLocalTarget = ProgressTarget::Local;

System::String* Str(const std::string& text)
{
    return Managed::NewString(text.c_str());
}

// The instantiation test comes first, so the settings instance is only asked for once it exists.
bool AnalyticsOn()
{
    return GameSettings::get_IsInstantiated() && GameSettings::get_Instance()->get_AnalyticsEnabled();
}

// A new parameter set holding the level, or null while analytics are off.
Parameters* Begin(System::String* level)
{
    // Null means "analytics off" to the callers. Send ignores it, so Begin's result can go
    // straight into Send, but a caller that adds entries with Put must return on null first.
    if (!AnalyticsOn())
        return nullptr;
    Parameters* parameters = Parameters::New();
    parameters->set_Item(Str(LevelFlowNames::kLevelKey), level);
    return parameters;
}

// A null value is stored as empty text, so callers may pass optional results unchecked. The
// parameter set itself must not be null.
void Put(Parameters* parameters, const char* key, System::String* value)
{
    parameters->set_Item(Str(key), value != nullptr ? value : Str(""));
}

// The logger is required while analytics are on: without it the report fails with the null
// reference.
AnalyticsLogger* Logger()
{
    AnalyticsLogger* logger = AnalyticsLogger::get_Instance();
    if (!ZozezEngine::IsAlive(logger))
        Managed::RaiseNullReference("LevelManager: no analytics logger");
    return logger;
}

void Send(const char* eventName, Parameters* parameters)
{
    // The logger is only looked up for a real parameter set, so a missing logger does not raise
    // while analytics are off.
    if (parameters != nullptr)
        Logger()->LogEvent(Str(eventName), parameters);
}

// "%g" keeps six significant digits and drops trailing zeros: 12.5 gives "12.5", 83.456789 gives
// "83.4568" and 1234567 gives "1.23457e+06".
System::String* FloatText(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return Str(text);
}

// The logger's standing value of the key, or the fallback.
System::String* Standing(const char* key, const char* fallback)
{
    // Stays null when there is no logger or the key is absent, and both cases end in the fallback.
    // An empty stored text counts as a value and is returned.
    System::String* value = nullptr;
    if (AnalyticsLogger::get_IsInstantiated())
        AnalyticsLogger::get_Instance()->get_Parameters()->TryGetValue(Str(key), value);
    return value != nullptr ? value : Str(fallback);
}
} // namespace

// Callers that pass this as an argument to Begin run it before the analytics test, so for them a
// missing game flow raises even while analytics are off.
System::String* LevelManager::ReportLevel()
{
    // The game flow is required: its scene key is the level of every report.
    GameFlow* flow = GameFlow::get_Instance();
    if (!ZozezEngine::IsAlive(flow))
        Managed::RaiseNullReference("LevelManager: no game flow");
    return flow->GetCurrentSceneKey();
}

// With three challenges, done and first set and second clear, the label is kChallengeLabelDone
// followed by kChallengeSuffix1. With a count of 1, or in custom mode, the flags are ignored.
System::String* LevelManager::ChallengeLabel(bool custom, int32_t challengeCount, bool done, bool first, bool second)
{
    if (custom || challengeCount < 2)
        return Str(LevelFlowNames::kChallengeLabelNone);
    std::string label = done ? LevelFlowNames::kChallengeLabelDone : LevelFlowNames::kChallengeLabelOpen;
    if (first)
        label += LevelFlowNames::kChallengeSuffix1;
    if (second)
        label += LevelFlowNames::kChallengeSuffix2;
    return Str(label);
}

System::String* LevelManager::GetChallengeLabel()
{
    System::String* name = LevelName();
    const int32_t count = get_ChallengeCount();
    // Both indices are evaluated before ChallengeLabel can return early, so the bound test is what
    // protects challengeNumbers: with a count of 1, achieved(1) is false without reading the list.
    auto achieved = [&](int32_t index)
    { return index < count && GameProgress::HasIndexedEntry(name, challengeNumbers->Get(index)); };
    return ChallengeLabel(customMode, count, GameProgress::IsNameMarkedB(name), achieved(0), achieved(1));
}

void LevelManager::ReportLevelStart()
{
    Parameters* parameters = Begin(ReportLevel());
    // Returning here skips the progress lookups while analytics are off. It also means the
    // settings instance used below is known to exist, since Begin has tested it.
    if (parameters == nullptr)
        return;
    Put(parameters, LevelFlowNames::kChallengeKey, GetChallengeLabel());
    const bool variant = GameSettings::get_Instance()->get_FlagB();
    Put(parameters, LevelFlowNames::kVariantKey,
        Str(variant ? LevelFlowNames::kVariantOn : LevelFlowNames::kVariantOff));
    Put(parameters, LevelFlowNames::kLevelValuesKey, LevelAnalytics::FormatNumber(GameProgress::SumLevelValues()));
    Send(LevelFlowNames::kLevelStartEvent, parameters);
}

// Sends one event per run, preceded by the first-play event when the stored mark is still 0. The
// mark is not touched while analytics are off, so the first run reported after they come on counts
// as the first play.
void LevelManager::ReportRunStart()
{
    if (!AnalyticsOn())
        return;
    System::String* level = ReportLevel();
    System::String* firstKey = LevelKey(LevelFlowNames::kFirstPlayPrefix, "");
    if (GameProgress::GetInt(firstKey, 0, kLocalTarget, nullptr) == 0)
    {
        // Sent before the mark is stored: if the missing logger raises, the mark stays 0 and a
        // later run reports the first play again.
        Send(LevelFlowNames::kFirstPlayEvent, Begin(level));
        GameProgress::SetInt(firstKey, 1, kLocalTarget);
    }
    Parameters* parameters = Begin(level);
    const bool hasProto = ZozezEngine::IsAlive(contraptionProto);
    Put(parameters, LevelFlowNames::kPartCountKey,
        LevelAnalytics::FormatNumber(hasProto ? contraptionProto->get_Parts()->Count() : 0));
    // Sums the used counts of the build interface: entries with 2 and 3 used and a null one
    // between them give 5. It is reported separately from the contraption's own part count.
    int32_t placed = 0;
    if (ZozezEngine::IsAlive(buildUi))
        for (PartEntry* entry : *buildUi->get_Entries())
            if (entry != nullptr)
                placed += entry->used;
    Put(parameters, LevelFlowNames::kInterfaceCountKey, LevelAnalytics::FormatNumber(placed));
    Put(parameters, LevelFlowNames::kSummaryKey, hasProto ? contraptionProto->ComputeFingerprint() : nullptr);
    Send(LevelFlowNames::kRunStartEvent, parameters);
}

void LevelManager::ReportWithRunTime(System::String* eventName, System::String* level)
{
    Parameters* parameters = Begin(level);
    if (parameters == nullptr)
        return;
    Put(parameters, LevelFlowNames::kRunTimeKey, FloatText(runTime));
    // Send takes plain characters and makes a new managed string from them. The temporary UTF-8
    // text lives until the end of this statement, so the pointer stays valid during the call.
    Send(Managed::ToUtf8(eventName).c_str(), parameters);
}

void LevelManager::ReportLevelEvent(System::String* eventName, System::String* level)
{
    Send(Managed::ToUtf8(eventName).c_str(), Begin(level));
}

// Unlike ReportLevel, this accepts a missing game flow or a null scene key and reports an empty
// level instead of raising.
void LevelManager::LogLevelEvent(System::String* eventName)
{
    GameFlow* flow = GameFlow::get_Instance();
    System::String* key = ZozezEngine::IsAlive(flow) ? flow->GetCurrentSceneKey() : nullptr;
    ReportLevelEvent(eventName, key != nullptr ? key : Str(""));
}

void LevelManager::ReportLevelEventPair(System::String* eventName, System::String* level, System::String* key,
                                        System::String* value)
{
    Parameters* parameters = Begin(level);
    if (parameters == nullptr)
        return;
    Put(parameters, Managed::ToUtf8(key).c_str(), value);
    Send(Managed::ToUtf8(eventName).c_str(), parameters);
}

void LevelManager::ReportClear()
{
    Parameters* parameters = Begin(ReportLevel());
    if (parameters == nullptr)
        return;
    Put(parameters, LevelFlowNames::kPartCountKey,
        LevelAnalytics::FormatNumber(ZozezEngine::IsAlive(contraptionProto) ? contraptionProto->get_Parts()->Count()
                                                                            : 0));
    Send(LevelFlowNames::kClearEvent, parameters);
}

void LevelManager::ReportPause()
{
    ReportWithRunTime(Str(LevelFlowNames::kPauseEvent), ReportLevel());
}

namespace
{
// Takes the challenge label from the logger's standing parameters instead of working it out with
// GetChallengeLabel. Being outside the class, it is handed the level and the run time by its three
// callers.
void SendResultsEvent(const char* eventName, System::String* level, float runTime)
{
    Parameters* parameters = Begin(level);
    if (parameters == nullptr)
        return;
    Put(parameters, LevelFlowNames::kChallengeKey, Standing(LevelFlowNames::kChallengeKey, ""));
    Put(parameters, LevelFlowNames::kStandingSegmentKey,
        Standing(LevelFlowNames::kStandingSegmentKey, LevelFlowNames::kStandingDefault));
    Put(parameters, LevelFlowNames::kRunTimeKey, FloatText(runTime));
    Send(eventName, parameters);
}
} // namespace

void LevelManager::ReportNextLevel()
{
    SendResultsEvent(LevelFlowNames::kNextLevelEvent, ReportLevel(), runTime);
}

void LevelManager::ReportReloadFromResults()
{
    SendResultsEvent(LevelFlowNames::kReloadFromResultsEvent, ReportLevel(), runTime);
}

void LevelManager::ReportLeaveResults()
{
    SendResultsEvent(LevelFlowNames::kLeaveResultsEvent, ReportLevel(), runTime);
}

void LevelManager::ReportItemUse(int32_t item)
{
    // The item indexes kItemUseEvents further down, so an out-of-range value is dropped before
    // anything is built.
    if (item < 0 || item >= LevelItems::kItemCount)
        return;
    Parameters* parameters = Begin(ReportLevel());
    if (parameters == nullptr)
        return;
    Put(parameters, LevelFlowNames::kChallengeKey, GetChallengeLabel());
    Put(parameters, LevelFlowNames::kRemainingKey, LevelAnalytics::FormatNumber(LevelItems::GetCount(item)));
    Send(LevelFlowNames::kItemUseEvents[item], parameters);
    // Finds the offers that map to this item and reports a screen for each match; a match at offer
    // 2 sends code kFirstOfferCode + 2. kOfferItems therefore needs at least kItemCount entries.
    for (int32_t offer = 0; offer < LevelItems::kItemCount; ++offer)
        if (LevelFlowNames::kOfferItems[offer] == item)
            ReportItemScreen(LevelFlowNames::kFirstOfferCode + offer);
}

void LevelManager::ReportItemScreen(int32_t code)
{
    if (!EventManager::get_IsInstantiated())
        return;
    // Tested directly because Begin would put the level in first, while this report adds it last.
    if (!AnalyticsOn())
        return;
    // The screen's entries first, the level last.
    Parameters* parameters = Parameters::New();
    Put(parameters, LevelFlowNames::kItemScreenKey, EventManager::GetOfferText(code));
    for (const auto& pair : LevelFlowNames::kItemScreenPairs)
        Put(parameters, pair[0], Str(pair[1]));
    // The level comes from the current level manager, not from this object; without a live one the
    // entry is empty text.
    LevelManager* level = GameBehaviour::get_LevelManager();
    Put(parameters, LevelFlowNames::kLevelKey, ZozezEngine::IsAlive(level) ? level->ReportLevel() : Str(""));
    LevelAnalytics::LogProgressEvent(parameters);
}

void LevelManager::ReportMilestones()
{
    // milestoneReached is an optional hook, so it is tested before the loop calls it; with none
    // installed no milestone is reported.
    if (!AnalyticsOn() || !GetLevelGlue().milestoneReached)
        return;
    for (int32_t i = 0; i < 3; ++i)
    {
        // The same text is both the event name and the progress flag that keeps the milestone from
        // being sent twice, so changing it makes a reached milestone report again.
        System::String* flag = Str(LevelFlowNames::kMilestones[i]);
        if (GameProgress::GetNamedFlag(flag) || !GetLevelGlue().milestoneReached(i))
            continue;
        // Logged before the flag is set, so a raise from the missing logger leaves the milestone
        // open for the next call.
        Logger()->LogSimpleEvent(flag);
        GameProgress::SetNamedFlag(flag, true);
    }
}

void LevelManager::ReportPlayAchievement()
{
    if (!AchievementManager::get_IsInstantiated())
        return;
    // The method is found by its name as text, so renaming AcceptPlayThreshold must change this
    // string too. The delegate is created with a null target, without a LevelManager instance.
    const Managed::Method* accept = Managed::FindMethod(Managed::ClassOf<LevelManager>(), "AcceptPlayThreshold", 1, 0);
    auto* test =
        static_cast<ThresholdTest*>(Managed::CreateDelegate(Managed::ClassOf<ThresholdTest>(), nullptr, accept));
    AchievementManager::get_Instance()->ReportIfNew(Str(LevelFlowNames::kPlayAchievement), 100.0, test);
}

// ---- Recording ----

void LevelManager::SetRecordingMetadata()
{
    if (!GameplayRecorder::isSupported())
        return;
    GameplayRecorder::setMetadata(Str(LevelFlowNames::kMetaLevelKey), ReportLevel());
    GameplayRecorder::setMetadata(Str(LevelFlowNames::kMetaRunTimeKey), FloatText(runTime));
    const int32_t count =
        GameProgress::GetInt(LevelKey("", LevelFlowNames::kRecordingCountSuffix), 0, kLocalTarget, nullptr);
    GameplayRecorder::setMetadata(Str(LevelFlowNames::kMetaCountKey), LevelAnalytics::FormatNumber(count));
}

void LevelManager::StopRecordingForBuilding()
{
    // Accepts a paused recording as well as a running one, because PauseRecordingForLevel may have
    // paused it earlier. Clearing the flag then keeps ResumeRecordingForLevel from acting on the
    // stopped recording.
    if (!((GameplayRecorder::isSupported() && GameplayRecorder::isPaused()) || GameplayRecorder::isRecording()))
        return;
    recordingPausedByLevel = false;
    ReportRecordingMetadata();
    GameplayRecorder::stopRecording();
}

void LevelManager::PauseRecordingForLevel()
{
    if (!GameplayRecorder::isRecording())
        return;
    // Marks the pause as the level's own; ResumeRecordingForLevel leaves a recording alone if it
    // was paused without this mark.
    recordingPausedByLevel = true;
    ReportRecordingMetadata();
    GameplayRecorder::pauseRecording();
}

void LevelManager::ResumeRecordingForLevel()
{
    if (!GameplayRecorder::isPaused() || !recordingPausedByLevel)
        return;
    recordingPausedByLevel = false;
    GameplayRecorder::resumeRecording();
}

void LevelManager::StopRecordingForReload()
{
    if (!GameplayRecorder::isSupported() || !GameplayRecorder::isRecording())
        return;
    // The metadata is set while the recording is still running, before the stop.
    SetRecordingMetadata();
    GameplayRecorder::stopRecording();
}

void LevelManager::RestartRecordingForRun()
{
    if (!GameProgress::GetBool(Str(LevelFlowNames::kRecordingSettingKey), false, kLocalTarget, nullptr) ||
        !GameplayRecorder::isSupported())
        return;
    // A recording still running is ended first, without metadata, so each run starts a new one.
    if (GameplayRecorder::isRecording())
        GameplayRecorder::stopRecording();
    if (GameFlow::get_IsInstantiated())
        GameFlow::get_Instance()->set_HasRecording(true);
    GameplayRecorder::startRecording();
}

void LevelManager::OnApplicationPause(bool paused)
{
    HandleApplicationPause(paused, BuildVariant::get_Current());
}

// Going to the background only pauses the recording. On return the recording is not resumed here;
// a level in state 6 is moved to RunPaused, unless the optional hook says the pause is handled
// elsewhere.
void LevelManager::HandleApplicationPause(bool paused, int32_t variant)
{
    if (variant != kPauseVariant || ZozezEngine::Application::get_isEditor())
        return;
    if (paused)
    {
        if (GameplayRecorder::isSupported())
            PauseRecordingForLevel();
        return;
    }
    const bool handledElsewhere = GetLevelGlue().pauseHandledElsewhere && GetLevelGlue().pauseHandledElsewhere();
    if (gameState == 6 && !handledElsewhere)
        SetGameState(LevelState::RunPaused);
}
