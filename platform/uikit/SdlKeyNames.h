#pragma once
// The windowed host's keyboard table: an SDL key code (SDL_Keycode) to the name the
// engine's key-name table gives that key ("a", "1", "up", "left shift", "[0]", ...).
// Pure lookup, no display needed; any thread.

#include <cstdint>

namespace UIKit
{

// A static string, or null for keys the engine has no name for.
const char* SdlKeyName(int32_t sdlKeycode);

} // namespace UIKit
