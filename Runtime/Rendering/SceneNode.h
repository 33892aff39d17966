#pragma once
// One entry of the flat lists culling walks: the renderer and the few values the tests
// read without touching it. Bounds live in a parallel array.

#include <cstdint>

class BaseRenderer;

using SceneHandle = int32_t;
constexpr SceneHandle kInvalidSceneHandle = -1;

struct SceneNode
{
    BaseRenderer* renderer = nullptr; // null for an occlusion object without a live renderer
    int32_t layer = 0;
    int32_t occlusionIndex = -1;
    uint32_t lodGroupIndex = 0;
    uint32_t lodMask = 0;
    uint8_t wantsWillRenderObject = 0;
    uint8_t inDirtyList = 0;
    uint8_t pendingRemoval = 0;
};
