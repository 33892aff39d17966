/*
 * Marks a contraption's lockable parts with the sides on which they have neighbours, and takes
 * those marks off again. All three entry points walk the contraption's part list; IsLockedKind
 * picks the parts for HasMatchingPart and Decorate, while Undecorate looks at every alive part.
 * The result is kept only in the JointLockDecoration on each part's game object, so Decorate must
 * run again after the grid changes.
 */
#include "game/core/contraption/JointLock.h"

#include "game/core/contraption/Contraption.h"
#include "managed/engine/GameObject.h"

namespace
{
bool IsLockedKind(ContraptionPart* part)
{
    return ZozezEngine::IsAlive(part) &&
           (part->partType == ContraptionPart::kTypeFrame || part->partType == ContraptionPart::kTypeFrameB);
}
} // namespace

bool JointLock::HasMatchingPart(Contraption* contraption)
{
    for (ContraptionPart* part : *contraption->get_Parts())
        if (IsLockedKind(part))
            return true;
    return false;
}

void JointLock::Undecorate(Contraption* contraption)
{
    // DestroyImmediate removes the component before the call returns, so a Decorate straight
    // afterwards adds a new one instead of finding one that awaits destruction.
    for (ContraptionPart* part : *contraption->get_Parts())
        if (ZozezEngine::IsAlive(part))
            if (auto* decoration = part->get_gameObject()->GetComponent<JointLockDecoration>();
                ZozezEngine::IsAlive(decoration))
                ZozezEngine::Object::DestroyImmediate(decoration);
}

void JointLock::Decorate(Contraption* contraption)
{
    for (ContraptionPart* part : *contraption->get_Parts())
    {
        if (!IsLockedKind(part))
            continue;
        // An existing decoration is reused, so repeated calls leave one per part.
        auto* decoration = part->get_gameObject()->GetComponent<JointLockDecoration>();
        if (!ZozezEngine::IsAlive(decoration))
            decoration = part->get_gameObject()->AddComponent<JointLockDecoration>();
        const int32_t x = part->gridX;
        const int32_t y = part->gridY;
        // The flags are rebuilt from 0, so a neighbour that has gone loses its bit. A neighbour of
        // any type counts: a part at (3, 2) with others at (4, 2) and (3, 3) gets 2 | 4 = 6.
        int32_t sides = 0;
        if (contraption->FindPartAt(x - 1, y) != nullptr)
            sides |= JointLockDecoration::kLeft;
        if (contraption->FindPartAt(x + 1, y) != nullptr)
            sides |= JointLockDecoration::kRight;
        if (contraption->FindPartAt(x, y + 1) != nullptr)
            sides |= JointLockDecoration::kUp;
        if (contraption->FindPartAt(x, y - 1) != nullptr)
            sides |= JointLockDecoration::kDown;
        decoration->sides = sides;
    }
}
