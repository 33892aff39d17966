#pragma once
// Registers the level objects (triggers, goals, boxes, switches, breakables, pickups) into
// the game's managed assembly. Start-up, main thread.

namespace Managed
{
struct Image;
}

void RegisterLevelObjectClasses(Managed::Image* image);
