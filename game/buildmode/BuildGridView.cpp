/*
 * Shows the open cells, warning marks and joint plates of the build grid, plus one mark for the
 * current drop. Awake finds the templates and makes three parent objects, which the other methods
 * fill and empty. Rebuild redoes everything, while RefreshWarnings redoes only the warnings and
 * joints. The drop methods share the hover and refuse marks and refusedUntil, where 0 means that
 * no timed refusal is showing; Update ends such a refusal when its time is up.
 */
#include "game/buildmode/BuildGridView.h"

#include "game/buildmode/BuildModeNames.h"
#include "game/buildmode/BuildModeUi.h"
#include "game/core/contraption/GameLinks.h"
#include "game/core/contraption/JointPlate.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

namespace
{
// The child is switched off because it serves as a template or a mark and must not show until it
// is used. The result is null when there is no such child, which the users of these fields check
// for.
GameObject* FindTemplate(ZozezEngine::Transform* parent, const char* name)
{
    ZozezEngine::Transform* child = parent->Find(Managed::NewString(name));
    if (!IsAlive(child))
        return nullptr;
    GameObject* object = child->get_gameObject();
    object->SetActive(false);
    return object;
}

// Lift is taken away from z: a z of 0 with a lift of 0.5 becomes -0.5.
Vector3 Lifted(Vector3 world, float lift)
{
    return Vector3(world.x, world.y, world.z - lift);
}
} // namespace

void BuildGridView::Awake()
{
    ZozezEngine::Transform* own = get_transform();
    cellTemplate = FindTemplate(own, BuildModeNames::kGridCell);
    hoverMark = FindTemplate(own, BuildModeNames::kGridHover);
    refuseMark = FindTemplate(own, BuildModeNames::kGridRefuse);
    // The list holds the addresses of the fields, so the loop can assign each one and tell by its
    // address which name to use.
    for (GameObject** parent : {&cells, &warnings, &joints})
    {
        *parent = GameObject::New(parent == &cells      ? BuildModeNames::kGridCells
                                  : parent == &warnings ? BuildModeNames::kGridWarnings
                                                        : BuildModeNames::kGridJoints);
        (*parent)->set_layer(get_gameObject()->get_layer());
        (*parent)->get_transform()->set_parent(own);
    }
}

void BuildGridView::Clear(GameObject* parent)
{
    if (!IsAlive(parent))
        return;
    ZozezEngine::Transform* transform = parent->get_transform();
    // Counting down keeps the remaining indexes valid if a child leaves the list. Each child is
    // also switched off, so it is out of sight even if its destruction completes later.
    for (int32_t i = transform->get_childCount() - 1; i >= 0; --i)
    {
        GameObject* old = transform->GetChild(i)->get_gameObject();
        old->SetActive(false);
        ZozezEngine::Object::Destroy(old);
    }
}

GameObject* BuildGridView::AddCopy(GameObject* source, GameObject* parent, Vector3 world, float lift)
{
    auto* copy = static_cast<GameObject*>(ZozezEngine::Object::Instantiate(source));
    copy->get_transform()->set_parent(parent->get_transform());
    // The world position is set after the parent, so the parent's own placement cannot shift the
    // copy. Activation comes last because the copied template is normally switched off.
    copy->get_transform()->set_position(Lifted(world, lift));
    copy->SetActive(true);
    return copy;
}

void BuildGridView::Rebuild(BuildModeUi* ui)
{
    if (!IsAlive(cells))
        return;
    Clear(cells);
    cellCount = 0;
    HideDropMark();
    // This comes before the return below, so old warnings and joints are cleared even when there
    // is no contraption to draw cells for.
    RefreshWarnings(ui);
    if (!IsAlive(ui) || !IsAlive(cellTemplate) || !IsAlive(ui->get_Contraption()) || !GameLinks::HasLevelManager())
        return;
    const int32_t rows = GameLinks::LevelRowCount();
    const int32_t maxX = GameLinks::LevelMaxX();
    // The row count is an exclusive bound but maxX is inclusive: 3 rows with x from -2 to 2 visit
    // 15 cells.
    for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = GameLinks::LevelMinX(); x <= maxX; ++x)
        {
            if (!ui->IsCellOpen(x, y))
                continue;
            AddCopy(cellTemplate, cells, ui->GridCellToWorld(x, y), kCellLift);
            ++cellCount;
        }
}

void BuildGridView::RefreshWarnings(BuildModeUi* ui)
{
    if (!IsAlive(warnings) || !IsAlive(joints))
        return;
    Clear(warnings);
    Clear(joints);
    warningCount = 0;
    jointCount = 0;
    Contraption* contraption = IsAlive(ui) ? ui->get_Contraption() : nullptr;
    // Stored even when null, because Update uses it to decide whether the warnings and joints are
    // shown.
    marked = contraption;
    if (!IsAlive(contraption))
        return;
    // The readiness check sets every part's placement flag.
    contraption->IsReadyToRun();
    for (ContraptionPart* part : *contraption->get_Parts())
    {
        if (!IsAlive(part))
            continue;
        // The run's joining pass: each pair from its left or lower member.
        ContraptionPart* right = contraption->FindPartAt(part->gridX + 1, part->gridY);
        // Looking only at gridX + 1 and gridY - 1 meets each neighbouring pair once: parts at
        // (2,3) and (2,2) are paired from (2,3), since (2,2) looks at (2,1).
        ContraptionPart* below = contraption->FindPartAt(part->gridX, part->gridY - 1);
        // A joint is counted only if its plate was actually placed.
        if (Contraption::CanJoin(part, right, 0) && JointPlate::Place(part, right, joints->get_transform()) != nullptr)
            ++jointCount;
        if (Contraption::CanJoin(part, below, 3) && JointPlate::Place(part, below, joints->get_transform()) != nullptr)
            ++jointCount;
        // The ui can be used without a check here, since a live contraption can only have come
        // from a live ui.
        const bool inGround = GameLinks::HasLevelManager() && ui->IsCellInGround(part->gridX, part->gridY);
        // One mark is enough for a part that is both in the ground and wrongly placed.
        if (IsAlive(refuseMark) && (inGround || !part->get_PlacementValid()))
        {
            AddCopy(refuseMark, warnings, ui->GridCellToWorld(part->gridX, part->gridY), kMarkLift);
            ++warningCount;
        }
    }
}

void BuildGridView::Place(GameObject* mark, Vector3 cellWorld, float lift)
{
    if (!IsAlive(mark))
        return;
    mark->get_transform()->set_position(Lifted(cellWorld, lift));
    if (!mark->get_activeSelf())
        mark->SetActive(true);
}

void BuildGridView::ShowDropMark(Vector3 cellWorld, bool accepted)
{
    // Clearing the timer lets the new mark replace a timed refusal; otherwise Update would hide it
    // at the old deadline.
    refusedUntil = 0.0F;
    Place(accepted ? hoverMark : refuseMark, cellWorld, kMarkLift);
    GameObject* other = accepted ? refuseMark : hoverMark;
    if (IsAlive(other) && other->get_activeSelf())
        other->SetActive(false);
}

void BuildGridView::HideDropMark()
{
    if (IsAlive(hoverMark) && hoverMark->get_activeSelf())
        hoverMark->SetActive(false);
    // A refusal that is still timed stays visible, so a call from Rebuild does not cut it short.
    if (refusedUntil <= 0.0F && IsAlive(refuseMark) && refuseMark->get_activeSelf())
        refuseMark->SetActive(false);
}

void BuildGridView::ShowRefused(Vector3 cellWorld)
{
    ShowDropMark(cellWorld, false);
    // Set after ShowDropMark, which resets the timer to 0.
    refusedUntil = ZozezEngine::Time::get_time() + kRefusedSeconds;
}

void BuildGridView::Update()
{
    // Warnings and joints follow the contraption's own active flag, and are hidden when it is
    // gone.
    const bool partsShown = IsAlive(marked) && marked->get_gameObject()->get_activeSelf();
    for (GameObject* parent : {warnings, joints})
        if (IsAlive(parent) && parent->get_activeSelf() != partsShown)
            parent->SetActive(partsShown);
    if (refusedUntil > 0.0F && ZozezEngine::Time::get_time() >= refusedUntil)
    {
        // The timer must be cleared first, or HideDropMark would leave the refuse mark showing.
        refusedUntil = 0.0F;
        HideDropMark();
    }
}

bool BuildGridView::get_HoverShown()
{
    return IsAlive(hoverMark) && hoverMark->get_activeSelf();
}
