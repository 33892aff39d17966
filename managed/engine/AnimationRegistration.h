#pragma once
// Registration of the legacy animation classes (events, clips, keys and curves, the
// component with its state enumerator, states, animation infos) into the engine's managed
// assembly image. Start-up, main thread; called once by the assembly's registration.

namespace Managed
{
struct Image;
}

void RegisterAnimationApiClasses(Managed::Image* image);
