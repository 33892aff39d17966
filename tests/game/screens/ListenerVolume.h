#pragma once
// The volume everything is heard at (the audio manager's), for the settings tests.

float HeardVolume();
void SetHeardVolume(float volume);
