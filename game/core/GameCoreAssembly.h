#pragma once
// Registration of the game core's classes into the game's managed assembly. Start-up,
// main thread, once.

namespace Managed
{
struct Image;
}

void RegisterGameCoreClasses(Managed::Image* image);
