#pragma once
// Registration of the game services' classes into the game's managed assembly. Start-up,
// main thread, once.

namespace Managed
{
struct Image;
}

void RegisterServicesClasses(Managed::Image* image);
