/*
 * Passes a press to the OnlineContent on the parent object by calling its OnGameEvent directly, so
 * only that banner gets the show event.
 */
#include "game/cloud/content/OnlineContentFallback.h"

#include "game/cloud/content/ContentNames.h"
#include "game/cloud/content/OnlineContent.h"
#include "managed/engine/Transform.h"

void OnlineContentFallback::OnFallbackPressed()
{
    ZozezEngine::Transform* parent = get_transform()->get_parent();
    if (!ZozezEngine::IsAlive(parent))
        return;
    auto* banner = parent->GetComponent<OnlineContent>();
    if (ZozezEngine::IsAlive(banner))
        banner->OnGameEvent(GameEvent(ContentNames::kShowContentEvent));
}
