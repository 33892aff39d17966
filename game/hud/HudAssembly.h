#pragma once
// Registration of the interface services' classes into the game's managed assembly.
// Start-up, main thread, once.

namespace Managed
{
struct Image;
}

void RegisterHudClasses(Managed::Image* image);
