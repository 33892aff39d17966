#pragma once
// ImpactEffects: plays effects and sounds where something on the counted layers hits the
// object fast enough, at most once per minInterval of game time; one collision message kind
// (enter, stay or exit) reacts. Without allContacts the first contact on a counted layer
// ends the walk over contacts, whether or not it produced effects. Main thread.

#include "game/core/GameBehaviour.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/Collision.h"
#include "managed/engine/LayerMask.h"
#include "platform/runtime/List.h"

class ImpactEffects : public GameBehaviour
{
    ZZ_CLASS(ImpactEffects, GameBehaviour);

public:
    using KindList = System::Collections::Generic::List<int32_t>;

    // Effect kinds run per hit.
    static constexpr int32_t kPooled = 0;
    static constexpr int32_t kPoolTemplate = 1;
    static constexpr int32_t kOwnParticles = 2;
    static constexpr int32_t kInstance = 3;
    static constexpr int32_t kSound = 4;

    ZZ_FIELD(bool, effectsEnabled);
    ZZ_FIELD(float, lastEffectTime);
    ZZ_FIELD(KindList*, effectKinds);
    ZZ_FIELD(ZozezEngine::GameObject*, effectObject);
    ZZ_FIELD(ZozezEngine::AudioClip*, impactClip);
    ZZ_FIELD(ZozezEngine::LayerMask, hitLayers);
    ZZ_FIELD(float, minInterval);
    ZZ_FIELD(bool, allContacts);
    ZZ_FIELD(int32_t, messageKind);
    ZZ_FIELD(float, minSpeed);
    ZZ_FIELD(float, depthOffset);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void OnCollisionEnter(ZozezEngine::Collision* c) { HandleCollision(0, c); }
    ZZ_METHOD(OnCollisionEnter);
    void OnCollisionStay(ZozezEngine::Collision* c) { HandleCollision(1, c); }
    ZZ_METHOD(OnCollisionStay);
    void OnCollisionExit(ZozezEngine::Collision* c) { HandleCollision(2, c); }
    ZZ_METHOD(OnCollisionExit);
    void HandleCollision(int32_t kind, ZozezEngine::Collision* collision);
    ZZ_METHOD(HandleCollision);

    bool get_EffectsEnabled() { return effectsEnabled; }
    ZZ_METHOD(get_EffectsEnabled);
    void SetEffectsEnabled(bool value)
    {
        effectsEnabled = value;
        lastEffectTime = 0.0F;
    }
    ZZ_METHOD(SetEffectsEnabled);

private:
    void RunEffects(ZozezEngine::Vector3 point);
};
