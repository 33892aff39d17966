#pragma once
// Class registration of the render-texture and rendering-settings classes (start-up list).

void RegisterRenderTextureClasses();
