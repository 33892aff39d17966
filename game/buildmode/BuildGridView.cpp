#include "game/buildmode/BuildGridView.h"

#include "game/buildmode/BuildModeNames.h"
#include "game/buildmode/BuildModeUi.h"
#include "game/core/contraption/GameLinks.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

namespace
{
GameObject* FindTemplate(ZozezEngine::Transform* parent, const char* name)
{
    ZozezEngine::Transform* child = parent->Find(Managed::NewString(name));
    if (!IsAlive(child))
        return nullptr;
    GameObject* object = child->get_gameObject();
    object->SetActive(false);
    return object;
}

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
    cells = GameObject::New(BuildModeNames::kGridCells);
    cells->set_layer(get_gameObject()->get_layer());
    cells->get_transform()->set_parent(own);
}

void BuildGridView::Rebuild(BuildModeUi* ui)
{
    if (!IsAlive(cells))
        return;
    ZozezEngine::Transform* parent = cells->get_transform();
    for (int32_t i = parent->get_childCount() - 1; i >= 0; --i)
    {
        GameObject* old = parent->GetChild(i)->get_gameObject();
        old->SetActive(false);
        ZozezEngine::Object::Destroy(old);
    }
    cellCount = 0;
    HideDropMark();
    if (!IsAlive(ui) || !IsAlive(cellTemplate) || !IsAlive(ui->get_Contraption()) || !GameLinks::HasLevelManager())
        return;
    const int32_t rows = GameLinks::LevelRowCount();
    const int32_t maxX = GameLinks::LevelMaxX();
    for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = GameLinks::LevelMinX(); x <= maxX; ++x)
        {
            if (!ui->IsCellBuildable(x, y))
                continue;
            auto* cell = static_cast<GameObject*>(ZozezEngine::Object::Instantiate(cellTemplate));
            cell->get_transform()->set_parent(parent);
            cell->get_transform()->set_position(Lifted(ui->GridCellToWorld(x, y), kCellLift));
            cell->SetActive(true);
            ++cellCount;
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
    if (refusedUntil <= 0.0F && IsAlive(refuseMark) && refuseMark->get_activeSelf())
        refuseMark->SetActive(false);
}

void BuildGridView::ShowRefused(Vector3 cellWorld)
{
    ShowDropMark(cellWorld, false);
    refusedUntil = ZozezEngine::Time::get_time() + kRefusedSeconds;
}

void BuildGridView::Update()
{
    if (refusedUntil > 0.0F && ZozezEngine::Time::get_time() >= refusedUntil)
    {
        refusedUntil = 0.0F;
        HideDropMark();
    }
}

bool BuildGridView::get_HoverShown()
{
    return IsAlive(hoverMark) && hoverMark->get_activeSelf();
}

bool BuildGridView::get_RefuseShown()
{
    return IsAlive(refuseMark) && refuseMark->get_activeSelf();
}
