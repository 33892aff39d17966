#pragma once
// The game's managed assembly, "Assembly-CSharp.dll": its image and the registration of
// the start-up scripts. Start-up, main thread, after the managed runtime has started.

#include "game/savedata/GameAssembly.h"

namespace Managed
{
struct Image;
}

// Creates the image and registers the classes of this library; idempotent. Returns the image.
Managed::Image* RegisterGameStartupAssembly();
