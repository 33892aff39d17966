#pragma once
// Registration of the ground surface classes into the game's managed assembly. Start-up,
// main thread, once.

namespace Managed
{
struct Image;
}

void RegisterGroundClasses(Managed::Image* image);
