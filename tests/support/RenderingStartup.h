#pragma once
// The object model started with the texture, shader, rendering and render-loop classes,
// the render manager and the renderer scene made, for the camera and renderer tests and
// the rendering benchmarks.

// registerMore, when given, adds the caller's own class registrations before the start.
// The device is taken to clear any viewport itself (partial clears supported).
void StartRenderingClasses(void (*registerMore)() = nullptr);
