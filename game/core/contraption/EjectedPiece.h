#pragma once
// EjectedPiece: a loose piece a part throws off during a run (the burst thruster's lid). It
// flies on its launch velocity under gravity, spins about the depth axis and is destroyed
// when its lifetime runs out; before Init it does nothing. Main thread.

#include "game/core/EffectPool.h" // GameBehaviour registers its getter
#include "game/core/GameBehaviour.h"

class EjectedPiece : public GameBehaviour
{
    ZZ_CLASS(EjectedPiece, GameBehaviour);

public:
    ZZ_FIELD(bool, active);
    ZZ_FIELD(ZozezEngine::Vector3, velocity);
    // Seconds left.
    ZZ_FIELD(float, lifetime);
    // Degrees per second.
    ZZ_FIELD(float, spin);

    void Ctor() { GameBehaviour::Ctor(); }
    ZZ_CONSTRUCTOR(Ctor);

    // Launches the piece and plays the game data's eject sound at it.
    void Init(ZozezEngine::Vector3 launchVelocity, float spinSpeed, float seconds);
    ZZ_METHOD(Init);
    void Update();
    ZZ_METHOD(Update);
};
