/*
 * Start gives the renderer its fixed look and Update moves its two ends, which needs both the
 * renderer and the target alive; hiding only disables the renderer, so the ends keep following.
 */
#include "game/core/parts/RopeLine.h"

#include "managed/engine/Color.h"
#include "managed/engine/GameObject.h"

using ZozezEngine::IsAlive;

void RopeLine::Awake()
{
    // A copy of a line already has its own renderer.
    if (!IsAlive(line))
        line = get_gameObject()->AddComponent<ZozezEngine::LineRenderer>();
}

void RopeLine::Start()
{
    if (!IsAlive(line))
        return;
    line->set_material(material);
    // Update writes positions 0 and 1, so both vertices have to exist first.
    line->SetVertexCount(2);
    line->SetWidth(kWidth, kWidth);
    const ZozezEngine::Color black(0.0F, 0.0F, 0.0F, 1.0F);
    line->SetColors(black, black);
}

void RopeLine::Update()
{
    if (!IsAlive(line) || !IsAlive(target))
        return;
    line->SetPosition(0, get_transform()->TransformPoint(startOffset));
    line->SetPosition(1, target->TransformPoint(endOffset));
}

void RopeLine::OnDestroy()
{
    if (IsAlive(line))
        ZozezEngine::Object::Destroy(line);
}

void RopeLine::SetShown(bool shown)
{
    if (IsAlive(line))
        line->set_enabled(shown);
}
