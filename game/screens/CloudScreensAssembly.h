#pragma once
// Registration of the cloud-fed screens (persistent screen, video channel, ad overlay,
// connection panel) into the game's managed assembly. Start-up, main thread, once.

namespace Managed
{
struct Image;
}

void RegisterCloudScreenClasses(Managed::Image* image);
