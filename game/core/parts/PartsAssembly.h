#pragma once
// Registers the part families into the game's managed assembly. Start-up, main thread.

namespace Managed
{
struct Image;
}

void RegisterPartClasses(Managed::Image* image);
