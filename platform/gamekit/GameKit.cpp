/*
 * Keeps one process-wide factory pointer, which LoadGameKit calls afresh on each lookup; while
 * unset, the lookup gives null.
 */
#include "platform/gamekit/GameKit.h"

namespace GameKit
{
namespace
{
GameKitFactory s_GameKitFactory = nullptr;
} // namespace

void SetGameKitFactory(GameKitFactory factory)
{
    s_GameKitFactory = factory;
}

std::shared_ptr<GameKitService> LoadGameKit()
{
    return s_GameKitFactory != nullptr ? s_GameKitFactory() : nullptr;
}

} // namespace GameKit
