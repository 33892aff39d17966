// Internal calls of ZozezEngine.Graphics (immediate mesh drawing, blits), ZozezEngine.GL
// (viewport), ZozezEngine.Screen (size, resolutions and their requests, sleep timeout) and
// ZozezEngine.RenderSettings (ambient light); and the saved-matrix stacks of the device
// reset for plug-ins. Main thread.

#include "bindings/engine/GraphicsBindings.h"

#include "bindings/engine/BindingConventions.h"
#include "bindings/engine/MaterialPassRecord.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MatrixStack.h"
#include "Runtime/Graphics/GraphicsHooks.h"
#include "Runtime/Graphics/MeshDrawing.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/RenderTexture.h"
#include "Runtime/Rendering/ScreenManager.h"
#include "Runtime/Rendering/ViewportRect.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <cstring>
#include <vector>

namespace
{
// World, view and projection, in the order of the device calls.
MatrixStack s_SavedMatrices[3];
// GL.LoadIdentity ran since the last GL.PushMatrix: immediate draws use the identity view
// instead of the current camera's, until GL.PopMatrix.
int s_IdentityViewDepth = 0;
// Number of GL.PushMatrix calls not yet popped. GL.LoadIdentity copies it into
// s_IdentityViewDepth, so an identity view set under one push ends with the matching pop.
int s_PushDepth = 0;

// Put in place of the camera-view hook for one draw, so it has that hook's signature. It returns
// true because the identity it writes is a valid view.
bool IdentityCameraView(float out[16])
{
    std::memcpy(out, Matrix4x4f::identity.GetPtr(), sizeof(float) * 16);
    return true;
}

using ScriptResolution = ScreenManager::Resolution;
// Resolutions are copied to the managed array as one block of bytes, so a field added on either
// side alone would shift every element after the first.
static_assert(sizeof(ScriptResolution) == 12, "a resolution is three 32-bit values");

// Draws with the shader and channels left by the last usable SetPass, not with a material passed
// in. The matrix applies to this draw only.
void Graphics_CUSTOM_INTERNAL_CALL_Internal_DrawMeshNow2(ScriptingObjectPtr mesh, const Matrix4x4f* matrix,
                                                         int32_t materialIndex)
{
    const MaterialPassRecord& record = GetMaterialPassRecord();
    // The record holds an instance ID, not a pointer, so the shader is looked up again for each
    // draw. One destroyed since SetPass resolves to null and ends in the error below.
    PPtr<Shader> shader;
    shader.SetInstanceID(record.shaderInstanceID);
    if (shader.Get() == nullptr || record.channels == nullptr)
    {
        ZZ_LOG_ERROR("DrawMesh requires material.SetPass before!");
        return;
    }
    Mesh& native = ScriptingObjectToNativeChecked<Mesh>(mesh);
    // 0 means no identity view is in force, and the camera hook is left as it is.
    if (s_IdentityViewDepth == 0)
    {
        DrawMeshWithMatrix(*record.channels, native, *matrix, materialIndex, 0);
        return;
    }
    // The draw takes its view from this hook, so the hook is swapped for exactly one call and put
    // back at once. Leaving it swapped would give later camera draws an identity view.
    GraphicsHooks& hooks = GetGraphicsHooks();
    const auto cameraView = hooks.getCurrentCameraViewMatrix;
    hooks.getCurrentCameraViewMatrix = &IdentityCameraView;
    DrawMeshWithMatrix(*record.channels, native, *matrix, materialIndex, 0);
    hooks.getCurrentCameraViewMatrix = cameraView;
}

// The material is the one argument that must resolve. Source and destination are handed on even
// when they come out null, and setRenderTarget is a flag where anything but 0 means true.
void Graphics_CUSTOM_Internal_BlitMaterial(ScriptingObjectPtr source, ScriptingObjectPtr dest,
                                           ScriptingObjectPtr material, int32_t pass, int32_t setRenderTarget)
{
    Material* native = ScriptingObjectToNative<Material>(material);
    if (native == nullptr)
    {
        ZZ_LOG_ERROR("Graphics.Blit: material is null");
        return;
    }
    BlitMaterial(ScriptingObjectToNative<Texture>(source), ScriptingObjectToNative<RenderTexture>(dest), native, pass,
                 setRenderTarget != 0);
}

// Scripts run where the platform made its screen manager; without one (tools) the calls
// answer zeros and store nothing.
ScreenManager* ScriptScreen()
{
    return GetScreenManagerPtr();
}

// Without a screen manager the script gets an array of length 0, not null, so it can loop over the
// result without a test.
ScriptingArrayPtr Screen_Get_Custom_PropResolutions()
{
    const std::vector<ScriptResolution> resolutions =
        ScriptScreen() != nullptr ? ScriptScreen()->GetResolutions() : std::vector<ScriptResolution>();
    ScriptingArrayPtr array =
        scripting_array_new(GetMonoManager().GetCommonClasses().resolution, int32_t(resolutions.size()));
    // An empty list skips the copy, since element 0 of an empty array has no address to take.
    if (!resolutions.empty())
        std::memcpy(scripting_array_element_ptr(array, 0, sizeof(ScriptResolution)), resolutions.data(),
                    resolutions.size() * sizeof(ScriptResolution));
    return array;
}

void Screen_CUSTOM_SetResolution(int32_t width, int32_t height, int32_t fullscreen, int32_t preferredRefreshRate)
{
    if (ScriptScreen() != nullptr)
        ScriptScreen()->SetRequestedResolution(width, height, fullscreen != 0, preferredRefreshRate);
}

// A request goes out only when the mode would change; writing the current value again does
// nothing.
void Screen_Set_Custom_PropFullScreen(int32_t value)
{
    ScreenManager* screen = ScriptScreen();
    if (screen != nullptr && screen->GetFullscreen() != (value != 0))
        screen->RequestFullscreen(value != 0);
}

void Screen_Set_Custom_PropSleepTimeout(int32_t timeout)
{
    if (ScriptScreen() != nullptr)
        ScriptScreen()->SetSleepTimeout(timeout);
}

// Scripts' own saves of the device matrices: world, view, projection.
MatrixStack s_ScriptMatrices[3];

// Saves what the device holds now, one matrix per stack: 0 world, 1 view, 2 projection. The
// device's own matrices stay as they are. Without a device neither the stacks nor the depth move,
// so the two keep in step.
void GL_CUSTOM_PushMatrix()
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f saved[3];
    std::memcpy(saved[0].GetPtr(), device.GetWorldMatrix(), sizeof(float) * 16);
    std::memcpy(saved[1].GetPtr(), device.GetViewMatrix(), sizeof(float) * 16);
    std::memcpy(saved[2].GetPtr(), device.GetProjectionMatrix(), sizeof(float) * 16);
    for (int i = 0; i < 3; ++i)
        s_ScriptMatrices[i].Push(saved[i]);
    ++s_PushDepth;
}

void GL_CUSTOM_PopMatrix()
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    // The device is set from the top entries before they are popped, because each top entry is the
    // matrix saved by the latest push.
    device.SetWorldMatrix(s_ScriptMatrices[0].GetMatrix().GetPtr());
    device.SetViewMatrix(s_ScriptMatrices[1].GetMatrix().GetPtr());
    device.SetProjectionMatrix(s_ScriptMatrices[2].GetMatrix().GetPtr());
    for (MatrixStack& stack : s_ScriptMatrices)
        stack.Pop();
    // An extra pop leaves the depth at 0 instead of taking it below.
    if (s_PushDepth > 0)
        --s_PushDepth;
    // The identity depth may not exceed the push depth. Push, LoadIdentity, pop gives depths 1 and
    // 1, then 0 and 0, and draws use the camera's view again.
    if (s_IdentityViewDepth > s_PushDepth)
        s_IdentityViewDepth = s_PushDepth;
}

// Resets view and world; the projection stays, so scripts load that one separately.
void GL_CUSTOM_LoadIdentity()
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f identity = Matrix4x4f::identity;
    device.SetViewMatrix(identity.GetPtr());
    device.SetWorldMatrix(identity.GetPtr());
    // Outside any push this stores 0, so DrawMeshNow goes on using the camera's view even though
    // the device matrices are now identity.
    s_IdentityViewDepth = s_PushDepth > 0 ? s_PushDepth : 0;
}

void GL_CUSTOM_INTERNAL_CALL_LoadProjectionMatrix(const Matrix4x4f* matrix)
{
    if (IsGfxDevice())
        GetGfxDevice().SetProjectionMatrix(matrix->GetPtr());
}

void RenderSettings_CUSTOM_INTERNAL_set_ambientLight(const ColorRGBAf* value)
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetAmbientLight(*value);
}

// Copies the 16 floats by value, so the result no longer depends on the memory the device pointer
// refers to.
Matrix4x4f MatrixFrom(const float* elements)
{
    Matrix4x4f matrix;
    std::memcpy(matrix.GetPtr(), elements, sizeof(float) * 16);
    return matrix;
}
} // namespace

void RestoreGfxStateKeepingMatrices()
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    // All three matrices are copied out before InvalidateState runs. The stack index, not the
    // order of these pushes, tells them apart: 0 world, 1 view, 2 projection.
    s_SavedMatrices[1].Push(MatrixFrom(device.GetViewMatrix()));
    s_SavedMatrices[0].Push(MatrixFrom(device.GetWorldMatrix()));
    s_SavedMatrices[2].Push(MatrixFrom(device.GetProjectionMatrix()));
    device.InvalidateState();
    for (MatrixStack& stack : s_SavedMatrices)
        stack.Pop();
    device.SetViewMatrix(s_SavedMatrices[1].GetMatrix().GetPtr());
    device.SetWorldMatrix(s_SavedMatrices[0].GetMatrix().GetPtr());
    device.SetProjectionMatrix(s_SavedMatrices[2].GetMatrix().GetPtr());
}

#include "bindings/engine/GraphicsCalls.inc"
