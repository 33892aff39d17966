#pragma once
// SurfaceDefaults: the constants and fixed texts the ground surfaces, their builders and the
// level loader share (child names, shader and property names, resource paths, limits).

#include <cstdint>

struct SurfaceDefaults
{
    // The sanitising step's crossing test is off: a curve is only flagged by the caller.
    static constexpr bool checkSelfIntersection = false;
    static constexpr float colliderDepth = 10.0F;
    static constexpr int32_t texturesPerControlTexture = 4;
    static constexpr int32_t maxNodeCount = 8192;

    static constexpr const char* fillChildName = "Ground Fill";
    static constexpr const char* edgeChildName = "Ground Edge";
    static constexpr const char* colliderChildName = "Ground Collider";

    static constexpr float defaultFillUvScaleX = 1.0F;
    static constexpr float defaultFillUvScaleY = 1.0F;
    static constexpr float defaultFillUvOffsetX = 0.0F;
    static constexpr float defaultFillUvOffsetY = 0.0F;
    static constexpr bool defaultClosed = false;
    static constexpr bool defaultNoCollider = false;

    // Edge textures made for a surface without any.
    static constexpr float defaultTextureSizeX = 1.0F;
    static constexpr float defaultTextureSizeY = 1.0F;
    static constexpr float defaultTextureParam = 0.3F;

    static constexpr const char* fillShaderName = "Ground/Fill";
    static constexpr const char* edgeShaderName = "Ground/Edge";
    static constexpr const char* fillTexturePath = "Ground/DefaultFill";
    static constexpr const char* edgeTexturePath = "Ground/DefaultEdge";

    // Edge material properties; the per-texture names take the index 0 to 3 appended.
    static constexpr const char* controlWidthProperty = "_ControlWidth";
    static constexpr const char* inverseControlWidthProperty = "_InvControlWidth";
    static constexpr const char* halfTexelProperty = "_HalfTexel";
    static constexpr const char* controlTextureProperty = "_Control";
    static constexpr const char* edgeTextureProperty = "_Edge";
    static constexpr const char* edgeParametersProperty = "_EdgeParams";

    // Height profiles: the eased flank's exponent range, the plateau's widest factor, the
    // midpoint decay's exponent range and the walk's band base.
    static constexpr float peakEaseMin = 0.6F;
    static constexpr float peakEaseMax = 2.5F;
    static constexpr float peakPlateauMax = 4.0F;
    static constexpr float roughnessExponentMin = -2.0F;
    static constexpr float roughnessExponentMax = -0.5F;
    static constexpr float walkRangeBase = 2.0F;
    // Below this (the smallest positive float) a range counts as empty.
    static constexpr float emptyRange = 1.4e-45F;

    // The surface generator's defaults.
    static constexpr bool generatorReplaceWholeCurve = true;
    static constexpr float generatorPointSpacing = 0.5F;
    static constexpr float generatorAreaCenterX = 50.0F;
    static constexpr float generatorAreaCenterY = 50.0F;
    static constexpr float generatorAreaWidth = 100.0F;
    static constexpr float generatorAreaHeight = 100.0F;
    static constexpr float generatorAreaAngle = 0.0F;
};
