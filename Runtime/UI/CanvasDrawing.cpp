// Canvas drawing: screen-space overlays straight through the device after the cameras, and
// camera and world canvases as one-frame renderers the render loop sorts with the scene.
#include "Runtime/UI/Canvas.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Rendering/ScreenManager.h"
#include "Runtime/Rendering/ViewportRect.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/UI/CanvasBatchMeshView.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/RectTransform.h"
#include "Runtime/UI/UINames.h"
#include "Runtime/UI/detail/UIObjectHelpers.h"
#include "Runtime/Utilities/ColorSpace.h"
#include "Runtime/Utilities/PropertyNames.h"


namespace UI
{
namespace
{
// Both values go into the same global shader property, so each drawing hook writes its own value
// before touching its canvases; whatever was written last would otherwise still apply.
constexpr float kOverlayZTestMode = 8.0F;
constexpr float kSceneZTestMode = 4.0F;

// Hands a borrowed property block to a renderer for this draw; the block outlives the frame's
// renderers because batch meshes are rebuilt only before drawing.
struct PropertyBlockAccess : BaseRenderer
{
    // Naming the member through the derived struct grants access to it where BaseRenderer itself
    // would not; the resulting pointer still belongs to the base, so it can be applied to any
    // renderer. Null takes the block away again.
    static void Set(BaseRenderer& renderer, const MaterialPropertyBlock* block)
    {
        (renderer.*(&PropertyBlockAccess::SetCustomProperties))(block);
    }
};

// The renderer that overlays draw through, for its per-draw property copies.
class OverlayDrawRenderer final : public IntermediateRenderer
{
public:
    // The one instance is a function-local static, so there is no allocation to give back here.
    void Destroy() override {}
};

// Built on first use and then shared by all overlay draws, so state left on it by one draw would
// be seen by the next.
OverlayDrawRenderer& OverlayRenderer()
{
    static OverlayDrawRenderer renderer;
    return renderer;
}

// The property id is looked up once and kept. The value stays in the global sheet until the next
// call; without a global sheet nothing happens.
void SetGUIZTestMode(float mode)
{
    static const int kName = PropertyNameToID(kGUIZTestModeProperty);
    if (ShaderLang::PropertySheet* globals = ShaderLang::GetGlobalProperties())
        globals->SetFloat(kName, mode);
}

// Passes with a light mode other than "Always" are not UI passes; the light mode is the one
// the shader system evaluated for the pass (its tag, else its default).
bool IsAlwaysPass(const ShaderLang::Pass& pass)
{
    // The light mode sits in bits 16 to 23 of the packed field: 0x00030001 shifted and masked
    // gives 3, whatever the option bits below hold.
    return ((pass.m_LightModeAndOptions >> 16) & 0xFF) == ShaderLang::kLightModeAlways;
}

} // namespace

// Builds a projection in screen pixels with the canvas's world transform folded in. On a 1920 by
// 1080 screen, x runs from 0 to 1920 and y from 0 to 1080, with the origin at the lower left.
// Without a screen manager the extent falls back to 1 by 1, which keeps the projection from
// dividing by zero.
void Canvas::SetupForDrawing()
{
    ScreenManager* screen = GetScreenManagerPtr();
    const float w = screen != nullptr ? float(screen->GetWidth()) : 1.0F;
    const float h = screen != nullptr ? float(screen->GetHeight()) : 1.0F;
    m_OverlayMatrix.SetOrtho(0.0F, w, 0.0F, h, -1000.0F, 1000.0F);
    Matrix4x4f world;
    if (Transform* transform =
            GetGameObjectPtr() != nullptr ? static_cast<Transform*>(GetGameObjectPtr()->GetTransform()) : nullptr)
        transform->CalculateTransformMatrix(world);
    else
        world = Matrix4x4f::identity;
    m_OverlayMatrix *= world;
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(m_OverlayMatrix.GetPtr());
    // World and view must be identity because the canvas transform is already in the projection; a
    // leftover matrix from the cameras would be applied on top of it.
    device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
}

// Draws one submesh with its own material. The submesh must be a valid index into the entry's
// materials and property blocks, which are read unchecked; an unresolved material, a missing mesh
// or shader, or an index past the mesh's submeshes just draws nothing.
void Canvas::DrawBatch(const CanvasBatchMesh& entry, int submesh)
{
    Material* material = detail::ResolveInstance<Material>(entry.materials[size_t(submesh)]);
    if (material == nullptr || entry.mesh == nullptr || submesh >= entry.mesh->GetSubMeshCount())
        return;
    Shader* shader = material->GetShader();
    ShaderLang::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return;
    const int subShaderIndex = shader->GetActiveSubShaderIndex();
    const ShaderLang::SubShader& subShader = runtime->GetActiveSubShader();
    OverlayDrawRenderer& renderer = OverlayRenderer();
    // Has to precede the pass loop, since each pass is set up from the block that the renderer
    // holds at that moment.
    PropertyBlockAccess::Set(renderer, entry.propertyBlocks[size_t(submesh)].get());
    for (int pass = 0; pass < subShader.GetValidPassCount(); ++pass)
    {
        if (!IsAlwaysPass(*subShader.GetPass(pass)))
            continue;
        const ChannelAssigns* channels = renderer.SetPassWithCustomProperties(*material, pass, shader, subShaderIndex);
        if (channels != nullptr)
            DrawMeshRaw(*channels, *entry.mesh, submesh);
    }
    // The renderer is shared and the block belongs to the entry, so the pointer is dropped before
    // either can be used for something else.
    PropertyBlockAccess::Set(renderer, nullptr);
}

void Canvas::DrawOverlay()
{
    if (!UpdateBatches() && m_NestedCanvases.empty())
        return;
    GfxDevice& device = GetGfxDevice();
    device.SetSRGBWrite(GetActiveColorSpace() == kColorSpaceLinear);
    int submeshes = 0;
    for (const auto& [key, entry] : m_BatchMeshes)
        submeshes += int(entry.materials.size());
    // With no submeshes there are no markers to place the nested canvases between, so they are
    // drawn in list order.
    if (submeshes == 0)
    {
        for (size_t i = 0; i < m_NestedCanvases.size(); ++i)
            m_NestedCanvases[i]->DrawOverlay();
    }
    else
    {
        // Markers and nested canvases are paired by order: the first marker met draws the first
        // nested canvas. Submeshes A, marker, B with one child give A, then the whole child, then
        // B, so the child lies over A and under B.
        size_t nested = 0;
        for (const auto& [key, entry] : m_BatchMeshes)
            for (size_t i = 0; i < entry.materials.size(); ++i)
            {
                if (entry.nestedMarkers[i] && nested < m_NestedCanvases.size())
                {
                    m_NestedCanvases[nested++]->DrawOverlay();
                    continue;
                }
                // Repeated for each submesh because a nested canvas drawn in between leaves its
                // own matrices on the device.
                SetupForDrawing();
                DrawBatch(entry, int(i));
            }
    }
    device.SetSRGBWrite(false);
}

// Climbs to the nearest canvas that overrides sorting, or to the root, and packs that canvas's
// order into the upper 16 bits and its layer index into the lower 16. Order 2 on layer index 1
// gives 0x00020001.
uint32_t Canvas::SortingKey()
{
    Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr && !canvas->m_OverrideSorting)
        canvas = canvas->m_ParentCanvas;
    const uint32_t layer = uint32_t(GetSortingLayerIndexFromUniqueID(canvas->m_SortingLayerID)) & 0xffffu;
    return (uint32_t(uint16_t(canvas->m_SortingOrder)) << 16) | layer;
}

void Canvas::EmitIntermediateRenderer(const CanvasBatchMesh& entry, int submesh, const Matrix4x4f& matrix, int layer,
                                      Camera* camera, int32_t counter)
{
    if (entry.view == nullptr)
        return;
    // Every submesh under one root gets the same bounds, so their distances cannot tell them
    // apart; the rising counter carries their relative order.
    const AABB bounds = GetRootCanvas()->GetBoundsWithNested();
    MeshIntermediateRenderer* renderer = AddMeshIntermediateRendererWithDistanceSorting(
        matrix, entry.view.get(), counter, bounds, entry.materials[size_t(submesh)], layer, false, false, submesh,
        camera);
    if (renderer == nullptr)
        return;
    if (entry.propertyBlocks[size_t(submesh)] != nullptr)
        PropertyBlockAccess::Set(*renderer, entry.propertyBlocks[size_t(submesh)].get());
    renderer->SetSortingKey(SortingKey());
}

// The counter is passed by reference through the whole recursion, so numbers follow drawing order
// across nested canvases. A null camera skips the camera check; force skips it for a camera that
// is not in the manager.
void Canvas::EmitToCamera(Camera* camera, int32_t& counter, bool place, bool force)
{
    if (camera != nullptr && !force && !camera->IsAddedToManager())
        return;
    if (place)
        UpdateCanvasRectTransform(true);
    if (!UpdateBatches() && m_NestedCanvases.empty())
        return;
    int submeshes = 0;
    for (const auto& [key, entry] : m_BatchMeshes)
        submeshes += int(entry.materials.size());
    if (submeshes == 0)
    {
        for (size_t i = 0; i < m_NestedCanvases.size(); ++i)
            m_NestedCanvases[i]->EmitToCamera(camera, counter, place, force);
        return;
    }
    Zozez::GameObject* owner = GetGameObjectPtr();
    const int layer = owner != nullptr ? int(owner->GetLayer()) : 0;
    Matrix4x4f matrix = Matrix4x4f::identity;
    if (Transform* transform = owner != nullptr ? static_cast<Transform*>(owner->GetTransform()) : nullptr)
        transform->CalculateTransformMatrix(matrix);
    size_t nested = 0;
    for (const auto& [key, entry] : m_BatchMeshes)
        for (size_t i = 0; i < entry.materials.size(); ++i)
        {
            if (entry.nestedMarkers[i] && nested < m_NestedCanvases.size())
            {
                m_NestedCanvases[nested++]->EmitToCamera(camera, counter, place, force);
                continue;
            }
            // Raised before use, so numbering starts at 1. For submeshes A, marker, B and a child
            // holding C, A gets 1, C gets 2 and B gets 3.
            ++counter;
            EmitIntermediateRenderer(entry, int(i), matrix, layer, camera, counter);
        }
}

// Roots are drawn in list order, so a later overlay covers an earlier one.
void CanvasManager::DrawScreenOverlays()
{
    if (!IsGfxDevice())
        return;
    if (RenderManager* render = GetRenderManagerPtr())
    {
        RectInt pixels = RoundRectToPixels(render->GetWindowRect());
        // The flip can push the top or bottom edge outside the target, hence the clamp of a
        // negative y to zero below.
        FlipRectForScreen(pixels);
        GetGfxDevice().SetViewport(pixels.x, pixels.y < 0 ? 0 : pixels.y, pixels.width, pixels.height);
    }
    SetGUIZTestMode(kOverlayZTestMode);
    for (size_t i = 0; i < m_Roots.size(); ++i)
        if (m_Roots[i]->GetRenderMode() == kRenderModeScreenSpaceOverlay)
            m_Roots[i]->DrawOverlay();
}

// One counter runs through all camera roots, so canvases earlier in the list get lower numbers.
// Placement is off because the fitting and placement hooks have run earlier in the frame.
void CanvasManager::EmitCameraCanvases()
{
    SetGUIZTestMode(kSceneZTestMode);
    int32_t counter = 0;
    for (size_t i = 0; i < m_Roots.size(); ++i)
        if (m_Roots[i]->GetRenderMode() == kRenderModeScreenSpaceCamera)
            m_Roots[i]->EmitToCamera(m_Roots[i]->GetCamera(), counter, false, false);
}

// World canvases pass no camera, so their renderers are not tied to a single one.
void CanvasManager::EmitWorldCanvases()
{
    SetGUIZTestMode(kSceneZTestMode);
    int32_t counter = 0;
    for (size_t i = 0; i < m_Roots.size(); ++i)
        if (m_Roots[i]->GetRenderMode() == kRenderModeWorldSpace)
            m_Roots[i]->EmitToCamera(nullptr, counter, false, false);
}
} // namespace UI
