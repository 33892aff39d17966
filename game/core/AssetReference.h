#pragma once
// AssetReference: an asset named by an optional bundle name and an asset path, loaded from
// the engine's resources (no bundle) or from a downloaded bundle (BundleCache).
// AssetReferenceSet: the game data's default assets (the groups' two assets, the release
// clip), every one resolved once into its cached field. Main thread.

#include "managed/engine/Object.h"
#include "platform/runtime/List.h"

class AssetReference : public System::Object
{
    ZZ_CLASS_EX(AssetReference, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(System::String*, bundleName);
    ZZ_FIELD(System::String*, assetPath);
    // Set by Resolve.
    ZZ_PRIVATE_FIELD(ZozezEngine::Object*, asset);

    static AssetReference* New(System::String* bundle, System::String* path);

    // The asset of the type, or null (also for an empty path, without asking the bundle
    // cache).
    ZozezEngine::Object* Load(System::Type* type);
    ZZ_METHOD_SIG(Load, ZozezEngine::Object*(System::Type*));
    template <class T> T* Load() { return Managed::As<T>(Load(ZozezEngine::TypeOf<T>())); }
    // Loads any asset at the reference into the cached field.
    void Resolve();
    ZZ_METHOD(Resolve);
    ZozezEngine::Object* get_Asset() const { return asset; }
    ZZ_METHOD(get_Asset);
};

class AssetReferenceSet : public System::Object
{
    ZZ_CLASS_EX(AssetReferenceSet, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    using ReferenceList = System::Collections::Generic::List<AssetReference*>;

    // The defaults of a group's two assets (GameFlow.GetGroupAssetA and B).
    ZZ_FIELD(AssetReference*, groupAssetA);
    ZZ_FIELD(AssetReference*, groupAssetB);
    // The source prefab a release part plays when it lets go (SwapVisualPart).
    ZZ_FIELD(AssetReference*, releaseClip);
    ZZ_FIELD(ReferenceList*, others);

    static AssetReferenceSet* New();
    // Resolves every reference of the set; missing ones are skipped.
    void ResolveAll();
    ZZ_METHOD(ResolveAll);
};
