/*
 * Translates between key codes and key names through one lazily built pair of tables: a vector
 * indexed by code and a map from name back to code. Both lookups go through GetKeyTables, which
 * builds the tables when they are absent, so an explicit BuildKeyNameTables call beforehand is
 * optional. FreeKeyNameTables drops both directions together, and a later lookup builds them
 * again.
 */
#include "Runtime/Player/KeyNames.h"

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace
{
// An empty string in names marks a code without a name; such codes get no entry in codes.
struct KeyNameTables
{
    std::vector<std::string> names = std::vector<std::string>(kKeyCodeCount);
    std::map<std::string, int32_t> codes;
};

std::unique_ptr<KeyNameTables>& KeyTables()
{
    static std::unique_ptr<KeyNameTables> tables;
    return tables;
}

void AddKeyName(KeyNameTables& tables, int32_t code, const std::string& name)
{
    tables.names[code] = name;
}

// Names consecutive codes from first upwards, so the position in the list decides the code: in the
// run from 271, "up" is third and gets 273. Inserting a name in the middle shifts the ones after
// it.
void AddKeyNameRun(KeyNameTables& tables, int32_t first, std::initializer_list<const char*> names)
{
    int32_t code = first;
    for (const char* name : names)
        AddKeyName(tables, code++, name);
}

// The reference stays valid until FreeKeyNameTables runs, so callers copy what they need out of
// it.
const KeyNameTables& GetKeyTables()
{
    if (!KeyTables())
        BuildKeyNameTables();
    return *KeyTables();
}
} // namespace

void BuildKeyNameTables()
{
    if (KeyTables())
        return;
    auto tables = std::make_unique<KeyNameTables>();
    KeyNameTables& t = *tables;
    AddKeyName(t, 8, "backspace");
    AddKeyName(t, 9, "tab");
    AddKeyName(t, 12, "clear");
    AddKeyName(t, 13, "return");
    AddKeyName(t, 19, "pause");
    AddKeyName(t, 27, "escape");
    AddKeyName(t, 32, "space");
    // Printable ASCII keys are named by their own character; 37 has no name.
    for (int32_t code = 33; code <= 64; ++code)
        if (code != 37)
            AddKeyName(t, code, std::string(1, static_cast<char>(code)));
    for (int32_t code = 91; code <= 96; ++code)
        AddKeyName(t, code, std::string(1, static_cast<char>(code)));
    for (int32_t code = 'a'; code <= 'z'; ++code)
        AddKeyName(t, code, std::string(1, static_cast<char>(code)));
    AddKeyName(t, 127, "delete");
    for (int32_t n = 0; n <= 95; ++n)
        AddKeyName(t, 160 + n, "world " + std::to_string(n));
    for (int32_t n = 0; n <= 9; ++n)
        AddKeyName(t, 256 + n, "[" + std::to_string(n) + "]");
    AddKeyNameRun(t, 266, {"[.]", "[/]", "[*]", "[-]", "[+]"});
    AddKeyNameRun(t, 271, {"enter", "equals", "up", "down", "right", "left", "insert", "home", "end", "page up",
                           "page down"});
    for (int32_t n = 1; n <= 15; ++n)
        AddKeyName(t, 281 + n, "f" + std::to_string(n));
    // This run of 23 names covers 300 to 322 and ends right below the mouse buttons at 323.
    AddKeyNameRun(t, 300, {"numlock", "caps lock", "scroll lock", "right shift", "left shift", "right ctrl",
                           "left ctrl", "right alt", "left alt", "right cmd", "left cmd", "left super",
                           "right super", "alt gr", "compose", "help", "print screen", "sys req", "break", "menu",
                           "power", "euro", "undo"});
    for (int32_t n = 0; n < kMouseButtonKeyCount; ++n)
        AddKeyName(t, kMouseButtonKeyBase + n, "mouse " + std::to_string(n));
    char name[48];
    for (int32_t joystick = 0; joystick < kJoystickKeyRows; ++joystick)
    {
        for (int32_t button = 0; button < kJoystickButtonsPerJoystick; ++button)
        {
            if (joystick == 0)
                std::snprintf(name, sizeof(name), "joystick button %d", button);
            else
                std::snprintf(name, sizeof(name), "joystick %d button %d", joystick, button);
            // Joystick 2, button 3 gives 330 + 20 * 2 + 3 = 373; the last pair, joystick 11 and
            // button 19, gives 569, the highest index names has.
            AddKeyName(t, kJoystickButtonKeyBase + kJoystickButtonsPerJoystick * joystick + button, name);
        }
    }
    // The reverse map is derived from the forward one, so the two never disagree.
    for (int32_t code = 0; code < kKeyCodeCount; ++code)
        if (!t.names[code].empty())
            t.codes.emplace(t.names[code], code);
    // Published only when complete, so KeyTables holds either nothing or both finished tables.
    KeyTables() = std::move(tables);
}

void FreeKeyNameTables()
{
    KeyTables().reset();
}

int32_t StringToKey(const char* name)
{
    // Constructing a std::string from a null pointer is undefined, so null is answered here.
    if (name == nullptr)
        return 0;
    return StringToKey(std::string(name));
}

int32_t StringToKey(const std::string& name)
{
    // The match is exact, including case: "a" gives 97, while "A" gives 0.
    const KeyNameTables& tables = GetKeyTables();
    const auto it = tables.codes.find(name);
    return it != tables.codes.end() ? it->second : 0;
}

std::string KeyToString(int32_t code)
{
    if (!IsValidKeyCode(code))
        return std::string();
    return GetKeyTables().names[code];
}
