/*
 * Passes text preferences through a pair of function pointers that start at an in-process map and
 * can be switched to a platform store. The yes/no functions are built on the text ones, so they
 * follow the same switch. Switching does not copy values from one store to the other.
 */
#include "Runtime/Utilities/Prefs.h"

#include "foundation/Logging/LogAssert.h"

#include <cstring>
#include <map>

namespace
{
std::map<std::string, std::string>& InProcessPrefs()
{
    // Created on first use, so it does not depend on the order of static initialisation.
    static std::map<std::string, std::string> prefs;
    return prefs;
}

std::string InProcessGetString(const char* key, const char* defaultValue)
{
    auto& prefs = InProcessPrefs();
    auto it = prefs.find(key);
    return it != prefs.end() ? it->second : std::string(defaultValue);
}

bool InProcessSetString(const char* key, const char* value)
{
    InProcessPrefs()[key] = value;
    return true;
}

PrefsStoreGetStringFunc gGetString = InProcessGetString;
PrefsStoreSetStringFunc gSetString = InProcessSetString;
} // namespace

void SetPrefsStoreStringFunctions(PrefsStoreGetStringFunc getString, PrefsStoreSetStringFunc setString)
{
    // The pair is replaced as a whole; a mix would write to one store and read from the other.
    if (getString == nullptr || setString == nullptr)
    {
        gGetString = InProcessGetString;
        gSetString = InProcessSetString;
        return;
    }
    gGetString = getString;
    gSetString = setString;
}

void ClearInProcessPrefs() { InProcessPrefs().clear(); }

std::string GetStringPref(const char* key)
{
    ZZ_FAIL_COND_V(key == nullptr, std::string(), "GetStringPref: key is null");
    return gGetString(key, "");
}

void SetStringPref(const char* key, const char* value)
{
    ZZ_FAIL_COND(key == nullptr, "SetStringPref: key is null");
    // A null value is stored as empty text; the key is not removed.
    gSetString(key, value != nullptr ? value : "");
}

bool GetBoolPref(const char* key, bool defaultValue)
{
    if (key == nullptr)
        return defaultValue;
    // The comparison is exact, so "Yes" or "1" gives the default.
    const std::string text = GetStringPref(key);
    if (text == kPrefYes)
        return true;
    if (text == kPrefNo)
        return false;
    return defaultValue;
}

void SetBoolPref(const char* key, bool value) { SetStringPref(key, value ? kPrefYes : kPrefNo); }
