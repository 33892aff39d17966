#pragma once
// Registration of the managed classes for assets, meshes, renderers, textures, materials,
// sprites and fonts into the engine's assembly. Start-up, main thread.

namespace Managed
{
struct Image;
}

void RegisterRenderingApiClasses(Managed::Image* image);
