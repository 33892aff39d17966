#pragma once
// Registers the terrain classes (TerrainData, Tree) with the class registry at start-up and
// hands TerrainCollider's callbacks to the physics registration.

void RegisterTerrainClasses();
