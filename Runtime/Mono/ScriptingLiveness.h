#pragma once
// What managed objects keep of the engine's objects, for the unused-asset collection:
// the instance identifiers of the engine objects that live managed wrappers stand for.
// Main thread, runtime started.

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

using ManagedReferenceVisitor = void (*)(int32_t instanceID, void* userData);

// Every engine object a live managed object wraps; beforeWalk and afterWalk (either may be
// null) run around the walk of the managed heap.
void VisitLiveManagedEngineReferences(ManagedReferenceVisitor visit, void* userData, void (*beforeWalk)() = nullptr,
                                      void (*afterWalk)() = nullptr);
// Every engine object that root (itself included) refers to through managed references.
void VisitManagedEngineReferencesFrom(ScriptingObjectPtr root, ManagedReferenceVisitor visit, void* userData);
