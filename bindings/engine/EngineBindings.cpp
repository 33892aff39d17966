#include "bindings/engine/EngineBindings.h"

#include "bindings/engine/CollisionMessageBindings.h"
#include "bindings/engine/GraphicsBindings.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingLiveness.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

// The areas of bindings/Engine.calls in their order; each area file ends with its generated
// registrars, Register<Area>InternalCalls among them.
#include "bindings/engine/EngineCallAreas.h"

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
    PlayerServices& services = GetPlayerServices();
    services.resetGraphicsState = &RestoreGfxStateKeepingMatrices;
    services.collectManagedGarbage = &scripting_gc_collect;
    services.runPendingFinalizers = [] { scripting_gc_run_pending_finalizers(); };
    services.visitManagedEngineReferences = [](ManagedEngineReferenceWalk& walk) { walk.FromStatics(); };
    services.releaseScriptBehaviour = [](int32_t instanceID) {
        if (auto* behaviour = dynamic_cast<MonoBehaviour*>(Object::IDToPointer(instanceID)))
            behaviour->CleanupBeforeUnload();
    };
}
