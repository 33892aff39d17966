#pragma once
// The goal objects of a level (LevelTriggerBase subclasses):
// - LevelGoal: the level's goal flag with a scrolling texture and a bobbing marker. A part
//   reaching it is registered with the level manager; once the goal test passes, it plays
//   its flag and marker animations, stops its particles and completes the level, once.
// - PartGoal: a side goal that waits only for its goalPartType and registers its arrival.
// - PartTypeTrigger: seeks part type 45 and leaves OnPartReached empty.
// They are numbered resettables, replaced by fresh copies on every return to building.
// Main thread.

#include "game/levels/LevelTriggerBase.h"
#include "managed/engine/Attributes.h"
#include "managed/engine/Material.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/Vector3.h"

#include "game/meshes/effects/MeshEffect.h"

class LevelGoal : public LevelTriggerBase
{
    ZZ_CLASS(LevelGoal, LevelTriggerBase);
    // Is reached through the box collider on the same object, switched off when finished.
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&LevelGoal::RequiredComponents));
    static void RequiredComponents(ZozezEngine::RequireComponent* attribute);

public:
    static constexpr float kScrollSpeed = 0.25F;
    static constexpr float kBobHeight = 0.25F;
    static constexpr float kBobRate = 3.0F;

    ZZ_FIELD(bool, reached);
    ZZ_FIELD(bool, finished);
    ZZ_FIELD(ZozezEngine::Material*, flagMaterial);
    ZZ_FIELD(ZozezEngine::GameObject*, flagObject);
    ZZ_FIELD(ZozezEngine::GameObject*, bobObject);
    ZZ_FIELD(ZozezEngine::ParticleSystem*, goalParticles);
    ZZ_FIELD(ZozezEngine::Vector3, bobBase);
    ZZ_FIELD(MeshEffect*, goalEffect);

    void set_BobObject(ZozezEngine::GameObject* value) { bobObject = value; }
    ZZ_METHOD(set_BobObject);
    bool get_Reached() { return reached; }
    ZZ_METHOD(get_Reached);
    bool get_Finished() { return finished; }
    ZZ_METHOD(get_Finished);

    void Start();
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);
    // Disables the goal's collider and effect.
    void Finish();
    ZZ_METHOD(Finish);
    static void HideDescendants(ZozezEngine::Transform* t);
    ZZ_METHOD(HideDescendants);
    void OnPartReached(ContraptionPart* part);
    ZZ_METHOD(OnPartReached);

protected:
    // Flag and marker animations played, particles stopped.
    void Celebrate();
};

class PartGoal : public LevelGoal
{
    ZZ_CLASS(PartGoal, LevelGoal);

public:
    void OnTriggerEnter(ZozezEngine::Collider* collider);
    ZZ_METHOD(OnTriggerEnter);
    // As the base's, but any part of the touching part's group passes the fall-back.
    bool TryReachWithPart(ContraptionPart* touching, ZozezEngine::Collider* collider, int32_t partType);
    ZZ_METHOD(TryReachWithPart);
    void OnPartReached(ContraptionPart* part);
    ZZ_METHOD(OnPartReached);
};

class PartTypeTrigger : public LevelTriggerBase
{
    ZZ_CLASS(PartTypeTrigger, LevelTriggerBase);

public:
    void OnTriggerEnter(ZozezEngine::Collider* collider);
    ZZ_METHOD(OnTriggerEnter);
};
