/*
 * Splits the contraption into groups of joined parts and answers questions about them. ResetSearch
 * starts a flood fill over joints and enclosures, SearchStep advances it in limited portions, and
 * the finished result replaces the groups list and the live parts' groupIndex together.
 * RunSearchToEnd does this in one call, while UpdateConnectedGroups works on a search begun
 * earlier and then informs the parts. Ropes form a second graph on top of the groups, walked to
 * cache what the central part reaches or to test two parts directly. Both walks share groupWalker,
 * so each clears it first.
 */
#include "game/core/contraption/Contraption.h"

#include "game/core/contraption/GameLinks.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Time.h"

#include <cmath>

namespace
{
using ZozezEngine::IsAlive;


// Each group needs lists of its own: GroupInfo is copied by value but holds pointers to them, so a
// shared list would mix the wheels of several groups.
GroupInfo EmptyGroup()
{
    GroupInfo group{};
    group.poweredWheels = GroupInfo::ComponentList::New();
    group.expandingParts = GroupInfo::ComponentList::New();
    return group;
}

// A part of the rope family's end accessors ("get_EndA", "get_EndB"), or null.
ContraptionPart* RopeEndPart(ZozezEngine::Component* rope, const char* accessor)
{
    const Managed::Method* method = GameLinks::FindGameMethod("RopePart", accessor, 0);
    auto* end = static_cast<ContraptionPart*>(static_cast<void*>(GameLinks::CallObject(rope, method)));
    return IsAlive(end) ? end : nullptr;
}

bool RopeIsCut(ZozezEngine::Component* rope)
{
    return GameLinks::CallBool(rope, GameLinks::FindGameMethod("RopePart", "get_IsCut", 0));
}
} // namespace

// A mark of -1 means not yet reached. groupIndex is left as it is, so lookups keep answering from
// the previous groups while the new search runs.
void Contraption::ResetSearch()
{
    search = PartSearch::New();
    for (ContraptionPart* part : *parts)
    {
        part->searchMark = -1;
        search->unvisited->Enqueue(part);
    }
}

// Handles at most kSearchBudget parts of a single group, then returns with the frontier and
// partial totals kept in state, so the next call resumes there.
void Contraption::SearchStep(PartSearch* state)
{
    ++state->stepCount;
    if (state->frontier->get_Count() == 0)
    {
        while (state->unvisited->get_Count() > 0)
        {
            ContraptionPart* next = state->unvisited->Dequeue();
            // Parts already reached through a joint are still queued in unvisited; skipping them
            // keeps their group from being started twice.
            if (IsAlive(next) && next->searchMark == -1)
            {
                state->current = EmptyGroup();
                state->frontier = PartQueue::New();
                state->frontier->Enqueue(next);
                break;
            }
        }
    }
    if (state->frontier->get_Count() > 0)
    {
        // Starting at 1 and checking after the work makes the budget exact: a budget of 3 stops
        // once the third part is done. Dead or already marked parts do not count.
        int32_t budget = 1;
        while (state->frontier->get_Count() > 0)
        {
            ContraptionPart* part = state->frontier->Dequeue();
            // Several neighbours may queue a part before it is marked. If A joins B and C, and B
            // joins C, then C is queued twice; the second copy is dropped here, so its weight
            // counts once.
            if (!IsAlive(part) || part->searchMark != -1)
                continue;
            GroupInfo& group = state->current;
            part->searchMark = state->currentGroup;
            group.partCount += 1;
            group.weight += part->weight;
            group.power += part->power * powerMultiplier;
            // The central part adds its power to the total but does not by itself give the group
            // hasPower.
            if (part->power > 0.0F && part->partType != ContraptionPart::kTypeCentral)
                group.hasPower = true;
            if (GameLinks::IsFamilyInstance(part, "SwitchPart"))
            {
                group.hasSwitch = true;
                group.switchPart = part;
            }
            if (part->partType == ContraptionPart::kTypePoweredWheel)
                group.poweredWheels->Add(GameLinks::FamilyComponent(part, "PoweredWheelPart"));
            else if (part->partType == ContraptionPart::kTypeExpanding)
                group.expandingParts->Add(GameLinks::FamilyComponent(part, "ExpandingPart"));
            EnqueueJoinedParts(part, state->frontier);
            if (budget >= kSearchBudget && state->frontier->get_Count() > 0)
                break;
            ++budget;
        }
        if (state->frontier->get_Count() == 0)
        {
            // An empty frontier means the group is complete. Adding it makes Count the index, and
            // so the mark, of the next group.
            state->groups->Add(state->current);
            state->currentGroup = state->groups->Count();
        }
    }
    if (state->unvisited->get_Count() == 0 && state->frontier->get_Count() == 0)
    {
        // Indices and list change in the same step, since a groupIndex has meaning just for the
        // list it was computed with.
        for (ContraptionPart* part : *parts)
            if (IsAlive(part))
                part->groupIndex = part->searchMark;
        groups = state->groups;
        state->done = true;
    }
}

// The part can be on either side of a joint record, so both are tried. Enclosure connects parts in
// both directions even without a joint.
void Contraption::EnqueueJoinedParts(ContraptionPart* part, PartQueue* frontier)
{
    const auto visit = [&](const JointRecord& record) {
        if (record.partA == part && record.partB != nullptr && record.partB->searchMark == -1)
            frontier->Enqueue(record.partB);
        else if (record.partB == part && record.partA != nullptr && record.partA->searchMark == -1)
            frontier->Enqueue(record.partA);
    };
    VisitJointRecordsOf(part->GetInstanceID(), visit);
    if (part->enclosedPart != nullptr && part->enclosedPart->searchMark == -1)
        frontier->Enqueue(part->enclosedPart);
    if (part->enclosingPart != nullptr && part->enclosingPart->searchMark == -1)
        frontier->Enqueue(part->enclosingPart);
}

// Replaces any search in progress. Unlike FinishSearch, it neither calls OnGroupsReady nor
// recounts the switch counters.
void Contraption::RunSearchToEnd()
{
    ResetSearch();
    while (!search->done)
        SearchStep(search);
    search = nullptr;
    UpdateLinkedGroups();
}

// The recount comes after the notification, so it includes power changes that parts make in
// OnGroupsReady.
void Contraption::FinishSearch()
{
    search = nullptr;
    NotifyGroupsReady();
    RecountSwitchCounters();
    UpdateLinkedGroups();
}

void Contraption::UpdateConnectedGroups()
{
    if (search == nullptr)
        return;
    for (int32_t steps = 0; steps < kMaxSearchSteps && !search->done; ++steps)
        SearchStep(search);
    // A search that does not finish within the budget is dropped; the old groups stay.
    FinishSearch();
}

void Contraption::NotifyGroupsReady()
{
    // Reading Count afresh on each pass lets OnGroupsReady change the list without invalidating an
    // iterator.
    for (int32_t i = 0; i < parts->Count(); ++i)
        if (IsAlive(parts->Get(i)))
            parts->Get(i)->OnGroupsReady();
}

// Turns the group's ratio of power to weight into a factor. Power 8 on weight 2 gives ratio 4 and
// about 2.25; power 1 on weight 2 gives 0.5 and about 0.59. A part in no known group gets 0.
float Contraption::GetPowerFactor(ContraptionPart* part)
{
    const int32_t index = part->groupIndex;
    if (index < 0 || index >= groups->Count())
        return 0.0F;
    const GroupInfo group = groups->Get(index);
    const float power = group.power;
    float weight = group.weight;
    const Managed::Method* grounded = GameLinks::FindGameMethod("PoweredWheelPart", "get_Grounded", 0);
    for (ZozezEngine::Component* wheel : *group.poweredWheels)
    {
        if (!IsAlive(wheel) || grounded == nullptr || !Managed::IsInstance<ContraptionPart>(wheel) ||
            GameLinks::CallBool(wheel, grounded))
            continue;
        // A wheel off the ground takes 90% of its weight out of the load: weight 10 with one such
        // wheel of 2 becomes 8.2.
        weight -= 0.9F * static_cast<ContraptionPart*>(static_cast<void*>(wheel))->weight;
    }
    if (weight > 1.0F)
    {
        // The cap of 10 limits the factor to about 3.85. Both exponents give 1 at a ratio of 1, so
        // the curve has no jump where they meet.
        const float ratio = std::fmin(power / weight, 10.0F);
        return ratio > 1.0F ? ZozezEngine::Mathf::Pow(ratio, 0.585F) : ZozezEngine::Mathf::Pow(ratio, 0.75F);
    }
    // At weight 1 or less no division is made, which covers a load of zero.
    return power > 0.0F ? 1.0F : 0.0F;
}

bool Contraption::GroupHasSwitch(ContraptionPart* part)
{
    // The bounds check covers parts not yet in a group and indices beyond the current list.
    const int32_t index = part->groupIndex;
    return index >= 0 && index < groups->Count() && groups->Get(index).hasSwitch;
}

ContraptionPart* Contraption::GetGroupSwitch(ContraptionPart* part)
{
    const int32_t index = part->groupIndex;
    return index >= 0 && index < groups->Count() ? groups->Get(index).switchPart : nullptr;
}

bool Contraption::GroupHasPower(int32_t groupIndex)
{
    return groupIndex >= 0 && groupIndex < groups->Count() && groups->Get(groupIndex).hasPower;
}

float Contraption::GetGroupTime(int32_t groupIndex)
{
    return groupIndex >= 0 && groupIndex < groups->Count() ? groups->Get(groupIndex).groupTime : 0.0F;
}

int32_t Contraption::GetGroupPartCount(int32_t groupIndex)
{
    return groupIndex >= 0 && groupIndex < groups->Count() ? groups->Get(groupIndex).partCount : 0;
}

void Contraption::RecordGroundContact(ContraptionPart* part)
{
    const int32_t index = part->groupIndex;
    if (index < 0 || index >= groups->Count())
        return;
    GroupInfo group = groups->Get(index);
    group.groupTime = ZozezEngine::Time::get_time();
    // group is a local copy, so the new time would be lost without writing it back.
    groups->set_Item(index, group);
}

bool Contraption::IsGroupRunning(int32_t groupIndex)
{
    // A part not yet in a group (index -1) runs in no group.
    if (groupIndex < 0 || groupIndex >= groups->Count())
        return false;
    for (ContraptionPart* part : *parts)
        if (IsAlive(part) && part->groupIndex == groupIndex && part->IsEnabled() && part->IsPowered())
            return true;
    return false;
}

void Contraption::UpdateLinkedGroups()
{
    // Cleared before the check, so a dead central part leaves no old links behind.
    linkedGroups->Clear();
    if (!IsAlive(centralPart))
        return;
    groupWalker->Clear();
    groupWalker->Enqueue(centralPart->groupIndex);
    while (!groupWalker->IsEmpty())
    {
        const int32_t group = groupWalker->Dequeue();
        linkedGroups->Add(group);
        // Must come before EnqueueLinkedGroups: a rope with both ends in this group would
        // otherwise queue it again, and the walk would not end.
        groupWalker->Visit(group);
        EnqueueLinkedGroups(group, groupWalker);
    }
}

// A rope with two ends leads from either end's group to the other, and from its own group to both.
// With ends in groups 2 and 5 and the rope in 3, group 2 queues 5, 5 queues 2, and 3 queues both.
// With one live end it is followed just from its own group.
void Contraption::EnqueueLinkedGroups(int32_t group, GroupWalker* walker)
{
    auto queue = [&](ContraptionPart* end)
    {
        if (!walker->Visited(end->groupIndex))
            walker->Enqueue(end->groupIndex);
    };
    for (ZozezEngine::Component* rope : *ropes)
    {
        if (!IsAlive(rope) || RopeIsCut(rope))
            continue;
        ContraptionPart* a = RopeEndPart(rope, "get_EndA");
        ContraptionPart* b = RopeEndPart(rope, "get_EndB");
        // The rope component is the rope part itself.
        const int32_t ropeGroup = Managed::IsInstance<ContraptionPart>(rope)
                                      ? static_cast<ContraptionPart*>(static_cast<void*>(rope))->groupIndex
                                      : -1;
        if (a != nullptr && b != nullptr)
        {
            if (group == a->groupIndex)
                queue(b);
            else if (group == b->groupIndex)
                queue(a);
            else if (group == ropeGroup)
            {
                queue(b);
                queue(a);
            }
        }
        else if (group == ropeGroup)
        {
            if (b != nullptr)
                queue(b);
            if (a != nullptr)
                queue(a);
        }
    }
}

// Follows the ropes as they are now and stops at the target's group, so two parts in the same
// group are linked at once.
bool Contraption::AreGroupsLinked(ContraptionPart* startPart, ContraptionPart* targetPart)
{
    groupWalker->Clear();
    groupWalker->Enqueue(startPart->groupIndex);
    while (!groupWalker->IsEmpty())
    {
        const int32_t group = groupWalker->Dequeue();
        if (group == targetPart->groupIndex)
            return true;
        groupWalker->Visit(group);
        EnqueueLinkedGroups(group, groupWalker);
    }
    return false;
}

namespace
{
// The part a link test starts from: a rope's end on the collider's side, else the part.
ContraptionPart* LinkStart(ContraptionPart* part, ZozezEngine::Collider* collider)
{
    if (part->partType != ContraptionPart::kTypeRope)
        return part;
    ZozezEngine::Component* rope = GameLinks::FamilyComponent(part, "RopePart");
    if (rope == nullptr)
        Managed::RaiseNullReference();
    ContraptionPart* a = RopeEndPart(rope, "get_EndA");
    ContraptionPart* b = RopeEndPart(rope, "get_EndB");
    // An uncut rope connects its ends, so either one leads to the same groups and the first live
    // one will do.
    if (!RopeIsCut(rope))
        return a != nullptr ? a : b;
    void* args[] = {collider};
    // After a cut the ends are separate, so the collider's piece decides. The result is null if
    // that end has no live part.
    const bool onFirst =
        GameLinks::CallBool(rope, GameLinks::FindGameMethod("RopePart", "IsOnFirstPiece", 1), args);
    return onFirst ? a : b;
}
} // namespace

bool Contraption::IsLinkedToPart(ContraptionPart* part, ZozezEngine::Collider* collider, ContraptionPart* targetPart)
{
    if (!IsAlive(part) || !IsAlive(targetPart))
        return false;
    ContraptionPart* start = LinkStart(part, collider);
    return start != nullptr && AreGroupsLinked(start, targetPart);
}

// Reads the set cached by the last UpdateLinkedGroups, so a rope cut since then shows up after the
// next update.
bool Contraption::IsLinkedToCentral(ContraptionPart* part, ZozezEngine::Collider* collider)
{
    if (!IsAlive(part))
        return false;
    ContraptionPart* start = LinkStart(part, collider);
    return start != nullptr && linkedGroups->Contains(start->groupIndex);
}
