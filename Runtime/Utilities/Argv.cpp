#include "Runtime/Utilities/Argv.h"

#include "Runtime/Utilities/Word.h"

namespace
{
int gArgc = 0;
const char* const* gArgv = nullptr;
bool gIsBatchmode = false;
bool gIsAutomated = false;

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
    gIsBatchmode = HasArg(kArgBatchmode);
    gIsAutomated = HasArg(kArgAutomated);
}

bool HasArg(const char* name)
{
    if (name == nullptr)
        return false;
    for (int i = 0; i < gArgc; ++i)
        if (IsOption(gArgv[i], name))
            return true;
    return false;
}

std::vector<std::string> GetValuesForArg(const char* name)
{
    std::vector<std::string> values;
    if (name == nullptr)
        return values;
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

bool IsBatchmode() { return gIsBatchmode; }
bool IsAutomated() { return gIsAutomated; }
bool IsHumanControllingUs() { return !(gIsBatchmode || gIsAutomated); }
