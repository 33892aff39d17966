#pragma once
// Registration of the interface sprite classes into the game's managed assembly. Start-up,
// main thread, once.

namespace Managed
{
struct Image;
}

void RegisterSpriteClasses(Managed::Image* image);
