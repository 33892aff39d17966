#include "bindings/engine/EngineBindings.h"

#include "bindings/engine/CollisionMessageBindings.h"
#include "bindings/engine/GraphicsBindings.h"

#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Rendering/GlobalCallbacks.h"

// X(Area): each area file defines Register<Area>InternalCalls with ZZ_INTERNAL_CALL_AREA.
// The areas of the managed engine API join this list as they are built.
#define ZZ_ENGINE_BINDING_AREAS(X)                                                                                     \
    X(Object)                                                                                                          \
    X(Component)                                                                                                       \
    X(GameObject)                                                                                                      \
    X(Transform)                                                                                                       \
    X(Behaviour)                                                                                                       \
    X(Time)                                                                                                            \
    X(Debug)                                                                                                           \
    X(Input)                                                                                                           \
    X(TouchScreenKeyboard)                                                                                             \
    X(Application)                                                                                                     \
    X(Camera)                                                                                                          \
    X(SystemInfo)                                                                                                      \
    X(Math)                                                                                                            \
    X(Random)                                                                                                          \
    X(Substance)                                                                                                       \
    X(Physics)                                                                                                         \
    X(Joint)                                                                                                           \
    X(Collider)                                                                                                        \
    X(Terrain)                                                                                                         \
    X(Physics2D)                                                                                                       \
    X(RectOffset)                                                                                                      \
    X(GUI)                                                                                                             \
    X(Gradient)                                                                                                        \
    X(Animation)                                                                                                       \
    X(Animator)                                                                                                        \
    X(Audio)                                                                                                           \
    X(Shader)                                                                                                          \
    X(Sprite)                                                                                                          \
    X(TextAsset)                                                                                                       \
    X(TextGenerator)                                                                                                   \
    X(Mesh)                                                                                                            \
    X(Texture)                                                                                                         \
    X(Resource)                                                                                                        \
    X(Graphics)                                                                                                        \
    X(GUIElement)                                                                                                      \
    X(ParticleSystem)                                                                                                  \
    X(WWW)                                                                                                             \
    X(GameCenter)                                                                                                      \
    X(ScriptRuntime)                                                                                                   \
    X(UI)                                                                                                              \
    X(Network)

#define ZZ_DECLARE_AREA_REGISTRAR(Area_) void Register##Area_##InternalCalls();
ZZ_ENGINE_BINDING_AREAS(ZZ_DECLARE_AREA_REGISTRAR)
#undef ZZ_DECLARE_AREA_REGISTRAR

void RegisterAllInternalCalls()
{
#define ZZ_CALL_AREA_REGISTRAR(Area_) Register##Area_##InternalCalls();
    ZZ_ENGINE_BINDING_AREAS(ZZ_CALL_AREA_REGISTRAR)
#undef ZZ_CALL_AREA_REGISTRAR
}

void InstallFontScriptCallbacks();
void InstallGameCenterScriptTarget();

void InstallEngineBindings()
{
    ScriptingStartupHooks& hooks = GetScriptingStartupHooks();
    hooks.registerAllInternalCalls = &RegisterAllInternalCalls;
    // The optional modules register after the bindings, so a module's call replaces a binding's.
    hooks.runModuleInitializers = &InitializeModules;
    InstallCollisionMessageConverters();
    InstallFontScriptCallbacks();
    InstallGameCenterScriptTarget();
    InstallGUIScriptHooks();
    GetPlayerServices().resetGraphicsState = &RestoreGfxStateKeepingMatrices;
}
