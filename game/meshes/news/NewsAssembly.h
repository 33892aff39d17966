#pragma once
// Registration of the news panel's classes into the game's managed assembly. Start-up, main
// thread, once.

namespace Managed
{
struct Image;
}

void RegisterNewsClasses(Managed::Image* image);
