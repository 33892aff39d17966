#pragma once
// The liveness walk: finds the live managed objects of one class (and its subclasses) for
// the engine's scan of what still references its assets. A walk is begun, fed from single
// roots and from the collector's roots, and ended; found objects are reported in batches,
// each object once per walk. No collection runs between begin and end, so the reported
// objects stay valid until the walk ends.

#include "platform/runtime/ManagedTypes.h"

namespace Managed
{
struct LivenessState;

// Receives up to the walk's batch size of found objects at a time.
using LivenessReport = void (*)(System::Object** objects, int count, void* userData);

// Starts a walk for objects whose class is filter or derives from it (null: every managed
// object). maxObjectCount is the batch size (at least 1). beforeWalk runs first, afterWalk
// at the end of the walk; either may be null.
LivenessState* BeginLivenessCalculation(Class* filter, int maxObjectCount, LivenessReport report, void* userData,
                                        void (*beforeWalk)(), void (*afterWalk)());
// Every object reachable from root through the references its memory holds. Conservative:
// any word that points into a collector block counts as a reference.
void CalculateLivenessFromRoot(System::Object* root, LivenessState* state);
// Every object reachable from the static fields of every class. Handles, thread stacks and
// other static storage are not roots here: native objects hold handles on their wrappers.
void CalculateLivenessFromStatics(LivenessState* state);
// Reports what is left, runs afterWalk and frees the state.
void EndLivenessCalculation(LivenessState* state);

} // namespace Managed
