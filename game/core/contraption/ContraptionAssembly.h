#pragma once
// Registers the contraption's classes into the game's managed assembly. Start-up, main thread.

namespace Managed
{
struct Image;
}

void RegisterContraptionClasses(Managed::Image* image);
