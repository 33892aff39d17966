#pragma once
// Render-loop dispatch: after a camera culled, every visible renderer becomes one entry
// per material, split into an opaque and a transparent list by render queue, and drawn
// by the loop of the camera's rendering path (forward, vertex-lit or light pre-pass, the
// forward loop drawing what the pre-pass cannot), with the skybox and the opaque-only image
// filters between the two stages. Each camera owns one RenderLoop, whose lists keep their
// storage from frame to frame. Main thread.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Shaders/MaterialFwd.h"

#include <cstdint>
#include <vector>

class Camera;
class RenderTexture;
class Shader;
struct CullResults;
struct VisibleNode;
struct CameraCullingParameters;

struct RenderObjectEntry
{
    Material* material = nullptr;
    int16_t queue = 0;
    uint16_t subsetIndex = 0;
    int16_t subShaderIndex = -1;
    uint16_t materialIndex = 0;
    uint16_t lightmapIndex = 255;
    uint16_t distanceSortOrder = 0;
    int32_t staticBatchKey = 0;
    float sortDistance = 0.0F;
    float viewDistance = 0.0F;
    const VisibleNode* node = nullptr;
    Shader* shader = nullptr;
    int16_t sortingLayer = 0;
    int16_t sortingOrder = 0;
};

using RenderObjectList = std::vector<RenderObjectEntry>;

class RenderLoop
{
public:
    static constexpr int kMaxTempTextures = 8;

    explicit RenderLoop(Camera& camera) : camera(camera) {}
    RenderLoop(const RenderLoop&) = delete;
    RenderLoop& operator=(const RenderLoop&) = delete;

    void Prepare();
    void AddTempRenderTexture(RenderTexture* texture);
    void ReleaseTempRenderTextures();
    void RenderImageFilters(RenderTexture* target, bool opaqueOnly);
    ImageFilters& GetImageFilters() { return imageFilters; }

    Camera& camera;
    CullResults* cullResults = nullptr;
    CameraCullingParameters* shadowCullData = nullptr;
    Matrix4x4f worldToCamera;
    Rectf cameraRect;
    Vector3f cameraPosition;
    bool sortOrthographic = false;
    int32_t queueStart = 0;
    int32_t queueEnd = 0;
    RenderObjectList opaqueObjects;
    RenderObjectList transparentObjects;
    ImageFilters imageFilters;
    RenderTexture* tempTextures[kMaxTempTextures] = {};
    int tempTextureCount = 0;
    // Next render-queue callback of the current stage to invoke (index into the ordered callbacks).
    int32_t lastQueueInvoked = 0;
};

// The order every loop starts with: sorting layer, sorting order, then queue, ascending.
// Negative when a goes first, positive when b does, 0 when all three are equal.
int CompareLayerOrderQueue(const RenderObjectEntry& a, const RenderObjectEntry& b);

RenderLoop* CreateRenderLoop(Camera& camera);
void DeleteRenderLoop(RenderLoop* loop);
// The whole camera render after culling.
void DoRenderLoop(RenderLoop& loop, int renderingPath, CullResults& results, bool renderDepthOnly);

// Invokes the render manager's queue callbacks of [queueStart, upTo] not yet invoked in
// this stage (upTo inclusive); pass queueEnd - 1 to finish the stage.
void InvokeRenderQueueCallbacks(RenderLoop& loop, int32_t upTo);
// Whether every queue callback finishing the stage (InvokeRenderQueueCallbacks up to
// queueEnd - 1) would invoke keeps the render target.
bool RenderQueueCallbacksLeftKeepTarget(const RenderLoop& loop);

// Fills the render-loop slots of the camera code.
void RegisterRenderLoops();
