#pragma once
// AudioBehaviour (class 180): the base of the audio source and listener; a behaviour with
// no fields of its own. Main thread.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

class AudioBehaviour : public Behaviour
{
    ZZ_OBJECT_CLASS(AudioBehaviour, Behaviour)
public:
    explicit AudioBehaviour(MemoryLabel label) : Behaviour(label) {}
    ~AudioBehaviour() override = default;
    void AddToManager() override {}
    void RemoveFromManager() override {}
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }
};
