#pragma once
// Registers the scene flow's and the game data's classes into the game's managed assembly.

namespace Managed
{
struct Image;
}

void RegisterFlowClasses(Managed::Image* image);
