#pragma once
// Registers the terrain classes (TerrainData, TerrainCollider) with the class registry at start-up.

void RegisterTerrainClasses();
