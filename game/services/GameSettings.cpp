/*
 * Gives read access to one settings record through two kinds of helper that differ in how they
 * treat a missing record. Flag and TextIs answer false without one, while Field raises a
 * null-reference error. Awake makes sure a record exists, so the difference matters only to
 * callers that ask earlier or after the record has been cleared.
 */
#include "game/services/GameSettings.h"

#include "platform/runtime/Strings.h"

namespace
{
// The member pointer selects which bool to read, so one null check serves several getters.
bool Flag(GameSettingsRecord* record, bool GameSettingsRecord::*flag)
{
    return record != nullptr && record->*flag;
}

// The record's field; a null-reference error without a record.
template <typename T>
T Field(GameSettingsRecord* record, T GameSettingsRecord::*field)
{
    if (record == nullptr)
        Managed::RaiseNullReference();
    return record->*field;
}

// Compares the UTF-8 bytes exactly, so case and spaces count. A missing record or a null text is
// simply no match, even though the plain text getters raise without a record.
bool TextIs(GameSettingsRecord* record, System::String* GameSettingsRecord::*text, const char* fixed)
{
    return record != nullptr && record->*text != nullptr && Managed::ToUtf8(record->*text) == fixed;
}
} // namespace

void GameSettings::Awake()
{
    Singleton<GameSettings>::Awake();
    // A record that is already assigned is kept; only a missing one is replaced by a new one.
    if (settings == nullptr)
        settings = Managed::New<GameSettingsRecord>();
}

bool GameSettings::get_FlagA()
{
    return Flag(settings, &GameSettingsRecord::flagA);
}
// Unlike get_FlagA, this raises without a record. Moving a getter from one helper to the other
// changes what early callers see.
bool GameSettings::get_FlagB()
{
    return Field(settings, &GameSettingsRecord::flagB);
}
bool GameSettings::get_FlagC()
{
    return Field(settings, &GameSettingsRecord::flagC);
}
bool GameSettings::get_FlagD()
{
    return Flag(settings, &GameSettingsRecord::flagD);
}
bool GameSettings::get_FlagE()
{
    return Field(settings, &GameSettingsRecord::flagE);
}
bool GameSettings::get_FlagF()
{
    return Flag(settings, &GameSettingsRecord::flagF);
}
bool GameSettings::get_FlagG()
{
    return Flag(settings, &GameSettingsRecord::flagG);
}
bool GameSettings::get_FlagH()
{
    return Flag(settings, &GameSettingsRecord::flagH);
}
bool GameSettings::get_FlagI()
{
    return Flag(settings, &GameSettingsRecord::flagI);
}
// AnalyticsLogger::LogEvent asks this for each event after checking only that the settings object
// is alive, so a null record raises there too.
bool GameSettings::get_AnalyticsEnabled()
{
    return Field(settings, &GameSettingsRecord::analyticsEnabled);
}
// Field checks the record, not the text: a null option comes back as null, and the caller has to
// handle it.
System::String* GameSettings::get_TextOptionA()
{
    return Field(settings, &GameSettingsRecord::textOptionA);
}
System::String* GameSettings::get_TextOptionB()
{
    return Field(settings, &GameSettingsRecord::textOptionB);
}
System::String* GameSettings::get_TextOptionC()
{
    return Field(settings, &GameSettingsRecord::textOptionC);
}
System::String* GameSettings::get_TextOptionD()
{
    return Field(settings, &GameSettingsRecord::textOptionD);
}

bool GameSettings::IsTextOptionA()
{
    return TextIs(settings, &GameSettingsRecord::textOptionA, kTextOptionAValue);
}

bool GameSettings::IsTextOptionC()
{
    return TextIs(settings, &GameSettingsRecord::textOptionC, kTextOptionCValue);
}
