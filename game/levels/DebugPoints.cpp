/*
 * Draws both point lists as wire spheres at every gizmo pass; the constructor makes the lists, and
 * a null one is skipped.
 */
#include "game/levels/DebugPoints.h"

#include "managed/engine/Color.h"
#include "managed/engine/Resources.h"

void DebugPoints::Ctor()
{
    smallPoints = PointList::New();
    largePoints = PointList::New();
    ZozezEngine::MonoBehaviour::Ctor();
}

void DebugPoints::OnDrawGizmos()
{
    for (int32_t i = 0; smallPoints != nullptr && i < smallPoints->Count(); ++i)
        ZozezEngine::Gizmos::DrawWireSphere((*smallPoints)[i], kSmallRadius);
    for (int32_t i = 0; largePoints != nullptr && i < largePoints->Count(); ++i)
    {
        // Set only after the small spheres, which therefore keep the colour already current.
        ZozezEngine::Gizmos::set_color(ZozezEngine::Color(1.0F, 0.0F, 0.0F, 1.0F));
        ZozezEngine::Gizmos::DrawWireSphere((*largePoints)[i], kLargeRadius);
    }
}
