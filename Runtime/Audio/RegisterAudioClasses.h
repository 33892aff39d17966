#pragma once
// The audio library's engine classes, registered from the generated start-up list.

void RegisterAudioClasses();
