#pragma once
// The engine's managed assembly, "ZozezEngine.dll": its image and the registration of its
// classes. Start-up, main thread, after the managed runtime has been initialised.

namespace Managed
{
struct Image;
}

// Creates the image and registers the classes of this library; idempotent. Returns the image.
Managed::Image* RegisterZozezEngineAssembly();
