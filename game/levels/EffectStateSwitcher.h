#pragma once
// EffectStateSwitcher: switches an object between named visual states, each a set of
// particle systems to play and animation clips to cross-fade. With a mesh selector
// (PrefabCatalog) the selector swaps its meshes to the state's variant first and then calls
// the switch step back with the name. A name no state carries stops the current state's
// particles and animations and leaves no state current. Main thread.

#include "game/core/parts/PrefabCatalog.h"
#include "managed/engine/Animation.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/ParticleSystem.h"

class AnimationCue : public System::Object
{
    ZZ_CLASS_EX(AnimationCue, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(System::String*, clipName);
    ZZ_FIELD(ZozezEngine::Animation*, animation);
    ZZ_FIELD(float, fadeLength);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
};

class EffectState : public System::Object
{
    ZZ_CLASS_EX(EffectState, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(System::String*, name);
    ZZ_FIELD(Managed::Array<ZozezEngine::ParticleSystem*>*, particles);
    ZZ_FIELD(Managed::Array<AnimationCue*>*, animations);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
};

class EffectStateSwitcher : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(EffectStateSwitcher, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(PrefabCatalog*, meshSelector);
    ZZ_FIELD(Managed::Array<EffectState*>*, states);
    ZZ_PRIVATE_FIELD(EffectState*, currentState);

    void SwitchTo(System::String* name);
    ZZ_METHOD_SIG(SwitchTo, void(System::String*));
    void SwitchTo(const char* name);
    // The first state of exactly that name, or null.
    EffectState* FindState(System::String* name);
    ZZ_METHOD(FindState);
    // The completion step the mesh selector calls with the state name.
    void SwitchStep(System::String* name);
    ZZ_METHOD(SwitchStep);

private:
    System::Delegate* StepDelegate();
};
