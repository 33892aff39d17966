#pragma once
// Collects unused assets on the main thread, in the order of the preload queue: the
// loading thread only passes it on.

#include "Runtime/Serialize/PreloadManagerOperation.h"

class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    void Perform() override {}
    void CompleteOnMainThread() override;
    bool NeedsMainThreadCompletion() const override { return true; }
    bool MustCompleteNextFrame() const override { return false; }
};

// A queued operation with the caller's and the queue's reference. Main thread.
UnloadUnusedAssetsOperation* StartUnloadUnusedAssets();
