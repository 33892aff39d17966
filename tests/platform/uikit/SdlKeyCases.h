#pragma once
// SDL keys and the engine key names the hosts turn them into, for the tests of the key
// names and of key input through the application.

#include <SDL_keycode.h>

struct SdlKeyCase
{
    SDL_Keycode key;
    const char* name;
};

inline constexpr SdlKeyCase kSdlKeyCases[] = {
    {SDLK_a, "a"},
    {SDLK_m, "m"},
    {SDLK_z, "z"},
    {SDLK_0, "0"},
    {SDLK_7, "7"},
    {SDLK_9, "9"},
    {SDLK_UP, "up"},
    {SDLK_DOWN, "down"},
    {SDLK_LEFT, "left"},
    {SDLK_RIGHT, "right"},
    {SDLK_SPACE, "space"},
    {SDLK_RETURN, "return"},
    {SDLK_ESCAPE, "escape"},
    {SDLK_BACKSPACE, "backspace"},
    {SDLK_TAB, "tab"},
    {SDLK_DELETE, "delete"},
    {SDLK_LSHIFT, "left shift"},
    {SDLK_RSHIFT, "right shift"},
    {SDLK_LCTRL, "left ctrl"},
    {SDLK_RCTRL, "right ctrl"},
    {SDLK_LALT, "left alt"},
    {SDLK_RALT, "right alt"},
    {SDLK_LGUI, "left cmd"},
    {SDLK_RGUI, "right cmd"},
    {SDLK_KP_0, "[0]"},
    {SDLK_KP_PLUS, "[+]"},
    {SDLK_KP_ENTER, "enter"},
    {SDLK_F1, "f1"},
    {SDLK_F15, "f15"},
    {SDLK_PAGEUP, "page up"},
    {SDLK_SLASH, "/"},
    {SDLK_LEFTBRACKET, "["},
    {SDLK_BACKSLASH, "\\"},
    {SDLK_BACKQUOTE, "`"},
};
