#pragma once
// The device-state reset native plug-ins ask for after drawing with the graphics device
// themselves: the device's view, world and projection matrices survive, every cached state
// is invalidated. Main thread.

void RestoreGfxStateKeepingMatrices();
