#pragma once
// Diagnostics and analytics events go to registered listeners only; with none registered
// both calls do nothing. Logging is safe from any thread; listeners are registered and
// removed at start-up and shut-down, and receive records on the logging thread.

#include <cstdint>
#include <map>
#include <string>

namespace lang
{
namespace log
{
enum Level : int32_t
{
    LEVEL_AUDIT = 0,
    LEVEL_ERROR = 1,
    LEVEL_WARNING = 2,
    LEVEL_INFO = 3,
    LEVEL_DEBUG = 4,
    LEVEL_VERBOSE = 5,
};

struct Record
{
    int64_t time = 0; // milliseconds since 1970
    const char* file = nullptr;
    const char* function = nullptr;
    int32_t line = 0;
    int32_t level = 0;
    std::string message;
    std::string tag;
};

class Listener
{
public:
    virtual void onLog(const Record& record) = 0;
    Listener();
    virtual ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
};

void log(const std::string& tag, const char* file, const char* function, int line, int level, const char* format,
         ...) __attribute__((format(printf, 6, 7)));
void addListener(Listener* listener);
void removeListener(Listener* listener);
const char* getLevelName(int level);
} // namespace log

namespace analytics
{
struct Record
{
    int64_t time = 0;
    std::string name;
    std::map<std::string, std::string> parameters;
};
using Event = Record;

class Listener
{
public:
    // Receives one event, on the logging thread.
    virtual void onEvent(const Event& event) = 0;
    // Replaces the listener's default event; a listener without defaults ignores it.
    virtual void setDefaults(const Event& defaults) { (void)defaults; }
    virtual ~Listener() = default;
};

void log(const std::string& name, const std::map<std::string, std::string>& parameters);
void addListener(Listener* listener);
void removeListener(Listener* listener);
} // namespace analytics
} // namespace lang
