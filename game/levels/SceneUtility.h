#pragma once
// SceneUtility: camera-projection helpers over the main camera, and a coroutine that
// releases memory over a few frames. A game singleton; the helpers are static and raise
// NullReferenceException without a main camera. Main thread.

#include "game/core/Singleton.h"
#include "managed/engine/Vector3.h"
#include "platform/runtime/Enumerator.h"

class SceneUtility : public Singleton<SceneUtility>
{
    ZZ_CLASS(SceneUtility, Singleton<SceneUtility>);

public:
    // Releases asked for since the last release; the release coroutine clears it.
    ZZ_FIELD(int32_t, pendingReleases);

    // GUI coordinates (y downwards) to the world.
    static ZozezEngine::Vector3 GuiToWorldPoint(float x, float y);
    ZZ_METHOD(GuiToWorldPoint);
    // Where the ray from the camera through the viewport point meets the plane z = 0.
    static ZozezEngine::Vector3 ViewportToGroundPoint(float x, float y);
    ZZ_METHOD(ViewportToGroundPoint);
    // Where the segment from -> to leaves the view, or to when it stays inside.
    static ZozezEngine::Vector3 ClampToView(ZozezEngine::Vector3 from, ZozezEngine::Vector3 to);
    ZZ_METHOD(ClampToView);
    // One step a frame: wait, clear the releases, collect, unload unused assets.
    Managed::Enumerator ReleaseMemory();
    ZZ_METHOD(ReleaseMemory);
};
