#pragma once
// The names the terrain looks its built-in shaders up by, and the one message it logs
// when they are missing.

inline constexpr const char* kTerrainDiffuseShaderName = "Diffuse";
inline constexpr const char* kTerrainFirstPassShaderName = "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass";
inline constexpr const char* kTerrainAddPassShaderName = "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass";
inline constexpr const char* kTerrainMissingShadersMessage =
    "Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader in Graphics "
    "settings.";
