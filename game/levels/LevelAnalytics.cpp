/*
 * Builds maps of text parameters and hands them to the analytics logger. The two report methods
 * fill a map, add the game state and level, and pass it to the resource event, which sends it and
 * then a counters event. The log methods can also be called directly with a caller's map, so each
 * one tests the settings switch again.
 */
#include "game/levels/LevelAnalytics.h"

#include "game/flow/FlowNames.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/services/GameSettings.h"
#include "game/services/Services.h"
#include "platform/runtime/Strings.h"

#include <cstdio>

namespace
{
System::String* Text(const char* value)
{
    return Managed::NewString(value);
}
void Log(const char* name, LevelAnalytics::Parameters* parameters)
{
    AnalyticsLogger* logger = AnalyticsLogger::get_Instance();
    // Without a live logger the event is dropped silently.
    if (ZozezEngine::IsAlive(logger))
        logger->LogEvent(Text(name), parameters);
}
} // namespace

bool LevelAnalytics::Enabled()
{
    GameSettings* settings = GameSettings::get_Instance();
    return ZozezEngine::IsAlive(settings) && settings->get_AnalyticsEnabled();
}

System::String* LevelAnalytics::FormatNumber(int32_t value)
{
    char text[16];
    // The longest value, -2147483648, takes 11 characters and a terminator, so 16 bytes are
    // enough.
    std::snprintf(text, sizeof text, kNumberFormat, value);
    return Managed::NewString(text);
}

void LevelAnalytics::AddStateAndLevel(Parameters* parameters)
{
    // With no flow instantiated the state is reported as 0 and the level as kOutsideLevel.
    GameFlow* flow = GameFlow::get_IsInstantiated() ? GameFlow::get_Instance() : nullptr;
    const int32_t state = flow != nullptr ? flow->get_GameState() : 0;
    constexpr int32_t kNamed = static_cast<int32_t>(sizeof(FlowNames::kStateNames) / sizeof(FlowNames::kStateNames[0]));
    // A state outside the name table is sent as its number, so -1 becomes the text "-1".
    parameters->Add(Text(kGameStateKey),
                    state >= 0 && state < kNamed ? Text(FlowNames::kStateNames[state]) : FormatNumber(state));
    // The scene key counts as a level only in the level state; other states send the fixed text.
    parameters->Add(Text(kLevelKey), flow != nullptr && state == GameFlow::kStateLevel ? flow->GetCurrentSceneKey()
                                                                                       : Text(kOutsideLevel));
}

void LevelAnalytics::ReportCurrencyChange(System::String* text, int32_t amount)
{
    // Tested before the map is built, so a disabled switch costs no allocation here.
    if (!Enabled())
        return;
    Parameters* parameters = Parameters::New(10);
    parameters->Add(Text(kLabel1Key), Text(kCurrencyLabel));
    parameters->Add(Text(kLabel2Key), Text(kEarnedLabel));
    parameters->Add(Text(kAmountKey), FormatNumber(amount));
    parameters->Add(Text(kTextKey), text);
    AddStateAndLevel(parameters);
    Cooldown* boost = Cooldown::get_Instance();
    // A missing boost object reports the same as an inactive one.
    parameters->Add(Text(kBoostKey), Text(ZozezEngine::IsAlive(boost) && boost->get_IsActive() ? kBoostOn : kBoostOff));
    LogResourceEvent(parameters);
}

void LevelAnalytics::ReportResourceChange(System::String* first, System::String* second, int32_t amount)
{
    if (!Enabled())
        return;
    Parameters* parameters = Parameters::New(10);
    parameters->Add(Text(kLabel1Key), first);
    parameters->Add(Text(kLabel2Key), Text(kItemLabel));
    parameters->Add(Text(kAmountKey), FormatNumber(amount));
    parameters->Add(Text(kTextKey), second);
    AddStateAndLevel(parameters);
    LogResourceEvent(parameters);
}

void LevelAnalytics::LogResourceEvent(Parameters* parameters)
{
    if (!Enabled())
        return;
    // The counters go out after the event they accompany.
    Log(kResourceEvent, parameters);
    LogCounters();
}

void LevelAnalytics::LogProgressEvent(Parameters* parameters)
{
    if (!Enabled())
        return;
    Log(kProgressEvent, parameters);
    LogCounters();
}

void LevelAnalytics::LogPurchase(Parameters* parameters)
{
    if (!Enabled())
        return;
    Log(kPurchaseEvent, parameters);
}

void LevelAnalytics::LogCounters()
{
    if (!Enabled())
        return;
    // The order must match kCounterKeys, because the loop below pairs them by index: entry 1 is
    // item E, entry 2 item C. A new counter needs a change to both arrays and to the bound 7.
    const int32_t values[7] = {GameProgress::GetCurrency(),      GameProgress::GetTrackedCountE(),
                               GameProgress::GetTrackedCountC(), GameProgress::GetTrackedCountD(),
                               GameProgress::GetTrackedCountB(), GameProgress::GetTrackedCountA(),
                               GameProgress::GetItemTotal()};
    Parameters* parameters = Parameters::New(10);
    for (int i = 0; i < 7; ++i)
        parameters->Add(Text(kCounterKeys[i]), FormatNumber(values[i]));
    Log(kCountersEvent, parameters);
}
