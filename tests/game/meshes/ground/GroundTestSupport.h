#pragma once
// The ground surfaces' test player: the headless game player with the ground shaders read
// from the data sources and default fill and edge textures drawn here, registered where
// the surfaces look them up. Main thread.

#include "tests/game/GameTestPlayer.h"

#include "managed/engine/Mesh.h"

#include <vector>

namespace GroundTests
{
// Idempotent.
void StartGroundPlayer();
// The mesh's normals, one per vertex (the scripts' mesh has no getter for them).
std::vector<ZozezEngine::Vector3> NormalsOf(ZozezEngine::Mesh* mesh);
// The mesh's vertex colours as stored (8 bits a channel), one per vertex.
std::vector<ZozezEngine::Color> ColorsOf(ZozezEngine::Mesh* mesh);
} // namespace GroundTests
