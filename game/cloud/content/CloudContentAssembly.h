#pragma once
// Registers the placements' and scene helpers' managed classes into the game's assembly and
// makes the cloud services' start-up start the placements.

namespace Managed
{
struct Image;
}

void RegisterCloudContentClasses(Managed::Image* image);
