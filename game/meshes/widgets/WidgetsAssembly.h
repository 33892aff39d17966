#pragma once
// Registration of the touch widget classes into the game's managed assembly. Start-up,
// main thread, once.

namespace Managed
{
struct Image;
}

void RegisterWidgetClasses(Managed::Image* image);
