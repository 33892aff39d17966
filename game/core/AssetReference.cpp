/*
 * Turns a bundle name and a path into an engine asset, either on demand through Load or into a
 * cached field through Resolve, which ResolveAll runs over a whole set.
 */
#include "game/core/AssetReference.h"

#include "game/core/BundleCache.h"
#include "managed/engine/Resources.h"
#include "platform/runtime/Strings.h"

AssetReference* AssetReference::New(System::String* bundle, System::String* path)
{
    auto* reference = Managed::New<AssetReference>();
    reference->bundleName = bundle;
    reference->assetPath = path;
    return reference;
}

ZozezEngine::Object* AssetReference::Load(System::Type* type)
{
    if (Managed::GetStringLength(assetPath) == 0)
        return nullptr;
    // Without a bundle name the path is looked up in the resources; with one it is the asset's
    // name inside that bundle.
    if (Managed::GetStringLength(bundleName) == 0)
        return ZozezEngine::Resources::Load(assetPath, type);
    return BundleCache::Load(bundleName, assetPath, type);
}

void AssetReference::Resolve()
{
    // A failed load overwrites the field with null, so a reference resolved before its bundle has
    // loaded stays null until Resolve runs again.
    asset = Load(ZozezEngine::TypeOf<ZozezEngine::Object>());
}

AssetReferenceSet* AssetReferenceSet::New()
{
    auto* set = Managed::New<AssetReferenceSet>();
    set->others = ReferenceList::New();
    return set;
}

void AssetReferenceSet::ResolveAll()
{
    if (groupAssetA != nullptr)
        groupAssetA->Resolve();
    if (groupAssetB != nullptr)
        groupAssetB->Resolve();
    if (releaseClip != nullptr)
        releaseClip->Resolve();
    if (others != nullptr)
        for (AssetReference* reference : *others)
            if (reference != nullptr)
                reference->Resolve();
}
