#include "Runtime/Mono/ScriptingLiveness.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"

namespace
{
// Found wrappers are handed over this many at a time.
constexpr int kLivenessBatchSize = 1000;

struct ReferenceVisit
{
    ManagedReferenceVisitor visit;
    void* userData;
};

void ReportWrappers(ScriptingObjectPtr* objects, int count, void* userData)
{
    const auto* target = static_cast<const ReferenceVisit*>(userData);
    for (int i = 0; i < count; ++i)
    {
        const int32_t instanceID = GetInstanceIDFromScriptingWrapper(objects[i]);
        if (instanceID != 0)
            target->visit(instanceID, target->userData);
    }
}

ScriptingClassPtr EngineObjectClass()
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->GetCommonClasses().engineObject : nullptr;
}
} // namespace

void VisitLiveManagedEngineReferences(ManagedReferenceVisitor visit, void* userData, void (*beforeWalk)(),
                                      void (*afterWalk)())
{
    ScriptingClassPtr filter = EngineObjectClass();
    if (filter == nullptr || visit == nullptr)
        return;
    ReferenceVisit target{visit, userData};
    ScriptingLivenessState* state = scripting_liveness_calculation_begin(filter, kLivenessBatchSize, &ReportWrappers,
                                                                         &target, beforeWalk, afterWalk);
    scripting_liveness_calculation_from_statics(state);
    scripting_liveness_calculation_end(state);
}

void VisitManagedEngineReferencesFrom(ScriptingObjectPtr root, ManagedReferenceVisitor visit, void* userData)
{
    ScriptingClassPtr filter = EngineObjectClass();
    if (filter == nullptr || visit == nullptr || root == nullptr)
        return;
    ReferenceVisit target{visit, userData};
    ScriptingLivenessState* state =
        scripting_liveness_calculation_begin(filter, kLivenessBatchSize, &ReportWrappers, &target, nullptr, nullptr);
    scripting_liveness_calculation_from_root(root, state);
    scripting_liveness_calculation_end(state);
}
