/*
 * Brings up the object model for rendering tests in a fixed order: base classes, registrations,
 * the start of the registered classes, then the manager and scene objects.
 */
#include "tests/support/RenderingStartup.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Graphics/GraphicsHooks.h"
#include "Runtime/Graphics/RegisterGraphicsClasses.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Rendering/Loops/RenderLoop.h"
#include "Runtime/Rendering/RegisterRenderTextureClasses.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Shaders/RegisterShaderClasses.h"
#include "tests/support/ClassStartup.h"

void RegisterRenderingClasses();

void StartRenderingClasses(void (*registerMore)())
{
    StartBaseClasses();
    RegisterClassCallbacks(TextAsset::kClassID, &TextAsset::RegisterClass);
    RegisterGraphicsClasses();
    RegisterShaderClasses();
    RegisterRenderTextureClasses();
    RegisterRenderingClasses();
    RegisterRenderLoops();
    // The caller's classes come last among the registrations; null means there are none.
    if (registerMore != nullptr)
        registerMore();
    // Starts what was registered above, so a new registration belongs before this call.
    StartRegisteredClasses();
    CreateRenderManager();
    CreateRendererScene();
    GetGraphicsHooks().partialClearSupported = true;
}
