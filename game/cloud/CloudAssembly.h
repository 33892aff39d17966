#pragma once
// Registers the cloud client's managed classes into the game's assembly.

namespace Managed
{
struct Image;
}

void RegisterCloudClasses(Managed::Image* image);
