// Moving the build area to where the running contraption stands, and the editor drawing of
// the start and goal frames.

#include "game/levels/LevelManager.h"

#include "game/core/GameTags.h"
#include "game/core/contraption/ContraptionNames.h"
#include "managed/engine/Camera.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Resources.h"
#include "managed/engine/LayerMask.h"
#include "managed/engine/Physics.h"
#include "managed/engine/RaycastHit.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <cmath>

// Re-seats the build area at a stopped or moving contraption's position by testing whole-cell
// sideways shifts and keeping the one with the most unobstructed cells. MoveBuildAreaToRunning
// works out the height and base x, then calls this counter once per candidate column. The counter
// probes a sphere at each grid cell and counts those that touch nothing on the given layers.
// OnDrawGizmos stands apart and only draws, reading the start point, the goal and the tagged
// camera.
int32_t LevelManager::CountFreeCells(int32_t column, float x, float h, float z, int32_t layerMask)
{
    int32_t free = 0;
    for (int32_t row = 0; row < gridRowCount; ++row)
    {
        // The scan reaches one cell past each end of the grid, so obstacles just outside also
        // lower the score. With gridMinX -2 and gridMaxX 2, each row probes seven cells.
        for (int32_t m = gridMinX - 1; m <= gridMaxX + 1; ++m)
        {
            const ZozezEngine::Vector3 cell(static_cast<float>(column + m) + x, static_cast<float>(row) + h, z);
            if (!ZozezEngine::Physics::CheckSphere(cell, kFreeCellRadius, layerMask))
                ++free;
        }
    }
    return free;
}

void LevelManager::MoveBuildAreaToRunning()
{
    if (!ZozezEngine::IsAlive(contraptionProto) || !ZozezEngine::IsAlive(contraptionRunning))
        return;
    ContraptionPart* buildMain = contraptionProto->FindPartOfType10();
    ContraptionPart* runMain = contraptionRunning->FindPartOfType10();
    if (!ZozezEngine::IsAlive(buildMain) || !ZozezEngine::IsAlive(runMain))
        return;
    const float xb = buildMain->get_transform()->get_localPosition().x;
    const ZozezEngine::Vector3 at = runMain->get_transform()->get_position();

    const int32_t layer = ZozezEngine::LayerMask::NameToLayer(Managed::NewString(ContraptionNames::kGroundLayer));
    // A missing layer gives -1, which must not be used as a shift count. Mask 0 matches nothing,
    // so the ray misses and each cell counts as free.
    const int32_t mask = layer >= 0 ? 1 << layer : 0;
    ZozezEngine::RaycastHit hit;
    float h = at.y;
    // A hit turns h into ground height plus the lift: from y 5 with a hit at distance 3, h is 2 +
    // kBuildAreaLift. Without a hit within 100 units, h stays at the running part's own height.
    if (ZozezEngine::Physics::Raycast(at, ZozezEngine::Vector3(0.0F, -1.0F, 0.0F), hit, 100.0F, mask))
        h = at.y - hit.get_distance() + kBuildAreaLift;

    // Subtracting the part's local x lines up the two main parts rather than the roots. With the
    // running part at 12 and a local x of 2, d is 10.
    const float d = at.x - xb;
    int32_t best = 0;
    int32_t bestCount = 0;
    for (int32_t column = gridMinX; column <= gridMaxX; ++column)
    {
        int32_t count = CountFreeCells(column, d, h, at.z, mask);
        // The extra point favours no shift. An earlier column wins only if it has at least one
        // more free cell than column 0, a later one only with at least two more.
        if (column == 0)
            ++count;
        if (count > bestCount)
        {
            best = column;
            bestCount = count;
        }
    }

    const ZozezEngine::Vector3 place(d + static_cast<float>(best), h, 0.0F);
    if (ZozezEngine::IsAlive(buildUi))
        buildUi->get_transform()->set_position(place);
    contraptionProto->get_transform()->set_position(place);
}

void LevelManager::OnDrawGizmos()
{
    ZozezEngine::Transform* goal = get_GoalObject();
    if (!ZozezEngine::IsAlive(startPoint) || !ZozezEngine::IsAlive(goal))
        return;
    const ZozezEngine::Vector3 from = startPoint->get_transform()->get_position();
    const ZozezEngine::Vector3 to = goal->get_position();
    ZozezEngine::Gizmos::DrawLine(from, to);
    ZozezEngine::GameObject* tagged =
        ZozezEngine::GameObject::FindGameObjectWithTag(Managed::LiteralString(GameTags::kMainCamera));
    auto* camera = ZozezEngine::IsAlive(tagged) ? static_cast<ZozezEngine::Camera*>(tagged->get_camera()) : nullptr;
    if (!ZozezEngine::IsAlive(camera))
        return;
    const float spread = std::tan(camera->get_fieldOfView() * 0.017453292F);
    auto frame = [spread](ZozezEngine::Vector3 at, ZozezEngine::Vector3 offset)
    {
        // The offset's z sets only the frame's size, through its absolute value, since the cube is
        // drawn at the point's own z. A width of 4 gives a height of 3.
        const float width = spread * std::fabs(offset.z);
        ZozezEngine::Gizmos::DrawWireCube(ZozezEngine::Vector3(at.x + offset.x, at.y + offset.y, at.z),
                                          ZozezEngine::Vector3(width, width / 1.3333334F, 0.0F));
    };
    frame(from, startFrameOffset);
    frame(to, goalFrameOffset);
}
