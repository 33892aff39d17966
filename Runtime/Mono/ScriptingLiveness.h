#pragma once
// What managed objects keep of the engine's objects, for the unused-asset collection:
// the instance identifiers of the engine objects that live managed wrappers stand for.
// Main thread, runtime started.

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

namespace Managed
{
struct LivenessState;
}

using ManagedReferenceVisitor = void (*)(int32_t instanceID, void* userData);

// Every engine object a live managed object wraps; beforeWalk and afterWalk (either may be
// null) run around the walk of the managed heap.
void VisitLiveManagedEngineReferences(ManagedReferenceVisitor visit, void* userData, void (*beforeWalk)() = nullptr,
                                      void (*afterWalk)() = nullptr);
// Every engine object that root (itself included) refers to through managed references.
void VisitManagedEngineReferencesFrom(ScriptingObjectPtr root, ManagedReferenceVisitor visit, void* userData);

// One walk from several roots in turn: what an earlier root reached is neither walked nor
// reported again, so the roots together report what each would alone, each object once.
// Collection of the managed heap is off while the walk lives.
class ManagedEngineReferenceWalk
{
public:
    ManagedEngineReferenceWalk(ManagedReferenceVisitor visit, void* userData);
    ~ManagedEngineReferenceWalk();
    ManagedEngineReferenceWalk(const ManagedEngineReferenceWalk&) = delete;
    ManagedEngineReferenceWalk& operator=(const ManagedEngineReferenceWalk&) = delete;

    // Every engine object that root (itself included) refers to, unless reached before.
    void From(ScriptingObjectPtr root);
    // Every engine object that a live managed object wraps (what the classes' statics
    // reach), unless reached before.
    void FromStatics();

    struct Target
    {
        ManagedReferenceVisitor visit;
        void* userData;
    };

private:
    Target m_Target;
    Managed::LivenessState* m_State = nullptr;
};
