#pragma once
// Registration of the area effect classes into the game's managed assembly. Start-up, main
// thread, once.

namespace Managed
{
struct Image;
}

void RegisterEffectClasses(Managed::Image* image);
