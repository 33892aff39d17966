#pragma once
// Registration of the save-data classes into the game's managed assembly. Start-up, main
// thread, once the assembly's image exists.

namespace Managed
{
struct Image;
}

void RegisterSaveDataClasses(Managed::Image* gameImage);
