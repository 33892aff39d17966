#pragma once
// Registration of the audio classes (clips with their callback delegates, listener,
// sources) into the engine's managed assembly image. Start-up, main thread; called once
// by the assembly's registration.

namespace Managed
{
struct Image;
}

void RegisterAudioApiClasses(Managed::Image* image);
