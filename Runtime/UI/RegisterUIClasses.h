#pragma once
// Registers the interface library's engine classes (rect transform, canvas, canvas renderer,
// canvas group) with the object model. Start-up, main thread.

void RegisterUIClasses();
