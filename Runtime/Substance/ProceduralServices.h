#pragma once
// Start-up of procedural textures: creates the generation queue and connects it to the
// loading queue, the level load and the texture reload. Main thread.
void ConnectProceduralServices();
void DisconnectProceduralServices();

// The player loop's first step: the queue's per-frame step, when the queue exists.
void IntegrateProceduralTextures();

// Regenerates (reload) or unloads (unload without reload) every procedural material's
// textures, after waiting for the work of the current load.
void ReloadAllProceduralTextures(bool unload, bool reload);
