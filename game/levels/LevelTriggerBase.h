#pragma once
// LevelTriggerBase: the base of level objects that react when the running contraption
// reaches them (goals, numbered resettable triggers). A trigger contact counts for the part
// sought (the main part, then goalPartType when set) when the touching part's group is
// joined to it, or a part of the touching part's group lies within kReachDistance of it.
// Subclasses override OnPartReached (managed name). Main thread.

#include "game/core/GameBehaviour.h"
#include "game/core/contraption/ContraptionPart.h"
#include "managed/engine/Collider.h"

class Contraption;

class LevelTriggerBase : public GameBehaviour
{
    ZZ_CLASS(LevelTriggerBase, GameBehaviour);

public:
    static constexpr float kReachDistance = 2.5F;

    ZZ_FIELD(int32_t, resettableNumber);
    ZZ_FIELD(int32_t, goalPartType);

    int32_t get_ResettableNumber() { return resettableNumber; }
    ZZ_METHOD(get_ResettableNumber);
    void set_ResettableNumber(int32_t value) { resettableNumber = value; }
    ZZ_METHOD(set_ResettableNumber);

    void OnTriggerEnter(ZozezEngine::Collider* collider);
    ZZ_METHOD(OnTriggerEnter);
    // Tells OnPartReached the part of that type when the touching part reaches it.
    bool TryReachWithPart(ContraptionPart* touching, ZozezEngine::Collider* collider, int32_t partType);
    ZZ_METHOD(TryReachWithPart);
    // The first contraption part on the collider's transform or its ancestors, or null.
    static ContraptionPart* FindPartInParents(ZozezEngine::Collider* collider);
    // The object a contact stands for: its collider's rigid body's (a running part touches
    // with collider copies on its children), else the collider's own.
    static ZozezEngine::GameObject* BodyObjectOf(ZozezEngine::Collider* collider);
    ZZ_METHOD(FindPartInParents);

    // Virtual: the base does nothing.
    void OnPartReached(ContraptionPart* part);
    void OnPartReachedBase(ContraptionPart*) {}
    ZZ_METHOD_NAMED("OnPartReached", OnPartReachedBase);

    // The shared parts of the contact rules, for the goals and the boxes.
    // The running contraption, or null outside a run.
    static Contraption* RunningContraption();
    // This object's tag is kTriggerTagA and the collider's is kTriggerTagB.
    bool IgnoresCollider(ZozezEngine::Collider* collider);
    // A part of touching's group lies within kReachDistance of target (parts in list order).
    static bool GroupPartNear(Contraption* contraption, ContraptionPart* touching, ContraptionPart* target);
};
