#pragma once
// Joins the graphics layer (Classes/Zozez, the graphics devices) to the player: the
// engine's device slots, the delegate's display hooks, the game view's engine hooks and
// the settings the rendering interface choice reads. Main thread, once, before launching.

void InstallPlayerGraphics();
