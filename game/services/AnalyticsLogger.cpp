/*
 * Turns each event into one JSON line and appends it to the log file. LogEvent first checks the
 * settings, then merges the standing and event parameters into a fresh map, writes that map as
 * text and opens the file only once the whole line is ready. The file is opened and closed for
 * each event, so no handle is kept between calls.
 */
#include "game/services/AnalyticsLogger.h"

#include "game/savedata/SaveFile.h"
#include "game/services/GameSettings.h"
#include "managed/engine/Application.h"
#include "managed/engine/Debug.h"
#include "platform/runtime/Strings.h"

#include <cstdio>
#include <string>

namespace
{
void AnalyticsQuote(std::string& out, const System::String* text)
{
    out += '"';
    for (const char c : Managed::ToUtf8(text))
    {
        // Where char is signed, bytes above 0x7F would be negative and pass the test below for
        // control bytes; the unsigned value prevents that.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += c;
        }
        else if (byte < 0x20)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        }
        else
        {
            out += c;
        }
    }
    out += '"';
}
} // namespace

void AnalyticsLogger::Ctor()
{
    Singleton<AnalyticsLogger>::Ctor();
    parameters = ParameterMap::New();
}

System::String* AnalyticsLogger::GetLogPath()
{
    // An empty path counts as unset, like null. The path is worked out on each call, so a changed
    // logPath applies from the next event.
    if (logPath != nullptr && Managed::GetStringLength(logPath) > 0)
        return logPath;
    return SaveFile::InFolder(ZozezEngine::Application::get_persistentDataPath(), kLogFileName);
}

void AnalyticsLogger::LogEvent(System::String* name, ParameterMap* values, bool timed)
{
    GameSettings* settings = GameSettings::get_Instance();
    if (!ZozezEngine::IsAlive(settings) || !settings->get_AnalyticsEnabled())
        return;
    // Standing parameters first; the event's own replace them on equal keys.
    ParameterMap* merged = ParameterMap::New();
    auto copy = [merged](System::String* key, System::String* value)
    {
        if (key != nullptr)
            merged->set_Item(key, value);
    };
    // The order decides who wins: with a standing "level" of "1" and an event "level" of "2", the
    // second pass overwrites the first and the line carries "2". The standing map itself is not
    // changed.
    if (parameters != nullptr)
        parameters->ForEach(copy);
    if (values != nullptr)
        values->ForEach(copy);

    std::string line = "{\"event\":";
    AnalyticsQuote(line, name != nullptr ? name : Managed::EmptyString());
    line += timed ? ",\"timed\":true" : ",\"timed\":false";
    line += ",\"parameters\":{";
    bool first = true;
    merged->ForEach(
        [&](System::String* key, System::String* value)
        {
            line += first ? "" : ",";
            first = false;
            AnalyticsQuote(line, key);
            line += ':';
            // A null value is written as the bare JSON word, which keeps it distinct from an empty
            // string.
            if (value == nullptr)
                line += "null";
            else
                AnalyticsQuote(line, value);
        });
    line += "}}\n";

    const std::string path = Managed::ToUtf8(GetLogPath());
    // Append mode creates a missing file and keeps earlier lines; binary mode keeps the line feed
    // as a single byte on every platform.
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr)
    {
        ZozezEngine::Debug::LogError(Managed::NewString(("AnalyticsLogger: cannot write " + path).c_str()));
        return;
    }
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
}
