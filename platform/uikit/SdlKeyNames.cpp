/*
 * Turns an SDL key code into a key name in two steps: a table of special keys is searched first,
 * then printable ASCII characters serve as their own names. Both steps return pointers into
 * constant static data, so a result stays valid for the whole run and needs no freeing.
 */
#include "platform/uikit/SdlKeyNames.h"

#include <SDL_keycode.h>

namespace UIKit
{
namespace
{
// Several codes may share one name, as both return keys do, so a name does not lead back to a
// single code.
struct SdlKeyNameEntry
{
    SDL_Keycode key;
    const char* name;
};

// Keys that are not their own printable character. The system key (GUI) is the
// engine's command key; SDL has no compose, break or euro key.
const SdlKeyNameEntry kSdlKeyNames[] = {
    {SDLK_BACKSPACE, "backspace"},
    {SDLK_TAB, "tab"},
    {SDLK_CLEAR, "clear"},
    {SDLK_RETURN, "return"},
    {SDLK_RETURN2, "return"},
    {SDLK_PAUSE, "pause"},
    {SDLK_ESCAPE, "escape"},
    {SDLK_SPACE, "space"},
    {SDLK_DELETE, "delete"},
    {SDLK_KP_0, "[0]"},
    {SDLK_KP_1, "[1]"},
    {SDLK_KP_2, "[2]"},
    {SDLK_KP_3, "[3]"},
    {SDLK_KP_4, "[4]"},
    {SDLK_KP_5, "[5]"},
    {SDLK_KP_6, "[6]"},
    {SDLK_KP_7, "[7]"},
    {SDLK_KP_8, "[8]"},
    {SDLK_KP_9, "[9]"},
    {SDLK_KP_PERIOD, "[.]"},
    {SDLK_KP_DIVIDE, "[/]"},
    {SDLK_KP_MULTIPLY, "[*]"},
    {SDLK_KP_MINUS, "[-]"},
    {SDLK_KP_PLUS, "[+]"},
    {SDLK_KP_ENTER, "enter"},
    {SDLK_KP_EQUALS, "equals"},
    {SDLK_UP, "up"},
    {SDLK_DOWN, "down"},
    {SDLK_RIGHT, "right"},
    {SDLK_LEFT, "left"},
    {SDLK_INSERT, "insert"},
    {SDLK_HOME, "home"},
    {SDLK_END, "end"},
    {SDLK_PAGEUP, "page up"},
    {SDLK_PAGEDOWN, "page down"},
    {SDLK_F1, "f1"},
    {SDLK_F2, "f2"},
    {SDLK_F3, "f3"},
    {SDLK_F4, "f4"},
    {SDLK_F5, "f5"},
    {SDLK_F6, "f6"},
    {SDLK_F7, "f7"},
    {SDLK_F8, "f8"},
    {SDLK_F9, "f9"},
    {SDLK_F10, "f10"},
    {SDLK_F11, "f11"},
    {SDLK_F12, "f12"},
    {SDLK_F13, "f13"},
    {SDLK_F14, "f14"},
    {SDLK_F15, "f15"},
    {SDLK_NUMLOCKCLEAR, "numlock"},
    {SDLK_CAPSLOCK, "caps lock"},
    {SDLK_SCROLLLOCK, "scroll lock"},
    {SDLK_RSHIFT, "right shift"},
    {SDLK_LSHIFT, "left shift"},
    {SDLK_RCTRL, "right ctrl"},
    {SDLK_LCTRL, "left ctrl"},
    {SDLK_RALT, "right alt"},
    {SDLK_LALT, "left alt"},
    {SDLK_RGUI, "right cmd"},
    {SDLK_LGUI, "left cmd"},
    {SDLK_MODE, "alt gr"},
    {SDLK_HELP, "help"},
    {SDLK_PRINTSCREEN, "print screen"},
    {SDLK_SYSREQ, "sys req"},
    {SDLK_MENU, "menu"},
    {SDLK_APPLICATION, "menu"},
    {SDLK_POWER, "power"},
    {SDLK_UNDO, "undo"},
};

// The engine names printable keys by their character: 33-64 without '%', 91-96 and
// 'a'-'z', which are also SDL's codes for them.
constexpr char kPrintableKeyNames[] = "!\"#$&'()*+,-./0123456789:;<=>?@[\\]^_`abcdefghijklmnopqrstuvwxyz";

// One two-byte string per ASCII code, the character and its terminator, so that a single character
// can be returned as a C string.
struct OneCharacterNames
{
    char text[128][2];
};

constexpr OneCharacterNames MakeOneCharacterNames()
{
    // Value initialisation zeroes the array, which supplies the terminators; the loop writes only
    // the first byte. Row 97 becomes 'a' followed by 0, and row 0 stays an empty string.
    OneCharacterNames names{};
    for (int code = 1; code < 128; ++code)
        names.text[code][0] = static_cast<char>(code);
    return names;
}

constexpr OneCharacterNames kOneCharacterNames = MakeOneCharacterNames();
} // namespace

const char* SdlKeyName(int32_t sdlKeycode)
{
    // The special keys come first and the first match wins. Space (32) is found here, as the
    // printable list does not contain it.
    for (const SdlKeyNameEntry& entry : kSdlKeyNames)
        if (entry.key == sdlKeycode)
            return entry.name;
    // The range check keeps the index inside the 128 rows and keeps the cast to char from cutting
    // a large code down to a character: 0x161 would otherwise match 'a'.
    if (sdlKeycode > 0 && sdlKeycode < 128)
        for (const char* c = kPrintableKeyNames; *c != '\0'; ++c)
            if (*c == static_cast<char>(sdlKeycode))
                return kOneCharacterNames.text[sdlKeycode];
    // Also reached by ASCII codes in neither list, such as '%' and the capitals 'A' to 'Z'.
    return nullptr;
}

} // namespace UIKit
