#include "Runtime/Platform/PrefsStore.h"

#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/PathNameUtility.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace
{
constexpr const char* kPrefsFileName = "preferences";
constexpr const char* kPrefsFileHeader = "ZozezPreferences 1";

enum class PrefKind : char
{
    kText = 's',
    kInteger = 'i',
    kFloat = 'f',
};

struct PrefValue
{
    PrefKind kind = PrefKind::kText;
    std::string text;
};

struct PrefsState
{
    std::string folder;
    std::map<std::string, PrefValue> values;
    bool loaded = false;
    bool dirty = false;
};

PrefsState& Prefs()
{
    static PrefsState state;
    return state;
}

std::string PrefsKey(const char* key)
{
    std::string result = key != nullptr ? key : "";
    for (char& c : result)
        if (c == '@')
            c = '_';
    return result;
}

std::string EscapePrefsText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        switch (c)
        {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c; break;
        }
    }
    return out;
}

bool UnescapePrefsText(const std::string& text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\\')
        {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            return false;
        switch (text[i])
        {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: return false;
        }
    }
    return true;
}

bool IsStoredInteger(const std::string& text)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && value >= INT32_MIN && value <= INT32_MAX;
}

// One line: kind, key and value separated by tabs. Lines that do not parse are skipped.
void ParsePrefsLine(const std::string& line, std::map<std::string, PrefValue>& values)
{
    if (line.size() < 3 || line[1] != '\t')
        return;
    const char kind = line[0];
    if (kind != 's' && kind != 'i' && kind != 'f')
        return;
    const size_t tab = line.find('\t', 2);
    if (tab == std::string::npos)
        return;
    std::string key;
    PrefValue value;
    if (!UnescapePrefsText(line.substr(2, tab - 2), key) || !UnescapePrefsText(line.substr(tab + 1), value.text))
        return;
    value.kind = static_cast<PrefKind>(kind);
    if (value.kind == PrefKind::kInteger && !IsStoredInteger(value.text))
        return;
    values[key] = value;
}

void LoadPrefsIfNeeded()
{
    PrefsState& state = Prefs();
    if (state.loaded)
        return;
    state.loaded = true;
    state.values.clear();
    std::string text;
    if (!ReadTextFile(PrefsStoreGetFilePath(), text))
        return;
    size_t start = 0;
    bool first = true;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (first)
        {
            // A file of another kind is not ours to read.
            if (line != kPrefsFileHeader)
                return;
            first = false;
        }
        else
            ParsePrefsLine(line, state.values);
        start = end + 1;
    }
}

bool StorePref(const char* key, PrefKind kind, std::string text)
{
    LoadPrefsIfNeeded();
    PrefValue& value = Prefs().values[PrefsKey(key)];
    value.kind = kind;
    value.text = std::move(text);
    Prefs().dirty = true;
    return true;
}

const PrefValue* FindPref(const char* key)
{
    LoadPrefsIfNeeded();
    const auto it = Prefs().values.find(PrefsKey(key));
    return it != Prefs().values.end() ? &it->second : nullptr;
}
} // namespace

std::string GetUserConfigFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        return AppendPathName(config, "zozez");
    const char* home = std::getenv("HOME");
    return AppendPathName(AppendPathName(home != nullptr && home[0] == '/' ? home : "/tmp", ".config"), "zozez");
}

void PrefsStoreSetFolder(const std::string& folder)
{
    PrefsState& state = Prefs();
    state.folder = folder;
    state.values.clear();
    state.loaded = false;
    state.dirty = false;
}

std::string PrefsStoreGetFilePath()
{
    const PrefsState& state = Prefs();
    return AppendPathName(state.folder.empty() ? GetUserConfigFolder() : state.folder, kPrefsFileName);
}

bool PrefsStoreSetString(const char* key, const char* value)
{
    return StorePref(key, PrefKind::kText, value != nullptr ? value : "");
}

bool PrefsStoreSetInt(const char* key, int value)
{
    return StorePref(key, PrefKind::kInteger, std::to_string(value));
}

bool PrefsStoreSetFloat(const char* key, float value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
    return StorePref(key, PrefKind::kFloat, text);
}

int PrefsStoreGetInt(const char* key, int defaultValue)
{
    const PrefValue* value = FindPref(key);
    if (value == nullptr || value->kind != PrefKind::kInteger)
        return defaultValue;
    return static_cast<int>(std::strtoll(value->text.c_str(), nullptr, 10));
}

std::string PrefsStoreGetString(const char* key, const char* defaultValue)
{
    const PrefValue* value = FindPref(key);
    if (value == nullptr || value->kind != PrefKind::kText)
        return defaultValue != nullptr ? defaultValue : "";
    return value->text;
}

bool PrefsStoreHasKey(const char* key)
{
    return FindPref(key) != nullptr;
}

bool PrefsStoreDeleteKey(const char* key)
{
    LoadPrefsIfNeeded();
    if (Prefs().values.erase(PrefsKey(key)) == 0)
        return false;
    Prefs().dirty = true;
    return true;
}

bool PrefsStoreSync()
{
    PrefsState& state = Prefs();
    if (!state.dirty)
        return true;
    std::string text = kPrefsFileHeader;
    text += '\n';
    for (const auto& [key, value] : state.values)
    {
        text += static_cast<char>(value.kind);
        text += '\t';
        text += EscapePrefsText(key);
        text += '\t';
        text += EscapePrefsText(value.text);
        text += '\n';
    }
    const std::string path = PrefsStoreGetFilePath();
    if (!CreateDirectoryRecursive(DeleteLastPathNameComponent(path)) ||
        !WriteBytesToFile(text.data(), text.size(), path))
        return false; // kept dirty: the next sync tries again
    state.dirty = false;
    return true;
}
