// Start-up of the cameras, renderers, lights and the render manager.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/Flare.h"
#include "Runtime/Rendering/FlareManager.h"
#include "Runtime/Rendering/GraphicsSettings.h"
#include "Runtime/Rendering/HaloManager.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Rendering/LODGroupManager.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/LightProbes.h"
#include "Runtime/Rendering/NameTable.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Rendering/ShadowSettings.h"

namespace
{
// Called for its effect alone; the returned manager is not used.
void CreateLightList()
{
    GetLightManager();
}

// Clears the manager through its reference and does not delete the object.
void DestroyLightList()
{
    GetLightManager().Clear();
}

// Camera's registration callback also fills the hooks through which the settings classes reach the
// render manager and the lights. It stores function pointers and calls none of them, so nothing is
// created at this point.
void RegisterCameraClass()
{
    Camera::RegisterClass();
    GraphicsSettings::GetRenderManagerLifetime().create = &CreateRenderManager;
    GraphicsSettings::GetRenderManagerLifetime().destroy = &DestroyRenderManager;
    RenderSettings::GetLightHooks().createLightList = &CreateLightList;
    RenderSettings::GetLightHooks().destroyLightList = &DestroyLightList;
    RenderSettings::GetLightHooks().refreshHalosAndFlares = &SetupAllLightHalos;
}

// The camera class comes last, once the name table, the intermediate renderer pools, the LOD group
// manager and the shadow keywords are set up.
void InitializeCameraClass()
{
    NameTable::Initialize();
    InitializeIntermediateRendererPools();
    CreateLODGroupManager();
    InitShadowKeywords();
    Camera::InitializeClass();
}

// Starts with the camera class, the last to be initialised, and ends with the name table, the
// first.
void CleanupCameraClass()
{
    Camera::CleanupClass();
    // The scene's intermediate renderers have to go before the clean-up of their pools below.
    // Without a scene there is nothing to clear.
    if (RendererScene* scene = GetRendererScenePtr())
        scene->ClearIntermediateRenderers();
    CleanupIntermediateRendererPools();
    DestroyLODGroupManager();
    NameTable::Cleanup();
}
} // namespace

// Camera is registered with the local wrappers, so its entry also carries the start-up and
// shut-down of the helpers that have no registration of their own here. The last five classes
// supply a registration function alone.
void RegisterRenderingClasses()
{
    RegisterClassCallbacks(Camera::kClassID, &RegisterCameraClass, &InitializeCameraClass, nullptr, &CleanupCameraClass);
    RegisterClassCallbacks(Renderer::kClassID, &Renderer::RegisterClass, &Renderer::InitializeClass, nullptr,
                           &Renderer::CleanupClass);
    RegisterClassCallbacks(Light::kClassID, &Light::RegisterClass, &Light::InitializeClass, nullptr, &Light::CleanupClass);
    RegisterClassCallbacks(Skybox::kClassID, &Skybox::RegisterClass);
    RegisterClassCallbacks(LightProbes::kClassID, &LightProbes::RegisterClass);
    RegisterClassCallbacks(HaloManager::kClassID, &HaloManager::RegisterClass);
    RegisterClassCallbacks(Flare::kClassID, &Flare::RegisterClass);
    RegisterClassCallbacks(FlareLayer::kClassID, &FlareLayer::RegisterClass);
}
