/*
 * Tallies a contraption's controls by part type and facing, switches its parts, gathers them into
 * clusters sorted by x and applies the power boost. The tallies live in three maps from part type
 * to a row of integers indexed by facing. ActivateParts sends a request down one of three routes:
 * the farthest single part, all powered parts together, or the parts that pass a filter. The
 * powered and unpowered tallies are snapshots, so RecountSwitchCounters has to run after power
 * changes for queries on them to be current. The boost sets the multiplier that the group search
 * reads when it sums power.
 */
#include "game/core/contraption/Contraption.h"

#include "game/core/contraption/ContraptionNames.h"
#include "game/core/contraption/GameLinks.h"
#include "game/hud/SoundManager.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Quaternion.h"

namespace
{
using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

// Null stands for a part type with no row yet; callers take it as a count of zero or as the cue to
// create the row.
Managed::Array<int32_t>* CountersOf(Contraption::CounterMap* map, int32_t partType)
{
    Managed::Array<int32_t>* counters = nullptr;
    map->TryGetValue(partType, counters);
    return counters;
}

int32_t CounterAt(Managed::Array<int32_t>* counters, int32_t facing)
{
    if (facing < 0 || facing >= counters->Length())
        Managed::RaiseIndexOutOfRange();
    return (*counters)[facing];
}
} // namespace

// Returns 0 whenever either cluster is in category 1, so ties do not carry over: with A at x 1, B
// in category 1 and C at x 0, A ties B and B ties C, yet A sorts after C.
int32_t PartClusterOrder::Compare(PartCluster* a, PartCluster* b)
{
    if (PartControls::PartControlCategory(a->category) == 1 || PartControls::PartControlCategory(b->category) == 1)
        return 0;
    if (a->position.x < b->position.x)
        return -1;
    return a->position.x > b->position.x ? 1 : 0;
}

// With switchOn true this picks matching parts that are off, with false those that are on. A part
// without an on/off state passes either way.
bool ActivationFilter::Passes(ContraptionPart* part)
{
    return part->partType == partType && part->GetFacing() == facing &&
           (part->IsEnabled() != switchOn || !part->HasOnOffState());
}

// Counter types 25 and 26 are folded into the engine category, so clusters treat them as engines.
int32_t PartControls::PartControlCategory(int32_t partType)
{
    const int32_t category = ContraptionPart::CounterType(partType);
    return category == 25 || category == 26 ? ContraptionPart::kTypeEngine : category;
}

// ---- Counters ----

void Contraption::AddCount(CounterMap* map, int32_t partType, int32_t facing, int32_t amount)
{
    // An existing row takes the amount as it is, so a negative one counts parts off: 3 with -1
    // leaves 2.
    if (Managed::Array<int32_t>* counters = CountersOf(map, partType))
    {
        if (facing < 0 || facing >= counters->Length())
            Managed::RaiseIndexOutOfRange();
        (*counters)[facing] += amount;
        return;
    }
    // Taking away from a type with no row leaves the map untouched; the first positive amount
    // creates the row.
    if (amount <= 0)
        return;
    // Checked before the allocation and the Add, so a bad facing raises without leaving an empty
    // row in the map.
    if (facing < 0 || facing >= kCounterFacings)
        Managed::RaiseIndexOutOfRange();
    auto* counters = Managed::Array<int32_t>::New(kCounterFacings);
    (*counters)[facing] = amount;
    map->Add(partType, counters);
}

// A type with no row gives 0 for whatever facing is asked, while a type with a row raises if the
// facing lies outside it.
int32_t Contraption::CountersAt(CounterMap* map, int32_t partType, int32_t facing)
{
    Managed::Array<int32_t>* counters = CountersOf(map, partType);
    return counters != nullptr ? CounterAt(counters, facing) : 0;
}

void Contraption::AddAttachCount(int32_t partType, int32_t facing, int32_t amount)
{
    AddCount(attachCounters, partType, facing, amount);
}

void Contraption::AddPoweredCount(int32_t partType, int32_t facing, int32_t amount)
{
    AddCount(poweredCounters, partType, facing, amount);
}

void Contraption::AddUnpoweredCount(int32_t partType, int32_t facing, int32_t amount)
{
    AddCount(unpoweredCounters, partType, facing, amount);
}

bool Contraption::HasAttachCount(int32_t partType, int32_t facing)
{
    return CountersAt(attachCounters, partType, facing) > 0;
}

bool Contraption::HasPoweredCount(int32_t partType, int32_t facing)
{
    return CountersAt(poweredCounters, partType, facing) > 0;
}

bool Contraption::HasUnpoweredCount(int32_t partType, int32_t facing)
{
    return CountersAt(unpoweredCounters, partType, facing) > 0;
}

bool Contraption::HasControl(int32_t partType, int32_t facing)
{
    return HasAttachCount(partType, facing) || HasPoweredCount(partType, facing) || HasUnpoweredCount(partType, facing);
}

// Rebuilds both tallies from the parts list, discarding earlier single adjustments. The attach
// counts are left alone.
void Contraption::RecountSwitchCounters()
{
    // Rows are zeroed in place, so a type that has lost its parts keeps a row of zeros, which the
    // queries read the same as no row.
    auto zero = [](int32_t, Managed::Array<int32_t>* counters)
    {
        for (int32_t i = 0; i < counters->Length(); ++i)
            (*counters)[i] = 0;
    };
    poweredCounters->ForEach(zero);
    unpoweredCounters->ForEach(zero);
    for (ContraptionPart* part : *parts)
    {
        // Parts with power of their own stay out of both tallies, as do parts that cannot be
        // enabled.
        if (!part->CanBeEnabled() || part->power > 0.0F)
            continue;
        if (part->IsPowered())
            AddPoweredCount(part->partType, part->GetFacing(), 1);
        else
            AddUnpoweredCount(part->partType, part->GetFacing(), 1);
    }
}

// Counts pairs of type and facing with at least one powered part, not the parts themselves: a row
// of 2, 0, 1, 0 adds 2.
int32_t Contraption::CountPoweredControls()
{
    int32_t count = 0;
    poweredCounters->ForEach(
        [&](int32_t partType, Managed::Array<int32_t>* counters)
        {
            if (partType == 6)
                return;
            // Facings from 4 up are ignored even if the row is longer, and a shorter row ends the
            // loop early.
            for (int32_t facing = 0; facing < 4 && facing < counters->Length(); ++facing)
                if ((*counters)[facing] >= 1)
                    ++count;
        });
    return count;
}

bool Contraption::IsControlEnabled(int32_t partType, int32_t facing)
{
    for (ContraptionPart* part : *parts)
        if (part->partType == partType && part->GetFacing() == facing && part->IsEnabled())
            return true;
    return false;
}

bool Contraption::AnyWeightedPartEnabled()
{
    for (ContraptionPart* part : *parts)
        if (part->weight > 0.0F && part->IsEnabled())
            return true;
    return false;
}

// Gives false when no part has weight, so an empty contraption does not pass as fully enabled. A
// weighted part that cannot be enabled does not hold the result back.
bool Contraption::AllWeightedPartsEnabled()
{
    bool anyWeighted = false;
    for (ContraptionPart* part : *parts)
    {
        if (part->weight <= 0.0F)
            continue;
        anyWeighted = true;
        if (part->CanBeEnabled() && !part->IsEnabled())
            return false;
    }
    return anyWeighted;
}

// ---- Activation ----

void Contraption::ActivateParts(int32_t partType, int32_t facing)
{
    // These two types go one part per call, chosen by distance, and the facing is ignored.
    if (partType == ContraptionPart::kTypeTethered || partType == ContraptionPart::kTypeSpringLink)
    {
        ActivateFarthest(partType);
        return;
    }
    // The engine control acts on the powered parts of all groups, whatever their type or facing.
    if (partType == ContraptionPart::kTypeEngine)
    {
        ToggleAllPowered(0);
        return;
    }
    // One part still off is enough to make this a switch-on. With one part on and two off, off is
    // 2 and the filter passes those two; once all three are on, off is 0 and it passes all three.
    int32_t off = 0;
    for (ContraptionPart* part : *parts)
        if (part->partType == partType && part->GetFacing() == facing && !part->IsEnabled() && part->CanBeEnabled() &&
            part->HasOnOffState())
            ++off;
    ActivationFilter filter{};
    filter.partType = partType;
    filter.facing = facing;
    filter.switchOn = off >= 1;
    ActivateWhere(filter);
}

// A null accept releases every live part; otherwise the callback decides for each.
void Contraption::ReleaseParts(bool (*accept)(ContraptionPart*))
{
    for (ContraptionPart* part : *parts)
        if (IsAlive(part) && (accept == nullptr || accept(part)))
            part->Release();
}

// The filter is asked right before each part's own Activate, so it sees state changes caused by
// parts activated earlier in the loop.
void Contraption::ActivateWhere(ActivationFilter filter)
{
    // Walking a copy keeps the loop valid if Activate adds or removes parts, and the IsAlive check
    // skips a part that an earlier activation destroyed.
    PartList* snapshot = PartList::New(parts->Count());
    for (ContraptionPart* part : *parts)
        snapshot->Add(part);
    for (ContraptionPart* part : *snapshot)
        if (IsAlive(part) && filter.Passes(part))
            part->Activate();
}

// Two passes keep the direction the same for all chosen parts, because off is final before the
// first SetEnabled. With four chosen and one off, that one is turned on; with none off, all four
// are turned off. The result counts the eligible parts, not those switched, so 0 means there was
// nothing to control.
int32_t Contraption::SwitchPowered(int32_t groupIndex, bool anyGroup)
{
    PartList* chosen = PartList::New();
    int32_t off = 0;
    for (ContraptionPart* part : *parts)
    {
        if (!anyGroup && part->groupIndex != groupIndex)
            continue;
        if (!part->CanBeEnabled() || !part->IsPowered())
            continue;
        chosen->Add(part);
        if (!part->IsEnabled())
            ++off;
    }
    for (ContraptionPart* part : *chosen)
    {
        if (off >= 1 && !part->IsEnabled())
            part->SetEnabled(true);
        else if (off == 0 && part->IsEnabled())
            part->SetEnabled(false);
    }
    return chosen->Count();
}

// The argument is ignored, and the -1 is not read because anyGroup is true.
void Contraption::ToggleAllPowered(int32_t)
{
    SwitchPowered(-1, true);
}

int32_t Contraption::ToggleGroupPowered(int32_t groupIndex)
{
    return SwitchPowered(groupIndex, false);
}

// Activates at most one part of this type: the one farthest from the mean position of the central
// part's group. Candidates may belong to other groups, and on equal distances the earlier one in
// the list wins.
void Contraption::ActivateFarthest(int32_t partType)
{
    Vector3 sum = Vector3::get_zero();
    int32_t members = 0;
    for (ContraptionPart* part : *parts)
    {
        if (!IsAlive(part))
            continue;
        // Raised inside the loop, so a list without live parts gets by without a central part.
        if (centralPart == nullptr)
            Managed::RaiseNullReference();
        if (part->groupIndex == centralPart->groupIndex)
        {
            sum = sum + part->get_transform()->get_position();
            ++members;
        }
    }
    const Vector3 centre = members > 0 ? Vector3::op_Division(sum, static_cast<float>(members)) : Vector3::get_zero();
    const Managed::Method* linked = GameLinks::FindGameMethod("SpringLinkPart", "IsLinked", 0);
    const Managed::Method* tied = GameLinks::FindGameMethod("TetheredPart", "IsTied", 0);
    ContraptionPart* best = nullptr;
    float bestDistance = 0.0F;
    for (ContraptionPart* part : *parts)
    {
        if (!IsAlive(part) || part->partType != partType)
            continue;
        // A spring link has to answer that it is linked, so a missing component or method rules
        // the part out.
        if (partType == ContraptionPart::kTypeSpringLink)
        {
            ZozezEngine::Component* link = GameLinks::FamilyComponent(part, "SpringLinkPart");
            if (link == nullptr || linked == nullptr || !GameLinks::CallBool(link, linked))
                continue;
        }
        // A balloon already let go is not released again.
        if (partType == ContraptionPart::kTypeTethered)
        {
            // Here a missing component or method lets the part through, the reverse of the spring
            // link case.
            ZozezEngine::Component* balloon = GameLinks::FamilyComponent(part, "TetheredPart");
            if (balloon != nullptr && tied != nullptr && !GameLinks::CallBool(balloon, tied))
                continue;
        }
        const float distance = Vector3::Distance(part->get_transform()->get_position(), centre);
        // Strictly greater, starting from 0, so a part exactly at the centre is not chosen.
        if (distance > bestDistance)
        {
            bestDistance = distance;
            best = part;
        }
    }
    if (IsAlive(best))
        best->Activate();
}

void Contraption::TurnOffAll()
{
    for (ContraptionPart* part : *parts)
        if (IsAlive(part) && (part->IsPowered() || part->power > 0.0F) && part->IsEnabled())
            part->SetEnabled(false);
}

void Contraption::UpdateGroupPower(int32_t groupIndex)
{
    // A driven part with power switches its group's engines from its SetEnabled, which
    // calls here again: the outer call does the work.
    if (updatingGroupPower)
        return;
    updatingGroupPower = true;
    try
    {
        // One enabled, powered part keeps the group's engines on; when the last goes off, running
        // is 0 and they are switched off.
        int32_t running = 0;
        for (ContraptionPart* part : *parts)
            if (part->groupIndex == groupIndex && part->CanBeEnabled() && part->IsEnabled() && part->IsPowered())
                ++running;
        SetGroupEnginesEnabled(groupIndex, running > 0);
    }
    catch (...)
    {
        // Without this reset an exception would leave the flag set, and each later call would
        // return at once.
        updatingGroupPower = false;
        throw;
    }
    updatingGroupPower = false;
}

void Contraption::SetGroupEnginesEnabled(int32_t groupIndex, bool on)
{
    for (ContraptionPart* part : *parts)
        if (part->power > 0.0F && part->groupIndex == groupIndex)
            part->SetEnabled(on);
}

// ---- Clusters ----

void Contraption::RebuildClusters()
{
    clusters->Clear();
    // While parts are being added, a cluster's position holds a sum; the next loop makes it a
    // mean. Two parts at x 2 and 6 give 8, then 4. The count is at least 1 because a cluster is
    // created with its first part.
    for (ContraptionPart* part : *parts)
        AddToCluster(part);
    for (PartCluster* cluster : *clusters)
        cluster->position = Vector3::op_Division(cluster->position, static_cast<float>(cluster->count));
    // Category-1 clusters first in list order, then the others by x with a stable
    // insertion: the clusters' comparison alone is not an order a sort may rely on.
    ClusterList* ordered = ClusterList::New(clusters->Count());
    PartClusterOrder* order = PartClusterOrder::New();
    // Serves as the next slot for a category 1 cluster, then as the lower bound that keeps the
    // insertion below from comparing against them.
    int32_t firstCount = 0;
    for (PartCluster* cluster : *clusters)
        if (PartControls::PartControlCategory(cluster->category) == 1)
            ordered->Insert(firstCount++, cluster);
    for (PartCluster* cluster : *clusters)
    {
        if (PartControls::PartControlCategory(cluster->category) == 1)
            continue;
        // Steps back from the end while the new cluster is strictly smaller, so equal x values
        // keep their list order. Adding 3, 1, 2 gives 3, then 1 3, then 1 2 3.
        int32_t at = ordered->Count();
        while (at > firstCount && order->Compare(cluster, ordered->Get(at - 1)) < 0)
            --at;
        ordered->Insert(at, cluster);
    }
    // Swapped in last because the loops above still read the old list. A pointer kept to that list
    // does not see the new order.
    clusters = ordered;
}

// The key is category and facing, so different part types that share a category merge into one
// cluster.
void Contraption::AddToCluster(ContraptionPart* part)
{
    const int32_t category = PartControls::PartControlCategory(part->partType);
    const int32_t facing = part->GetFacing();
    const Vector3 position = part->get_transform()->get_position();
    for (PartCluster* cluster : *clusters)
    {
        if (cluster->category == category && cluster->facing == facing)
        {
            cluster->position = cluster->position + position;
            cluster->count += 1;
            return;
        }
    }
    clusters->Add(PartCluster::New(category, facing, position, 1));
}

// ---- Boost ----

void Contraption::ApplyBoost()
{
    GameData* data = get_GameData();
    // The achievement and the sound go with a change of multiplier, so boosting again at the same
    // value skips them. The effects further down are still added, which covers parts that joined
    // since.
    if (powerMultiplier != data->tuningValue)
    {
        if (GameLinks::HasAchievementManager())
            GameLinks::ReportProgress(ContraptionNames::kBoostAchievement, 100.0);
        if (SoundManager::get_IsInstantiated() && data->boostClip != nullptr)
            SoundManager::get_Instance()->PlayClipOverload(data->boostClip);
    }
    powerMultiplier = data->tuningValue;
    for (ContraptionPart* part : *parts)
        if (part->power > 0.0F)
            AddBoostEffect(part->get_gameObject());
}

void Contraption::RemoveBoost()
{
    // Reset before the prefab check, so the boost ends even when there is no live effect to
    // remove.
    powerMultiplier = 1.0F;
    ZozezEngine::GameObject* effect = get_GameData()->effectPrefab;
    if (!IsAlive(effect))
        return;
    for (ContraptionPart* part : *parts)
    {
        if (part->power <= 0.0F)
            continue;
        ZozezEngine::Transform* child = part->get_transform()->Find(effect->get_name());
        if (IsAlive(child))
            ZozezEngine::Object::Destroy(child->get_gameObject());
    }
}

void Contraption::AddBoostEffect(ZozezEngine::GameObject* gameObject)
{
    ZozezEngine::GameObject* effect = get_GameData()->effectPrefab;
    if (effect == nullptr)
        Managed::RaiseNullReference();
    ZozezEngine::Transform* transform = gameObject->get_transform();
    // A child with this name means the part already has its effect, so repeated boosts do not
    // stack them.
    if (IsAlive(transform->Find(effect->get_name())))
        return;
    ZozezEngine::GameObject* instance =
        ZozezEngine::Object::Instantiate(effect, transform->get_position(), ZozezEngine::Quaternion::get_identity());
    // The lookups here and in RemoveBoost go by the prefab's name, so the instance must carry
    // exactly that name.
    instance->set_name(effect->get_name());
    instance->get_transform()->set_parent(transform);
}
