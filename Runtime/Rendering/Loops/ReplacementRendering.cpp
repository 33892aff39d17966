/*
 * Draws scene objects with a replacement shader in place of their own, while each object's
 * material still supplies the properties. Both entry points, one for visible nodes and one for
 * render-object entries, turn their input into ShaderReplacementItems, which are then sorted and
 * drawn pass by pass. The last function uses this to add forward-drawn objects to the pre-pass
 * depth textures: it redirects the render target, draws, and sets the camera up again. Items point
 * to visible nodes, so the cull results must outlive the draw.
 */
#include "Runtime/Rendering/Loops/ReplacementRendering.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Rendering/BaseRenderer.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Rendering/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <algorithm>

namespace
{
// An empty tag is reported as not given, which is different from a tag that nothing matches:
// without a tag every object uses sub-shader 0, with an unmatched one the object is left out.
int ReplacementTagID(const std::string& tag, bool& outGiven)
{
    outGiven = !tag.empty();
    return outGiven ? GetShaderTagID(tag.c_str()) : -1;
}

// Without a current camera the identity matrix stands in, so objects are then sorted and drawn as
// if world space were view space.
Matrix4x4f ReplacementWorldToCamera()
{
    Camera* camera = GetRenderManager().GetCurrentCamera();
    return camera != nullptr ? camera->GetWorldToCameraMatrix() : Matrix4x4f::identity;
}

// The sub-shader is compared before the distance, so nearest first holds only among items sharing
// layer, order and sub-shader: a far item of sub-shader 0 is drawn before a near one of sub-shader
// 1.
bool ReplacementItemLess(const ShaderReplacementItem& a, const ShaderReplacementItem& b)
{
    // The halves are compared as signed 16-bit values; taken as unsigned, layer -1 would read
    // 65535 and sort last instead of before layer 0.
    const int16_t layerA = int16_t(a.sortingWord & 0xFFFF), layerB = int16_t(b.sortingWord & 0xFFFF);
    if (layerA != layerB)
        return layerA < layerB;
    const int16_t orderA = int16_t(a.sortingWord >> 16), orderB = int16_t(b.sortingWord >> 16);
    if (orderA != orderB)
        return orderA < orderB;
    if (a.subShader != b.subShader)
        return a.subShader < b.subShader;
    if (a.distance != b.distance)
        return a.distance > b.distance;
    return a.distanceSortOrder > b.distanceSortOrder;
}
} // namespace

void AddShaderReplacementItem(std::vector<ShaderReplacementItem>& items, float distance, Material* material,
                              Shader& replacement, bool tagGiven, int tagID, const VisibleNode& node,
                              int materialIndex, uint32_t sortingWord, uint16_t distanceSortOrder)
{
    if (material == nullptr)
        material = Material::GetDefaultMaterial();
    if (material == nullptr)
        return;
    int subShader = 0;
    if (tagGiven)
    {
        Shader* own = material->GetShader();
        if (own == nullptr || own->GetRuntimeShader() == nullptr)
            return;
        // A value of -1 means that the object's own shader lacks the tag, and a sub-shader of -1
        // below means that the replacement has none for that value. Either way nothing is
        // appended.
        const int value = own->GetRuntimeShader()->GetTag(tagID, true);
        if (value == -1)
            return;
        subShader = replacement.GetSubShaderWithTagValue(tagID, value);
        if (subShader == -1)
            return;
    }
    ShaderReplacementItem item;
    item.distance = distance;
    item.subShader = subShader;
    item.material = material;
    // Keeps the address, not a copy, so the node must stay in place until the items have been
    // drawn.
    item.node = &node;
    item.shader = &replacement;
    item.materialIndex = materialIndex;
    item.sortingWord = sortingWord;
    item.distanceSortOrder = distanceSortOrder;
    items.push_back(item);
}

void DrawShaderReplacementItems(const Matrix4x4f& worldToCamera, std::vector<ShaderReplacementItem>& items)
{
    // Sorts the caller's vector in place, so its order has changed on return.
    std::sort(items.begin(), items.end(), ReplacementItemLess);
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(worldToCamera.GetPtr());
    for (const ShaderReplacementItem& item : items)
    {
        device.SetInverseScale(1.0F);
        BaseRenderer* renderer = item.node->renderer;
        ShaderLang::RuntimeShader* runtime = item.shader->GetRuntimeShader();
        // Without a tag, sub-shader 0 was taken unchecked; the count test catches a replacement
        // shader that has no sub-shaders at all.
        if (renderer == nullptr || runtime == nullptr || item.subShader >= runtime->GetSubShaderCount())
            continue;
        const int passCount = runtime->GetSubShader(item.subShader).GetTotalPassCount();
        const int subset = renderer->GetSubsetIndex(item.materialIndex);
        for (int pass = 0; pass < passCount; ++pass)
        {
            // The material comes from the object but the pass from the replacement shader. A null
            // result leaves out this pass alone, and the loop goes on with the next.
            const ChannelAssigns* channels =
                renderer->SetPassWithCustomProperties(*item.material, pass, item.shader, item.subShader);
            if (channels == nullptr)
                continue;
            SetObjectMatrix(item.node->worldMatrix, item.node->transformType);
            renderer->Render(subset, *channels);
        }
    }
}

void RenderNodesWithShader(const CullResults& results, Shader& replacement, const std::string& tag)
{
    bool tagGiven = false;
    const int tagID = ReplacementTagID(tag, tagGiven);
    // Fetched once, so the distances used for sorting and the view used for drawing come from the
    // same matrix.
    const Matrix4x4f worldToCamera = ReplacementWorldToCamera();
    std::vector<ShaderReplacementItem> items;
    // A quarter of the node count is only starting room; the vector grows when more materials
    // match.
    items.reserve(results.visibleNodes.size() / 4);
    for (const VisibleNode& node : results.visibleNodes)
    {
        BaseRenderer* renderer = node.renderer;
        if (renderer == nullptr)
            continue;
        const Vector3f& c = node.worldAABB.m_Center;
        // View-space z of the bounds' centre, negative in front of the camera: -5 is larger than
        // -10 and so counts as nearer.
        const float distance = worldToCamera.Get(2, 0) * c.x + worldToCamera.Get(2, 1) * c.y +
                               worldToCamera.Get(2, 2) * c.z + worldToCamera.Get(2, 3);
        const int count = renderer->GetMaterialCount();
        for (int i = 0; i < count; ++i)
            AddShaderReplacementItem(items, distance, renderer->GetMaterial(i).Get(), replacement, tagGiven, tagID,
                                     node, i, renderer->GetSortingKey(), renderer->GetDistanceSortOrder());
    }
    DrawShaderReplacementItems(worldToCamera, items);
}

void RenderObjectsWithShader(const RenderObjectList& objects, Shader& replacement, const std::string& tag)
{
    bool tagGiven = false;
    const int tagID = ReplacementTagID(tag, tagGiven);
    std::vector<ShaderReplacementItem> items;
    items.reserve(objects.size() / 4);
    for (const RenderObjectEntry& entry : objects)
    {
        // Entries without a node or renderer are passed over, as there would be nothing to draw or
        // to ask for a material.
        BaseRenderer* renderer = entry.node != nullptr ? entry.node->renderer : nullptr;
        if (renderer == nullptr)
            continue;
        // The material is fetched again from the renderer by index instead of taken from the
        // entry; an empty slot gets the default material in AddShaderReplacementItem. The entry's
        // sortDistance may be a negated squared distance, which still sorts correctly because all
        // items of this call come from one list.
        AddShaderReplacementItem(items, entry.sortDistance, renderer->GetMaterial(entry.materialIndex).Get(),
                                 replacement, tagGiven, tagID, *entry.node, entry.materialIndex,
                                 renderer->GetSortingKey(), renderer->GetDistanceSortOrder());
    }
    DrawShaderReplacementItems(ReplacementWorldToCamera(), items);
}

void RenderForwardObjectsIntoDepthTextures(Camera& camera, RenderTexture* depthTarget, RenderTexture* depthNormals,
                                           const RenderObjectList& objects, bool separateDepth, bool opaqueStage)
{
    if (depthTarget == nullptr || objects.empty())
        return;
    const uint32_t setupFlags =
        opaqueStage ? kRenderFlagSetupTarget : uint32_t(kRenderFlagSetupTarget | kRenderFlagFinalImageFilterTarget);
    // Read on each call, because the opaque image filters can change the camera's current target
    // between the two stages.
    RenderTexture* cameraTarget = camera.GetCurrentTargetTexture();
    // Bit 1 asks for the depth texture and bit 2 for the depth-normals texture, so a mode of 3
    // runs both blocks in the transparent stage.
    const uint32_t mode = camera.GetDepthTextureMode();
    // The opaque stage's depth already holds them: the pre-pass drew them there.
    if (!opaqueStage && GetGraphicsCaps().canSampleRenderTargetDepth && (mode & 1) != 0)
        if (Shader* shader = GetCameraDepthTextureShader())
        {
            // A separately rendered depth has its own depth surface and is bound whole. Otherwise
            // the colour surface is paired with the camera target's depth, so the objects meet the
            // depth the scene has already left there.
            if (separateDepth)
                RenderTexture::SetActive(depthTarget);
            else if (cameraTarget != nullptr)
            {
                RenderSurfaceHandle color = depthTarget->GetColorSurface();
                RenderTexture* textures[1] = {depthTarget};
                RenderTexture::SetActive(1, &color, cameraTarget->GetDepthSurface(), textures, 0, -1, 0);
            }
            RenderObjectsWithShader(objects, *shader, "RenderType");
            // The drawing above went to another target, so the camera's own has to be set up again
            // before anything else is drawn.
            camera.SetupRender(setupFlags);
        }
    // Runs in both stages, and needs a camera target because it borrows that target's depth
    // surface.
    if (depthNormals != nullptr && (mode & 2) != 0 && cameraTarget != nullptr)
        if (Shader* shader = GetCameraDepthNormalsTextureShader())
        {
            RenderSurfaceHandle color = depthNormals->GetColorSurface();
            RenderTexture* textures[1] = {depthNormals};
            RenderTexture::SetActive(1, &color, cameraTarget->GetDepthSurface(), textures, 0, -1, 0);
            RenderObjectsWithShader(objects, *shader, "RenderType");
            camera.SetupRender(setupFlags);
        }
}
