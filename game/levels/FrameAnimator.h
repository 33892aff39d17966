#pragma once
// FrameAnimator: a looping key-frame animation that shows, hides and moves child objects
// frame by frame. Stopping takes effect when the current pass over the frames ends. A pass
// that waited no time (no frames, or all of 0 s) waits one frame before the next, so the
// routine never spins. Main thread.

#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Enumerator.h"
#include "platform/runtime/List.h"

class FrameEntry : public System::Object
{
    ZZ_CLASS_EX(FrameEntry, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(ZozezEngine::Transform*, target);
    ZZ_FIELD(float, x);
    ZZ_FIELD(float, y);
    ZZ_FIELD(bool, visible);
};

class AnimationFrame : public System::Object
{
    ZZ_CLASS_EX(AnimationFrame, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    using EntryList = System::Collections::Generic::List<FrameEntry*>;
    ZZ_FIELD(EntryList*, entries);
    ZZ_FIELD(float, duration);

    void Ctor() { entries = EntryList::New(); }
    ZZ_CONSTRUCTOR(Ctor);
};

class FrameAnimator : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(FrameAnimator, ZozezEngine::MonoBehaviour);

public:
    using FrameList = System::Collections::Generic::List<AnimationFrame*>;

    ZZ_FIELD(FrameList*, frames);
    ZZ_PRIVATE_FIELD(bool, playing);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Start() { Play(); }
    ZZ_METHOD(Start);
    void OnEnable() { Play(); }
    ZZ_METHOD(OnEnable);
    void OnDisable() { Stop(); }
    ZZ_METHOD(OnDisable);
    void Play();
    ZZ_METHOD(Play);
    void Stop() { playing = false; }
    ZZ_METHOD(Stop);

private:
    Managed::Enumerator Routine();
};
