#pragma once
// Registers the terrain classes (TerrainData) with the class registry at start-up.

void RegisterTerrainClasses();
