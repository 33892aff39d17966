#pragma once
// AudioModule: the IAudio of the audio manager. Its start puts it in the module slot and
// fills the player's audio steps and the script behaviours' filter hooks; its end empties
// them. Main thread.

#include "Runtime/Audio/IAudio.h"

class AudioModule final : public IAudio
{
public:
    void SetPause(bool paused) override;
    void FixedUpdate() override;
    void Update() override;
    void PostFrameUpdate() override;
    void StopAll() override;
    void StopSceneSounds() override;
    void* CreateAudioFilter(MonoBehaviour& behaviour) override;
    void SwitchAudioFilter(void* filter, int bypass) override;
    void DeleteAudioFilter(void* filter) override;
};

void CreateAudioModule();
void DestroyAudioModule();
