#include "Basalt/source/lang/Log.h"

#include "Basalt/source/lang/Mutex.h"
#include "Basalt/source/lang/Thread.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <set>
#include <vector>

namespace lang
{
namespace
{
// Wall-clock minus monotonic milliseconds, so record times never jump with the wall clock.
int64_t wallClockOffset()
{
    return static_cast<int64_t>(std::time(nullptr)) * 1000 - static_cast<int64_t>(monotonicTimeMillis());
}

struct LogState
{
    std::set<log::Listener*> listeners;
    std::vector<char> buffer = std::vector<char>(512, '\0');
    Mutex mutex;
};

LogState* g_LogState = nullptr;
std::set<analytics::Listener*>* g_AnalyticsListeners = nullptr;

// Events are logged from any thread while listeners come and go on the owner's thread.
// Delivery holds the lock, so a listener being removed is never called afterwards.
std::recursive_mutex& analyticsMutex()
{
    static std::recursive_mutex* mutex = new std::recursive_mutex;
    return *mutex;
}
} // namespace

namespace log
{
Listener::Listener()
{
    addListener(this);
}

Listener::~Listener()
{
    removeListener(this);
}

void addListener(Listener* listener)
{
    if (g_LogState == nullptr)
        g_LogState = new LogState;
    g_LogState->listeners.insert(listener);
}

void removeListener(Listener* listener)
{
    if (g_LogState == nullptr)
        return;
    g_LogState->listeners.erase(listener);
    if (g_LogState->listeners.empty())
    {
        delete g_LogState;
        g_LogState = nullptr;
    }
}

const char* getLevelName(int level)
{
    static const char* const kNames[] = {"AUDIT", "ERROR", "WARNING", "INFO", "DEBUG", "VERBOSE"};
    if (level < 0 || level >= static_cast<int>(sizeof kNames / sizeof kNames[0]))
        return "UNKNOWN";
    return kNames[level];
}

void log(const std::string& tag, const char* file, const char* function, int line, int level, const char* format, ...)
{
    LogState* state = g_LogState;
    if (state == nullptr)
        return;
    static std::once_flag once;
    static int64_t offset = 0;
    std::call_once(once, [] { offset = wallClockOffset(); });

    Record record;
    record.time = static_cast<int64_t>(monotonicTimeMillis()) + offset;
    record.file = file;
    record.function = function;
    record.line = line;
    record.level = level;
    record.tag = tag;
    {
        Mutex::Lock lock(state->mutex);
        va_list arguments;
        va_start(arguments, format);
        int length = std::vsnprintf(state->buffer.data(), state->buffer.size(), format, arguments);
        va_end(arguments);
        if (length >= 0 && static_cast<size_t>(length) + 1 > state->buffer.size())
        {
            state->buffer.resize(static_cast<size_t>(length) + 1);
            va_start(arguments, format);
            length = std::vsnprintf(state->buffer.data(), state->buffer.size(), format, arguments);
            va_end(arguments);
        }
        if (length < 0)
            record.message = "encoding error";
        else
            record.message.assign(state->buffer.data(), static_cast<size_t>(length));
    }
    for (Listener* listener : state->listeners)
        listener->onLog(record);
}
} // namespace log

namespace analytics
{
void addListener(Listener* listener)
{
    std::lock_guard<std::recursive_mutex> lock(analyticsMutex());
    if (g_AnalyticsListeners == nullptr)
        g_AnalyticsListeners = new std::set<Listener*>;
    g_AnalyticsListeners->insert(listener);
}

void removeListener(Listener* listener)
{
    std::lock_guard<std::recursive_mutex> lock(analyticsMutex());
    if (g_AnalyticsListeners == nullptr)
        return;
    g_AnalyticsListeners->erase(listener);
    if (g_AnalyticsListeners->empty())
    {
        delete g_AnalyticsListeners;
        g_AnalyticsListeners = nullptr;
    }
}

void log(const std::string& name, const std::map<std::string, std::string>& parameters)
{
    std::lock_guard<std::recursive_mutex> lock(analyticsMutex());
    if (g_AnalyticsListeners == nullptr)
        return;
    static std::once_flag once;
    static int64_t offset = 0;
    std::call_once(once, [] { offset = wallClockOffset(); });
    Record record;
    record.time = static_cast<int64_t>(monotonicTimeMillis()) + offset;
    record.name = name;
    record.parameters = parameters;
    // A snapshot: a listener may add or remove listeners while it receives.
    const std::set<Listener*> listeners = *g_AnalyticsListeners;
    for (Listener* listener : listeners)
        if (g_AnalyticsListeners != nullptr && g_AnalyticsListeners->count(listener) != 0)
            listener->onEvent(record);
}
} // namespace analytics
} // namespace lang
