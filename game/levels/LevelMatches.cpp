/*
 * Each match object captures one value in New, and its Test compares a candidate with that value,
 * so one instance can be applied to many candidates.
 */
#include "game/levels/LevelMatches.h"

#include "game/core/contraption/ContraptionPart.h"
#include "game/levels/PartBoxes.h"
#include "managed/engine/GameObject.h"
#include "platform/runtime/Strings.h"

CollectibleMatch* CollectibleMatch::New(Managed::Array<System::String*>* entry)
{
    auto* match = Managed::New<CollectibleMatch>();
    match->entry = entry;
    return match;
}

bool CollectibleMatch::Test(ZozezEngine::Object* candidate)
{
    auto* prefab = Managed::As<ZozezEngine::GameObject>(candidate);
    if (!ZozezEngine::IsAlive(prefab))
        return false;
    auto* collectible = prefab->GetComponent<LevelCollectible>();
    // A live prefab without a collectible still reaches the comparison, with a null identifier, so
    // entry[1] is read for it too.
    System::String* identifier = ZozezEngine::IsAlive(collectible) ? collectible->collectibleIdentifier : nullptr;
    return Managed::StringEquals(identifier, (*entry)[1]);
}

PartTypeMatch* PartTypeMatch::New(int32_t partType)
{
    auto* match = Managed::New<PartTypeMatch>();
    match->partType = partType;
    return match;
}

bool PartTypeMatch::Test(ContraptionPart* part)
{
    // The alive check comes first because it guards the read of the part's type.
    return ZozezEngine::IsAlive(part) && part->partType == partType;
}
