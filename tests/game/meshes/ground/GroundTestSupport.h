#pragma once
// The ground surfaces' test player: the headless game player with the ground shaders read
// from the data sources and default fill and edge textures drawn here, registered where
// the surfaces look them up. Main thread.

#include "tests/game/GameTestPlayer.h"

namespace GroundTests
{
// Idempotent.
void StartGroundPlayer();
} // namespace GroundTests
