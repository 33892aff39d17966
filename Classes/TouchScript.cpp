/*
 * Turns a text script into a list of timed touch, key and wheel events and replays them through
 * the headless host. ParseTouchScript takes the text from memory and LoadTouchScript from a file;
 * both pass each line to ParseTouchLine, which appends at most one event, and sort the list by
 * frame once every line is good. InjectScriptedInput then looks up one frame's events with a
 * binary search, so it needs that sorted list. Parsing stops at the first bad line with a message
 * that gives its number.
 */
#include "Classes/TouchScript.h"

#include "foundation/Logging/LogAssert.h"
#include "Runtime/Player/KeyNames.h"
#include "platform/uikit/HeadlessHost.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The position in this table is the phase number that InjectScriptedInput casts to
// UIKit::TouchPhase, so the order must match that enum and kPhaseCount must match the length.
constexpr const char* kPhaseNames[] = {"began", "moved", "stationary", "ended", "cancelled"};
constexpr int32_t kPhaseCount = 5;

// Accepts a token only when all of it is a decimal number within low and high: "12a" fails because
// parsing stops at the "a". The value may be overwritten even when the result is false.
bool ReadInteger(const std::string& token, long long low, long long high, long long& value)
{
    // strtoll reads an empty string as 0 and stops at its end, which would pass the check below.
    if (token.empty())
        return false;
    // strtoll sets errno on overflow but does not clear it on success, so an older error would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(token.c_str(), &end, 10);
    return *end == '\0' && errno == 0 && value >= low && value <= high;
}

bool ReadCoordinate(const std::string& token, float& value)
{
    if (token.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtof(token.c_str(), &end);
    // strtof also accepts "nan" and "inf"; the finite check keeps them out of the positions.
    return *end == '\0' && errno == 0 && std::isfinite(value);
}

// Takes a name or its number: "moved" and "1" both give 1. The phase is left as it was when
// neither fits.
bool ReadPhase(const std::string& token, int32_t& phase)
{
    for (int32_t i = 0; i < kPhaseCount; ++i)
    {
        if (token == kPhaseNames[i])
        {
            phase = i;
            return true;
        }
    }
    long long number = 0;
    if (!ReadInteger(token, 0, kPhaseCount - 1, number))
        return false;
    phase = int32_t(number);
    return true;
}

// The engine key table's names are built once; the host keeps the pointers until it
// delivers the events, so they live for the process.
const char* StableKeyName(int32_t code)
{
    // Adding entries to a std::map does not move the existing ones, so pointers handed out earlier
    // stay valid as more names are cached. An empty name is cached as well and comes back as null.
    static std::map<int32_t, std::string> names;
    auto found = names.find(code);
    if (found == names.end())
        found = names.emplace(code, KeyToString(code)).first;
    return found->second.empty() ? nullptr : found->second.c_str();
}
} // namespace

namespace
{
// One line of a script (its number counted from 1); false with the error set for a bad one.
bool ParseTouchLine(std::string line, int lineNumber, std::vector<ScriptedInput>& events, std::string& error)
{
    const std::string where = "touch script line " + std::to_string(lineNumber) + ": ";
    // Measured before the comment is cut off, so a long comment counts towards the limit too.
    if (line.size() > kTouchScriptMaxLineBytes)
    {
        error = where + "longer than " + std::to_string(kTouchScriptMaxLineBytes) + " characters";
        return false;
    }
    const size_t hash = line.find('#');
    if (hash != std::string::npos)
        line.erase(hash);
    // Splitting on white space also drops the carriage return of a line that ends in CR LF.
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string word; words >> word;)
        tokens.push_back(word);
    // A blank line or one with only a comment is good and adds no event, but its number has been
    // counted.
    if (tokens.empty())
        return true;
    ScriptedInput event;
    long long number = 0;
    if (!ReadInteger(tokens[0], 0, INT64_MAX, number))
    {
        error = where + "the frame must be a number of 0 or more";
        return false;
    }
    event.frame = number;
    // The token count must match exactly: "10 touch 0 began 100 200" has six, and an extra word
    // sends the line to the format error below.
    if (tokens.size() == 6 && tokens[1] == "touch")
    {
        event.kind = ScriptedInput::Kind::kTouch;
        if (!ReadInteger(tokens[2], 0, INT32_MAX, number))
        {
            error = where + "the finger must be a number of 0 or more";
            return false;
        }
        event.finger = uint64_t(number);
        if (!ReadPhase(tokens[3], event.phase))
        {
            error = where + "the phase must be began, moved, stationary, ended or cancelled";
            return false;
        }
        if (!ReadCoordinate(tokens[4], event.x) || !ReadCoordinate(tokens[5], event.y))
        {
            error = where + "x and y must be numbers";
            return false;
        }
    }
    else if (tokens.size() == 4 && tokens[1] == "key")
    {
        event.kind = ScriptedInput::Kind::kKey;
        if (!ReadInteger(tokens[2], 1, kKeyCodeCount - 1, number))
        {
            error = where + "the key code must be between 1 and " + std::to_string(kKeyCodeCount - 1);
            return false;
        }
        event.keyCode = int32_t(number);
        if (tokens[3] != "down" && tokens[3] != "up")
        {
            error = where + "a key goes down or up";
            return false;
        }
        event.keyDown = tokens[3] == "down";
    }
    else if (tokens.size() == 4 && tokens[1] == "wheel")
    {
        event.kind = ScriptedInput::Kind::kWheel;
        if (!ReadCoordinate(tokens[2], event.x) || !ReadCoordinate(tokens[3], event.y))
        {
            error = where + "the wheel's x and y must be numbers";
            return false;
        }
    }
    else
    {
        error = where + "expected '<frame> touch <finger> <phase> <x> <y>', '<frame> key <code> <down|up>' or "
                        "'<frame> wheel <x> <y>'";
        return false;
    }
    // Reached only when every field was read, so a bad line leaves no half-filled event in the
    // list.
    events.push_back(event);
    return true;
}

// The stable sort keeps script order within a frame, so a key's down and up written for the same
// frame are not swapped. Events already in the list before parsing are sorted along with the new
// ones.
void SortByFrame(std::vector<ScriptedInput>& events)
{
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptedInput& a, const ScriptedInput& b) { return a.frame < b.frame; });
}
} // namespace

bool ParseTouchScript(const std::string& text, std::vector<ScriptedInput>& events, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line))
        if (!ParseTouchLine(line, ++lineNumber, events, error))
            return false;
    SortByFrame(events);
    return true;
}

bool LoadTouchScript(const std::string& path, std::vector<ScriptedInput>& events, std::string& error)
{
    const std::string what = "the touch script " + path;
    // Not blocking: a pipe or a device at the name must not hold the start-up.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // The checks that follow use the open descriptor and not the path, so they describe the very
    // file that is read even if the name is pointed elsewhere meanwhile.
    if (descriptor < 0)
    {
        error = what + " cannot be read: " + std::strerror(errno);
        return false;
    }
    struct stat status;
    // The message is built before the descriptor is closed, because close may change errno.
    std::string refusal;
    if (::fstat(descriptor, &status) != 0)
        refusal = what + " cannot be read: " + std::strerror(errno);
    else if (!S_ISREG(status.st_mode))
        refusal = what + " is not a regular file";
    else if (status.st_size > kTouchScriptMaxBytes)
        refusal = what + " holds " + std::to_string(static_cast<long long>(status.st_size)) +
                  " bytes, more than the " + std::to_string(kTouchScriptMaxBytes) + " a touch script may hold";
    if (!refusal.empty())
    {
        ::close(descriptor);
        error = refusal;
        return false;
    }
    // Line by line, and never more than the limit, even from a file that grows meanwhile.
    std::string line;
    // The line being built and its number carry over from one read to the next, so a line split
    // between two buffers is parsed whole.
    int lineNumber = 0;
    int64_t total = 0;
    char buffer[65536];
    bool ok = true;
    for (;;)
    {
        const ssize_t got = ::read(descriptor, buffer, sizeof(buffer));
        // A signal interrupted the read before it got any data; it is simply tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            error = what + " cannot be read: " + std::strerror(errno);
            ok = false;
            break;
        }
        total += got;
        // Checked before the new bytes are parsed. A file of exactly 16777216 bytes passes; one
        // more byte fails.
        if (total > kTouchScriptMaxBytes)
        {
            error = what + " holds more than the " + std::to_string(kTouchScriptMaxBytes) +
                    " bytes a touch script may hold";
            ok = false;
            break;
        }
        if (got == 0)
        {
            // End of file: a last line without a newline still has to be parsed, while a file
            // ending in a newline leaves nothing here.
            ok = line.empty() || ParseTouchLine(line, ++lineNumber, events, error);
            break;
        }
        for (ssize_t i = 0; i < got && ok; ++i)
        {
            if (buffer[i] != '\n')
            {
                line += buffer[i];
                // One past the limit is enough to name the line.
                if (line.size() <= kTouchScriptMaxLineBytes)
                    continue;
                // The line now holds 4097 characters, so ParseTouchLine refuses it on length and
                // sets the error; the rest of the line is not collected.
                ok = ParseTouchLine(line, ++lineNumber, events, error);
                break;
            }
            ok = ParseTouchLine(line, ++lineNumber, events, error);
            line.clear();
        }
        if (!ok)
            break;
    }
    ::close(descriptor);
    // After a failure the list keeps the events of the earlier lines, unsorted, and should not be
    // injected.
    if (ok)
        SortByFrame(events);
    return ok;
}

// Delivers only events whose frame equals the given one, so a frame number the caller skips has
// its events left out. Call it once for each frame, since a second call would deliver them again.
void InjectScriptedInput(UIKit::HeadlessHost& host, const std::vector<ScriptedInput>& events, int64_t frame,
                         float screenScale)
{
    // A scale of 0 or less would divide by zero or mirror the positions, so 1 is used. With a
    // scale of 2, a touch at pixel 300 lands at point 150.
    const float scale = screenScale > 0.0F ? screenScale : 1.0F;
    auto first = std::lower_bound(events.begin(), events.end(), frame,
                                  [](const ScriptedInput& e, int64_t f) { return e.frame < f; });
    for (auto it = first; it != events.end() && it->frame == frame; ++it)
    {
        if (it->kind == ScriptedInput::Kind::kTouch)
        {
            host.InjectTouch(static_cast<UIKit::TouchPhase>(it->phase), it->finger,
                             UIKit::Point{it->x / scale, it->y / scale});
            continue;
        }
        if (it->kind == ScriptedInput::Kind::kWheel)
        {
            // Wheel amounts are notches and not positions, so the screen scale does not apply.
            host.InjectScroll(it->x, it->y);
            continue;
        }
        const char* name = StableKeyName(it->keyCode);
        if (name == nullptr)
        {
            ConsolePrintf("Touch script: key code %d has no name and is skipped\n", int(it->keyCode));
            continue;
        }
        host.InjectKeyState(name, it->keyDown);
    }
}
