#include "Runtime/Serialize/UnloadUnusedAssetsOperation.h"

#include "Runtime/Serialize/LoadingHooks.h"
#include "Runtime/Serialize/PreloadManager.h"

namespace
{
constexpr int kCollectUnusedAssetsMode = 1;
}

void UnloadUnusedAssetsOperation::CompleteOnMainThread()
{
    const LoadingHooks& hooks = GetLoadingHooks();
    if (hooks.collectUnusedAssets)
        hooks.collectUnusedAssets(kCollectUnusedAssetsMode);
    MarkDone(1.0f);
}

UnloadUnusedAssetsOperation* StartUnloadUnusedAssets()
{
    auto* operation = new UnloadUnusedAssetsOperation();
    GetPreloadManager().AddToQueue(operation);
    return operation;
}
