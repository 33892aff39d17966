#pragma once
// Key codes and their names: codes 1 to 569 (0 is no key), 323 to 329 the mouse
// buttons 0 to 6, 330 to 569 the joystick buttons (330 + 20 x joystick + button,
// joystick 0 meaning any). The two tables are built once at start-up (the input
// manager's class initialisation) and on first use; main thread.

#include <cstdint>
#include <string>

constexpr int32_t kKeyCodeCount = 570;
constexpr int32_t kMouseButtonKeyBase = 323;
constexpr int32_t kMouseButtonKeyCount = 7;
constexpr int32_t kJoystickButtonKeyBase = 330;
constexpr int32_t kJoystickButtonsPerJoystick = 20;
constexpr int32_t kJoystickKeyRows = 12;

inline bool IsValidKeyCode(int32_t code)
{
    return code >= 0 && code < kKeyCodeCount;
}

void BuildKeyNameTables();
void FreeKeyNameTables();
// 0 when the name is unknown (or null).
int32_t StringToKey(const char* name);
int32_t StringToKey(const std::string& name);
inline int32_t StringToKeyCode(const char* name) { return StringToKey(name); }
// "" when the code has no name.
std::string KeyToString(int32_t code);
