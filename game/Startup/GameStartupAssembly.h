#pragma once
// The game's managed assembly, "Assembly-CSharp.dll": its image and the registration of
// the start-up scripts. Start-up, main thread, after the managed runtime has started.

namespace Managed
{
struct Image;
}

constexpr const char* kGameAssemblyFileName = "Assembly-CSharp.dll";

// Creates the image and registers the classes of this library; idempotent. Returns the image.
Managed::Image* RegisterGameStartupAssembly();
