#pragma once
// PartBox: the base of the boxes the running contraption collects by touching them. It
// hides and shows the box, runs the collect sequence (effect, sound, hide, then
// ItemCollectedSignal and OnCollected), moves uncollected boxes back to their start on the
// level's reset, shows boxes found in an earlier visit with the found material, and
// follows the level's game events (back to building, play) for the tracked boxes.
// Subclasses override SetHidden, get_IsSpent, Collect, OnCollected, OnGameEvent and
// get_ProgressName by managed name. Main thread.

#include "game/core/EventDispatcher.h"
#include "game/core/GameBehaviour.h"
#include "game/core/GameEvents.h"
#include "managed/engine/Attributes.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Vector3.h"

class ContraptionPart;

class PartBox : public GameBehaviour
{
    ZZ_CLASS(PartBox, GameBehaviour);
    // Is reached through a box collider on the same object, switched off while hidden.
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&PartBox::RequiredComponents));
    static void RequiredComponents(ZozezEngine::RequireComponent* attribute);

public:
    ZZ_FIELD(ZozezEngine::GameObject*, effectPrefab);
    ZZ_FIELD(bool, collected);
    ZZ_FIELD(ZozezEngine::Vector3, startPosition);
    ZZ_FIELD(bool, positionSaved);
    ZZ_FIELD(bool, hidden);
    ZZ_FIELD(bool, isBreakable);
    ZZ_FIELD(bool, tracksProgress);
    ZZ_FIELD(bool, foundBefore);
    ZZ_FIELD(System::String*, progressName);

    bool get_IsHidden() { return hidden; }
    ZZ_METHOD(get_IsHidden);
    ZozezEngine::Vector3 get_StartPosition() { return startPosition; }
    ZZ_METHOD(get_StartPosition);

    void Start();
    ZZ_METHOD(Start);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
    void OnTriggerEnter(ZozezEngine::Collider* collider);
    ZZ_METHOD(OnTriggerEnter);
    // The level's reset: an uncollected box goes back to its start position.
    void ResetPosition();
    ZZ_METHOD(ResetPosition);
    void RefreshFoundState();
    ZZ_METHOD(RefreshFoundState);
    void ShowAsFound();
    ZZ_METHOD(ShowAsFound);
    static ContraptionPart* FindPartInParents(ZozezEngine::Collider* collider);
    ZZ_METHOD(FindPartInParents);

    // Virtual operations (the C++ entries dispatch; the ...Base bodies are the base's).
    void SetHidden(bool value);
    void SetHiddenBase(bool value);
    ZZ_METHOD_NAMED("SetHidden", SetHiddenBase);
    bool get_IsSpent();
    bool get_IsSpentBase() { return hidden; }
    ZZ_METHOD_NAMED("get_IsSpent", get_IsSpentBase);
    void Collect();
    void CollectBase();
    ZZ_METHOD_NAMED("Collect", CollectBase);
    void OnCollected();
    void OnCollectedBase() {}
    ZZ_METHOD_NAMED("OnCollected", OnCollectedBase);
    void OnGameEvent(GameEvent e);
    void OnGameEventBase(GameEvent e);
    ZZ_METHOD_NAMED("OnGameEvent", OnGameEventBase);
    // Every subclass names itself; the base answers the empty text.
    System::String* get_ProgressName();
    System::String* get_ProgressNameBase();
    ZZ_METHOD_NAMED("get_ProgressName", get_ProgressNameBase);

protected:
    // The collect sequence with the sound set's clip (the box clip unless a subclass says).
    void CollectWithClip(ZozezEngine::AudioClip* clip);
    // The box kinds that keep a found state in progress.
    bool IsTrackedKind();

private:
    EventDispatcher<GameEvent>::Handler* GameEventHandler();
};
