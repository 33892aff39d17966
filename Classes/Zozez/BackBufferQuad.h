#pragma once
// The engine's textured blit onto a display's own buffers, shared by both APIs.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxThreadableDevice;

// Draws the texture (targetWidth x targetHeight) over the bound buffers (systemWidth x
// systemHeight) as one quad, with the render manager's window rectangle set to the texture's
// size for the draw and given back after it. rowsTopDown: the texture's rows run top down.
void DrawTextureOverBackBuffer(GfxThreadableDevice& device, TextureID texture, int systemWidth, int systemHeight,
                               int targetWidth, int targetHeight, bool rowsTopDown);
