#pragma once
// AudioListener (class 81): where the scene is heard. Without 3D placement it has no
// settings: custom filters on its game object run on the master mix. The listener's
// volume and pause act on the audio manager. Main thread.

#include "Runtime/Audio/AudioBehaviour.h"

class AudioListener : public AudioBehaviour
{
    ZZ_OBJECT_CLASS(AudioListener, AudioBehaviour)
public:
    explicit AudioListener(MemoryLabel label) : AudioBehaviour(label) {}
    ~AudioListener() override = default;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }
};
