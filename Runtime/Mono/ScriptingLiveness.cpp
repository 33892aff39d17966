#include "Runtime/Mono/ScriptingLiveness.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"

namespace
{
// Found wrappers are handed over this many at a time.
constexpr int kLivenessBatchSize = 1000;

using ReferenceVisit = ManagedEngineReferenceWalk::Target;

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

ManagedEngineReferenceWalk::ManagedEngineReferenceWalk(ManagedReferenceVisitor visit, void* userData)
    : m_Target{visit, userData}
{
    ScriptingClassPtr filter = EngineObjectClass();
    if (filter != nullptr && visit != nullptr)
        // Reported one by one, so each root's objects are all handed over when From returns.
        m_State = scripting_liveness_calculation_begin(filter, 1, &ReportWrappers, &m_Target, nullptr, nullptr);
}

ManagedEngineReferenceWalk::~ManagedEngineReferenceWalk()
{
    if (m_State != nullptr)
        scripting_liveness_calculation_end(m_State);
}

void ManagedEngineReferenceWalk::From(ScriptingObjectPtr root)
{
    if (m_State != nullptr && root != nullptr)
        scripting_liveness_calculation_from_root(root, m_State);
}

void ManagedEngineReferenceWalk::FromStatics()
{
    if (m_State != nullptr)
        scripting_liveness_calculation_from_statics(m_State);
}
