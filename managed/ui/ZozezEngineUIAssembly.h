#pragma once
// The managed interface library's assembly ("ZozezEngine.UI.dll"): its classes registered
// once with the runtime. Start-up, main thread.

namespace Managed
{
struct Image;
}

// Registers the classes on first call; returns the image.
Managed::Image* RegisterZozezEngineUIAssembly();
