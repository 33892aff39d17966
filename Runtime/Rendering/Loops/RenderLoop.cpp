/*
 * Draws one camera's culled scene in two stages and gives the camera code its way in through a
 * table of hooks. DoRenderLoop is the driver: it readies the RenderLoop for the frame, copies LOD
 * fades into the visible nodes, builds the two object lists and hands each to the loop of the
 * rendering path. The stages share the RenderLoop's queue window, which the queue callbacks use up
 * from low to high and which is set anew for the second stage. List entries point into the cull
 * results, so they are valid only while those results stay alive and unmoved.
 */
#include "Runtime/Rendering/Loops/RenderLoop.h"

#include "Runtime/BaseClasses/KeptWork.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/Loops/ForwardRenderLoop.h"
#include "Runtime/Rendering/Loops/PrePassRenderLoop.h"
#include "Runtime/Rendering/Loops/ReplacementRendering.h"
#include "Runtime/Rendering/Loops/VertexLitRenderLoop.h"
#include "Runtime/Rendering/RenderBufferManager.h"
#include "Runtime/Rendering/RenderLoopHooks.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Rendering/RenderTexture.h"
#include "Runtime/Shaders/GrabPass.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/ColorSpace.h"

#include <cmath>

namespace
{
// Both ends are exclusive. This one has to agree with the queue <= 2500 test in
// BuildRenderObjects: 2500 is still opaque, for objects and callbacks alike, and 2501 is the first
// transparent queue.
constexpr int kOpaqueQueueEnd = 2501;
constexpr int kTransparentQueueEnd = 5000;

RenderLoop* CreateRenderLoopSlot(Camera& camera)
{
    return CreateRenderLoop(camera);
}

void ReleaseTempTexturesSlot(RenderLoop& loop)
{
    loop.ReleaseTempRenderTextures();
}

void RenderImageFiltersSlot(RenderLoop& loop, RenderTexture* target, bool opaqueOnly)
{
    loop.RenderImageFilters(target, opaqueOnly);
}

ImageFilters* GetImageFiltersSlot(RenderLoop& loop)
{
    return &loop.GetImageFilters();
}

// A std::string must not be built from a null pointer, so a missing tag is replaced before the
// call converts it.
void RenderNodesWithShaderSlot(const CullResults& results, Shader& shader, const char* tag)
{
    RenderNodesWithShader(results, shader, tag != nullptr ? tag : "");
}

// Each visible renderer's fade from its LOD group's selection (0 without a group). The
// visible nodes follow the visible-index lists in list order.
void ApplyLODFades(CullResults& results)
{
    if (results.lodFades.size() <= 1)
        return;
    // Counts on across all the lists, pairing the k-th visible index with the k-th visible node:
    // if the first list has 3 visible indices, the first index of the second list belongs to node
    // 3. Reordering either side before this runs would hand fades to the wrong renderers.
    size_t visible = 0;
    for (int i = 0; i < kNodeListCount; ++i)
        for (int32_t index : results.visibleIndices[i])
        {
            if (visible >= results.visibleNodes.size())
                return;
            const uint32_t group = results.nodeLists[i].nodes[index].lodGroupIndex;
            results.visibleNodes[visible++].lodFade = group < results.lodFades.size() ? results.lodFades[group] : 0.0F;
        }
}

// Builds the opaque and transparent entries of every visible renderer.
void BuildRenderObjects(RenderLoop& loop, CullResults& results)
{
    const Matrix4x4f& w = loop.worldToCamera;
    Shader* replacement = results.replacementShader;
    for (const VisibleNode& node : results.visibleNodes)
    {
        // An infinite or NaN inverse scale drops the renderer from both lists, whatever its
        // materials.
        if (!std::isfinite(node.invScale))
            continue;
        BaseRenderer* renderer = node.renderer;
        const Vector3f& center = node.worldAABB.m_Center;
        // Only the third row of the view matrix is needed for the depth of the bounds' centre. The
        // view looks down negative z, so a centre 10 units ahead gives viewZ -10 and a
        // viewDistance of 10.
        const float viewZ = w.Get(2, 0) * center.x + w.Get(2, 1) * center.y + w.Get(2, 2) * center.z + w.Get(2, 3);
        // Larger means nearer in both modes. In perspective a centre 10 units away gives -100 and
        // one 5 units away gives -25; a fudge of 5 turns the -100 into -105, as if farther. The
        // fudge therefore acts on squared units in perspective and on plain units in orthographic
        // sorting.
        float sortDistance = loop.sortOrthographic ? viewZ : -SqrMagnitude(loop.cameraPosition - center);
        sortDistance -= renderer->GetSortingFudge();
        const uint32_t sortingKey = renderer->GetSortingKey();
        const int materialCount = renderer->GetMaterialCount();
        for (int i = 0; i < materialCount; ++i)
        {
            Material* material = renderer->GetMaterial(i).Get();
            if (material == nullptr)
                material = Material::GetDefaultMaterial();
            if (material == nullptr)
                continue;
            Shader* shader = material->GetShader();
            if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
                continue;
            // Stays -1 when no replacement shader is in use; with one, it is the sub-shader that
            // the entry must be drawn with.
            int subShader = -1;
            int queue;
            if (replacement != nullptr)
            {
                if (!results.hasReplacementTag)
                    subShader = 0;
                else
                {
                    // The object's own shader supplies the tag value and the replacement shader is
                    // searched for a sub-shader with the same value. Failing either step skips
                    // this material only; the renderer's other materials are still tried.
                    const int value = shader->GetRuntimeShader()->GetTag(results.replacementTag, true);
                    if (value == -1)
                        continue;
                    subShader = replacement->GetSubShaderWithTagValue(results.replacementTag, value);
                    if (subShader == -1)
                        continue;
                }
            }
            // A queue set on the material wins even over the replacement shader's. The
            // replacement's queue is read from the sub-shader chosen above, so that choice has to
            // come first.
            if (material->GetCustomRenderQueue() >= 0)
                queue = material->GetCustomRenderQueue();
            else if (replacement != nullptr && replacement->GetRuntimeShader() != nullptr)
                queue = replacement->GetRuntimeShader()->GetSubShaderQueue(subShader);
            else
                queue = shader->GetRuntimeShader()->m_Queue;
            RenderObjectEntry entry;
            entry.material = material;
            entry.queue = int16_t(queue);
            entry.subsetIndex = uint16_t(renderer->GetSubsetIndex(i));
            entry.subShaderIndex = int16_t(subShader);
            entry.materialIndex = uint16_t(i);
            entry.lightmapIndex = renderer->GetLightmapIndexByte();
            entry.distanceSortOrder = renderer->GetDistanceSortOrder();
            entry.staticBatchKey = renderer->GetStaticBatchKey();
            entry.sortDistance = sortDistance;
            entry.viewDistance = -viewZ;
            // Points into results.visibleNodes, so that container must not grow or be reordered
            // until both stages are drawn.
            entry.node = &node;
            entry.shader = replacement != nullptr ? replacement : shader;
            // The key packs the layer in the low half and the order in the high half; the casts
            // bring back the sign, so a low half of 0xFFFF is layer -1 and sorts before layer 0.
            entry.sortingLayer = int16_t(sortingKey & 0xFFFF);
            entry.sortingOrder = int16_t(sortingKey >> 16);
            (queue <= 2500 ? loop.opaqueObjects : loop.transparentObjects).push_back(entry);
        }
    }
}
} // namespace

// Sorting order outranks the queue: within one layer, order 0 with queue 3000 goes before order 1
// with queue 2000. A result of 0 leaves the caller free to apply its own further criteria.
int CompareLayerOrderQueue(const RenderObjectEntry& a, const RenderObjectEntry& b)
{
    if (a.sortingLayer != b.sortingLayer)
        return a.sortingLayer < b.sortingLayer ? -1 : 1;
    if (a.sortingOrder != b.sortingOrder)
        return a.sortingOrder < b.sortingOrder ? -1 : 1;
    if (a.queue != b.queue)
        return a.queue < b.queue ? -1 : 1;
    return 0;
}

namespace
{
// The object lists of deleted loops (a level's cameras go with it), kept for the next
// cameras' loops with their room.
using KeptObjectLists = KeptStorage<RenderObjectList, 1, 64>;
} // namespace

RenderLoop* CreateRenderLoop(Camera& camera)
{
    RenderLoop* loop = new RenderLoop(camera);
    KeptObjectLists::Take(loop->opaqueObjects);
    KeptObjectLists::Take(loop->transparentObjects);
    if (loop->opaqueObjects.capacity() == 0)
        loop->opaqueObjects.reserve(1);
    return loop;
}

void DeleteRenderLoop(RenderLoop* loop)
{
    // The lists have to be given away before the delete, whose destructor would free their
    // storage. A null loop is accepted, since deleting null does nothing.
    if (loop != nullptr)
    {
        KeptObjectLists::Give(loop->opaqueObjects);
        KeptObjectLists::Give(loop->transparentObjects);
    }
    delete loop;
}

void RenderLoop::Prepare()
{
    worldToCamera = camera.GetWorldToCameraMatrix();
    cameraPosition = camera.GetCameraPosition();
    cameraRect = camera.GetRenderRectangle();
    const int mode = camera.GetTransparencySortMode();
    // Mode 2 forces orthographic sorting and mode 1 perspective sorting; any other value follows
    // the camera's projection.
    sortOrthographic = mode == 2 ? true : (mode == 1 ? false : camera.GetOrthographic());
    opaqueObjects.clear();
    transparentObjects.clear();
    // Only forgets the recorded textures without returning them to the pool, so
    // ReleaseTempRenderTextures has to run before the next Prepare.
    tempTextureCount = 0;
}

void RenderLoop::AddTempRenderTexture(RenderTexture* texture)
{
    if (tempTextureCount < kMaxTempTextures)
        tempTextures[tempTextureCount++] = texture;
}

void RenderLoop::ReleaseTempRenderTextures()
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    for (int i = 0; i < tempTextureCount; ++i)
        if (pool != nullptr && tempTextures[i] != nullptr)
            pool->ReleaseTempBuffer(tempTextures[i]);
    // With the count at zero, a second call gives no buffer back twice.
    tempTextureCount = 0;
    ShaderLang::ReleaseGrabTextures();
}

void RenderLoop::RenderImageFilters(RenderTexture* target, bool opaqueOnly)
{
    const bool intermediate = camera.NeedsImageFilterTexture();
    // A camera that drew straight into its target hands the filters a copy of it.
    const bool grab = imageFilters.HasImageFilters() && camera.RendersDirectlyToTarget();
    if (grab)
    {
        // The opaque pass needs the copy only if some filter runs there; otherwise into stays null
        // and nothing is grabbed. The final pass copies into the texture that the opaque filters
        // would have left as the target.
        RenderTexture* into = opaqueOnly
                                  ? (imageFilters.HasOpaqueFilters() ? imageFilters.GetFirstTempTexture() : nullptr)
                                  : imageFilters.GetTargetAfterOpaque(intermediate, grab);
        if (into != nullptr)
        {
            GetGfxDevice().ResetActiveSurfaceStates();
            const RectInt rect = RoundRectToPixels(camera.GetRenderTargetRect(false));
            // The copied size is held to the texture's own: a 1920 wide rectangle with a 1024 wide
            // texture copies 1024 columns.
            into->GrabPixels(rect.x, rect.y, std::min(rect.width, into->GetWidth()),
                             std::min(rect.height, into->GetHeight()));
            into->CorrectVerticalTexelSize(true);
        }
    }
    imageFilters.DoRender(target, intermediate, opaqueOnly, grab, camera.GetUsingHDR());
    // The transparent stage draws where the opaque filters left the image (a camera without
    // filter textures keeps its target).
    if (opaqueOnly && !grab)
        if (RenderTexture* after = imageFilters.GetTargetAfterOpaque(intermediate, grab))
            camera.SetCurrentTargetTexture(after);
}

void InvokeRenderQueueCallbacks(RenderLoop& loop, int32_t upTo)
{
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr || loop.cullResults == nullptr)
        return;
    // Resumes where the last call in this stage stopped. In the opaque stage a call with 2000
    // covers queues 0 to 2000, a following one with 2500 covers 2001 to 2500, and a repeated 2000
    // returns at once.
    const int32_t from = std::max(loop.lastQueueInvoked, loop.queueStart);
    const int32_t to = std::min(upTo, loop.queueEnd - 1);
    if (to < from)
        return;
    const RenderManager::QueueCallbacks& callbacks = manager->GetQueueCallbacks();
    for (auto it = callbacks.lower_bound(from); it != callbacks.end() && it->first <= to; ++it)
        if (it->first >= 0 && it->first < 5000)
            it->second->RenderRenderable(*loop.cullResults);
    // Holds a queue value, the first one not yet covered, and moves on even when no callback was
    // registered in the range.
    loop.lastQueueInvoked = to + 1;
}

// Looks at the same range a finishing InvokeRenderQueueCallbacks would take, but leaves
// lastQueueInvoked alone, so asking does not use the callbacks up. With nothing left to invoke the
// answer is true.
bool RenderQueueCallbacksLeftKeepTarget(const RenderLoop& loop)
{
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr || loop.cullResults == nullptr)
        return true;
    const int32_t from = std::max(loop.lastQueueInvoked, loop.queueStart);
    const int32_t to = loop.queueEnd - 1;
    const RenderManager::QueueCallbacks& callbacks = manager->GetQueueCallbacks();
    for (auto it = callbacks.lower_bound(from); it != callbacks.end() && it->first <= to; ++it)
        if (it->first >= 0 && it->first < 5000 && !it->second->KeepsRenderTarget())
            return false;
    return true;
}

void DoRenderLoop(RenderLoop& loop, int renderingPath, CullResults& results, bool)
{
    GfxDevice& device = GetGfxDevice();
    // The queue callbacks do nothing while this is null, so it is set before any stage draws.
    loop.cullResults = &results;
    loop.shadowCullData = results.shadowCullData.get();
    const bool wireframe = device.GetWireframe();
    // Has to precede BuildRenderObjects, which reads the view matrix, camera position and sort
    // mode set here and appends to the lists emptied here.
    loop.Prepare();
    ApplyLODFades(results);
    BuildRenderObjects(loop, results);
    const bool linear = GetActiveColorSpace() == kColorSpaceLinear;

    const bool vertexLit = renderingPath == kRenderPathVertexLit;
    loop.queueStart = 0;
    loop.queueEnd = kOpaqueQueueEnd;
    loop.lastQueueInvoked = loop.queueStart;
    // The depth textures the pre-pass made, which the forward-drawn objects join.
    PrePassOutputs prePass;
    if (renderingPath == kRenderPathForward)
        DoForwardRenderLoop(loop, loop.opaqueObjects, true, false, nullptr, results.activeLights, linear, true);
    else if (renderingPath == kRenderPathLightPrePass)
    {
        // The pre-pass draws what has a pre-pass sub-shader and hands the rest back. Without
        // a texture to render into it draws nothing, and the forward loop draws (and clears) all.
        RenderObjectList forwardObjects;
        const bool drew =
            DoPrePassRenderLoop(loop, loop.opaqueObjects, forwardObjects, results.activeLights, linear, prePass);
        if (!forwardObjects.empty())
        {
            DoForwardRenderLoop(loop, forwardObjects, true, drew, prePass.mainShadow, results.activeLights, linear,
                                !drew);
            // In the opaque stage this adds the objects to the depth-normals texture only.
            RenderForwardObjectsIntoDepthTextures(loop.camera, prePass.depthTarget, prePass.depthNormals,
                                                  forwardObjects, prePass.separateDepth, true);
        }
    }
    else
        DoVertexLitRenderLoop(loop, loop.opaqueObjects, true, results.activeLights, linear, true);

    // The skybox gets sRGB conversion on write only in linear colour space; it is switched off
    // again before the image filters run.
    device.SetSRGBWrite(linear);
    loop.camera.RenderSkybox();
    device.SetSRGBWrite(false);
    loop.RenderImageFilters(loop.camera.GetTargetTexture(), true);

    loop.queueStart = kOpaqueQueueEnd;
    loop.queueEnd = kTransparentQueueEnd;
    // Starts the callback window again at 2501, so transparent callbacks run even if the opaque
    // stage did not finish its own.
    loop.lastQueueInvoked = loop.queueStart;
    // Light pre-pass cameras take the forward branch here too, as only the opaque stage has a
    // pre-pass.
    if (vertexLit)
        DoVertexLitRenderLoop(loop, loop.transparentObjects, false, results.activeLights, linear, false);
    else
        DoForwardRenderLoop(loop, loop.transparentObjects, false, false, nullptr, results.activeLights, linear, false);
    // On the forward and vertex-lit paths prePass was never filled, so its null depthTarget makes
    // this return at once.
    RenderForwardObjectsIntoDepthTextures(loop.camera, prePass.depthTarget, prePass.depthNormals,
                                          loop.transparentObjects, prePass.separateDepth, false);

    // The results belong to the caller and may not outlive this call, so the loop keeps no pointer
    // to them.
    loop.cullResults = nullptr;
    loop.shadowCullData = nullptr;
    device.SetWireframe(wireframe);
}

void RegisterRenderLoops()
{
    RenderLoopHooks& hooks = GetRenderLoopHooks();
    // Member functions go in through free functions that take the loop as their first argument;
    // DeleteRenderLoop and DoRenderLoop fit as they are.
    hooks.createRenderLoop = &CreateRenderLoopSlot;
    hooks.deleteRenderLoop = &DeleteRenderLoop;
    hooks.doRenderLoop = &DoRenderLoop;
    hooks.releaseTempRenderTextures = &ReleaseTempTexturesSlot;
    hooks.renderImageFilters = &RenderImageFiltersSlot;
    hooks.getImageFilters = &GetImageFiltersSlot;
    hooks.renderNodesWithShader = &RenderNodesWithShaderSlot;
}
