#pragma once
// AnalyticsLogger: the game's analytics client. Each event is one JSON line appended to the
// log file ("analytics.jsonl" in the persistent data folder unless logPath says otherwise):
// {"event": name, "timed": flag, "parameters": {standing parameters, then the event's own,
// which win on equal keys}}. While the settings' analytics switch is off (or there are no
// settings) nothing is written and no file is made. A file that cannot be opened loses the
// event with one error line. Main thread.

#include "game/core/Singleton.h"
#include "platform/runtime/Dictionary.h"

class AnalyticsLogger : public Singleton<AnalyticsLogger>
{
    ZZ_CLASS(AnalyticsLogger, Singleton<AnalyticsLogger>);

public:
    using ParameterMap = System::Collections::Generic::Dictionary<System::String*, System::String*>;
    static constexpr const char* kLogFileName = "analytics.jsonl";

    // Null: the persistent data folder's kLogFileName.
    ZZ_FIELD(System::String*, logPath);
    ZZ_FIELD_FLAGS(ParameterMap*, parameters, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    // The standing parameters added to every event; callers may change them.
    ParameterMap* get_Parameters() { return parameters; }
    ZZ_METHOD(get_Parameters);
    // values may be null; timed marks an event that measures a duration.
    void LogEvent(System::String* name, ParameterMap* values, bool timed);
    ZZ_METHOD_SIG(LogEvent, void(System::String*, ParameterMap*, bool));
    void LogEvent(System::String* name, ParameterMap* values) { LogEvent(name, values, false); }
    ZZ_METHOD_SIG(LogEvent, void(System::String*, ParameterMap*));
    void LogSimpleEvent(System::String* name) { LogEvent(name, nullptr, false); }
    ZZ_METHOD(LogSimpleEvent);
    // Where the events go now.
    System::String* GetLogPath();
    ZZ_METHOD(GetLogPath);
};
