#pragma once
// Registers the level classes into the game's managed assembly. Start-up, main thread.

namespace Managed
{
struct Image;
}

void RegisterLevelClasses(Managed::Image* image);
