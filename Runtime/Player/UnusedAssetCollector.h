#pragma once
// Unloading of unreferenced assets: a mark-and-sweep pass over every loaded engine
// object. Roots are the scene's components, objects kept with hide flag 4, asset
// bundles and the global managers (and, when asked, the engine objects live managed
// objects wrap); marking follows each object's references; everything left unmarked is
// destroyed. Prints the count and the time of each phase. Main thread.

#include <cstdint>

// Classes that hold no references to other engine objects: marked, never traversed.
bool IsUnusedAssetLeafClass(int32_t classID);

// One full pass; returns the number of objects unloaded.
int GarbageCollectSharedAssets(bool includeManagedReferences);
