#pragma once
// Registration of the math value types and the Mathf and Random classes into the engine's
// managed assembly image. Start-up, main thread; called once by the assembly's registration.

namespace Managed
{
struct Image;
}

void RegisterMathClasses(Managed::Image* image);
