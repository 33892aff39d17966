/*
 * Answers questions about the command line by scanning the stored argument vector afresh on each
 * query. SetupArgv has to come first, since until then the vector is empty and both flags are
 * false. Queries with a name also record it, and GetUnqueriedOptions later compares the arguments
 * with that record to find options nobody asked for.
 */
#include "Runtime/Utilities/Argv.h"

#include "Runtime/Utilities/Word.h"

#include <mutex>

namespace
{
int gArgc = 0;
// Borrowed from the caller of SetupArgv, not copied.
const char* const* gArgv = nullptr;
bool gIsBatchmode = false;
bool gIsAutomated = false;
// Option names asked about; any thread may ask.
std::mutex gQueriedMutex;
std::vector<std::string> gQueried;

// Names are compared without regard to case, so repeated questions do not make the list grow.
void NoteQueried(const char* name)
{
    std::lock_guard<std::mutex> lock(gQueriedMutex);
    for (const std::string& queried : gQueried)
        if (StrICmp(queried.c_str(), name) == 0)
            return;
    gQueried.emplace_back(name);
}

// Exactly one dash is skipped: "-Level" matches "level", but "--level" does not.
bool IsOption(const char* arg, const char* name)
{
    return arg != nullptr && arg[0] == '-' && StrICmp(arg + 1, name) == 0;
}

bool BeginsOption(const char* arg) { return arg != nullptr && arg[0] == '-'; }
} // namespace

void SetupArgv(int argc, const char* const* argv)
{
    gArgc = (argv != nullptr && argc > 0) ? argc : 0;
    gArgv = gArgc > 0 ? argv : nullptr;
    // Runs after the vector is stored because HasArg reads it. It also records both flag names as
    // asked about, so they are not reported as unknown.
    gIsBatchmode = HasArg(kArgBatchmode);
    gIsAutomated = HasArg(kArgAutomated);
}

bool HasArg(const char* name)
{
    if (name == nullptr)
        return false;
    NoteQueried(name);
    for (int i = 0; i < gArgc; ++i)
        if (IsOption(gArgv[i], name))
            return true;
    return false;
}

// Reads only the first occurrence. For "-build a b -level 3", asking for "build" gives a and b. A
// value that begins with a dash, such as -5, ends the list, while a null entry is passed over.
std::vector<std::string> GetValuesForArg(const char* name)
{
    std::vector<std::string> values;
    if (name == nullptr)
        return values;
    NoteQueried(name);
    bool found = false;
    for (int i = 0; i < gArgc; ++i)
    {
        const char* arg = gArgv[i];
        if (!found)
        {
            found = IsOption(arg, name);
            continue;
        }
        if (BeginsOption(arg))
            break;
        if (arg != nullptr)
            values.emplace_back(arg);
    }
    return values;
}

std::string GetFirstValueForArg(const char* name)
{
    std::vector<std::string> values = GetValuesForArg(name);
    return values.empty() ? std::string() : values.front();
}

// Takes at most one value per occurrence: "-build a -build -level 2" gives "a" and then an empty
// string, so the result's length is the number of occurrences.
std::vector<std::string> GetValueOfEachOccurrence(const char* name)
{
    std::vector<std::string> values;
    if (name == nullptr)
        return values;
    NoteQueried(name);
    for (int i = 0; i < gArgc; ++i)
    {
        if (!IsOption(gArgv[i], name))
            continue;
        const char* next = i + 1 < gArgc ? gArgv[i + 1] : nullptr;
        values.emplace_back(next != nullptr && !BeginsOption(next) ? next : "");
    }
    return values;
}

std::vector<std::string> GetUnqueriedOptions()
{
    std::vector<std::string> unknown;
    // Held for the whole comparison. The loop calls IsOption directly, because HasArg would lock
    // this non-recursive mutex again.
    std::lock_guard<std::mutex> lock(gQueriedMutex);
    for (int i = 1; i < gArgc; ++i)
    {
        const char* arg = gArgv[i];
        if (!BeginsOption(arg))
            continue;
        bool asked = false;
        for (const std::string& queried : gQueried)
            asked = asked || IsOption(arg, queried.c_str());
        if (!asked)
            unknown.emplace_back(arg);
    }
    return unknown;
}

bool IsBatchmode() { return gIsBatchmode; }
bool IsAutomated() { return gIsAutomated; }
bool IsHumanControllingUs() { return !(gIsBatchmode || gIsAutomated); }
