#pragma once
// Registration of the screen classes into the game's managed assembly. Start-up, main
// thread, once.

namespace Managed
{
struct Image;
}

void RegisterScreenClasses(Managed::Image* image);
