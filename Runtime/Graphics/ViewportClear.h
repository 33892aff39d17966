#pragma once
// Clearing the current viewport of the current render target: the device's clear when
// it covers the target (or the device clears partial viewports), else a quad drawn with
// the built-in clear shader. Main thread.

#include <cstdint>

// clearFlags: bit 0 colour, bit 1 depth, bit 2 stencil.
void ClearViewport(uint32_t clearFlags, const float color[4], float depth, int32_t stencil);
// Draws a full-viewport quad with pass (clearFlags & 7) of the clear shader, which must
// have exactly 8 passes; depth and stencil are cleared to what that pass writes.
void ClearWithQuad(uint32_t clearFlags, const float color[4]);
