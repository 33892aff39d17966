#pragma once
// The managed values of the physics collision messages: fills the scripting bridge's
// converters that turn a collision message's native record into the script's Collision
// or Collision2D (engine objects as their managed objects). Start-up, main thread.

void InstallCollisionMessageConverters();
