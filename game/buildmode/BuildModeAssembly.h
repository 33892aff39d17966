#pragma once
// Registration of the build-mode classes into the game's managed assembly. Start-up, main
// thread, once.

namespace Managed
{
struct Image;
}

void RegisterBuildModeClasses(Managed::Image* image);
