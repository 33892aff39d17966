#pragma once
// Registers the game core's level helpers into the game's managed assembly.

namespace Managed
{
struct Image;
}

void RegisterCoreLevelClasses(Managed::Image* image);
