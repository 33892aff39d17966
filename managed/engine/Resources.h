#pragma once
// ZozezEngine.Resources (assets by path from the built resources folder), ZozezEngine.TextAsset,
// ZozezEngine.AssetBundle with its requests and the bundle cache's index record
// ZozezEngine.CacheIndex, ZozezEngine.ResourceRequest and ZozezEngine.Gizmos (which do nothing
// in the player). Main thread.

#include "managed/engine/Attributes.h"
#include "managed/engine/Color.h"
#include "managed/engine/Matrix4x4.h"
#include "managed/engine/Object.h"
#include "managed/engine/Vector3.h"
#include "managed/engine/YieldInstruction.h"

namespace ZozezEngine
{
class Resources : public System::Object
{
    ZZ_CLASS_EX(Resources, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    // The first asset at the path (any case) of the type, or a component of the type on a
    // game object stored there; null when none.
    static ZozezEngine::Object* Load(System::String* path, System::Type* systemTypeInstance);
    ZZ_METHOD_SIG(Load, ZozezEngine::Object*(System::String*, System::Type*));
    ZZ_TYPE_INFERENCE(TypeReferencedBySecondArgument);
    static ZozezEngine::Object* Load(System::String* path);
    ZZ_METHOD_SIG(Load, ZozezEngine::Object*(System::String*));
    template <class T> static T* Load(const char* path)
    {
        return Managed::As<T>(Load(Managed::NewString(path), TypeOf<T>()));
    }
    // Every asset of the type in the folder and below.
    static Managed::Array<ZozezEngine::Object*>* LoadAll(System::String* path, System::Type* systemTypeInstance);
    ZZ_METHOD_SIG(LoadAll, Managed::Array<ZozezEngine::Object*>*(System::String*, System::Type*));
    static Managed::Array<ZozezEngine::Object*>* LoadAll(System::String* path);
    ZZ_METHOD_SIG(LoadAll, Managed::Array<ZozezEngine::Object*>*(System::String*));
    static ZozezEngine::Object* GetBuiltinResource(System::Type* type, System::String* path);
    ZZ_METHOD(GetBuiltinResource);
    // Game objects, components and bundles are refused with an error.
    static void UnloadAsset(ZozezEngine::Object* assetToUnload);
    ZZ_METHOD(UnloadAsset);
    static AsyncOperation* UnloadUnusedAssets();
    ZZ_METHOD(UnloadUnusedAssets);
};

class ResourceRequest : public AsyncOperation
{
    ZZ_CLASS(ResourceRequest, AsyncOperation);

public:
    ZZ_PRIVATE_FIELD(System::String*, m_Path);
    ZZ_PRIVATE_FIELD(System::Type*, m_Type);

    ZozezEngine::Object* get_asset() { return Resources::Load(m_Path, m_Type); }
    ZZ_METHOD(get_asset);
};

class TextAsset : public Object
{
    ZZ_CLASS(TextAsset, Object);

public:
    // The text up to its first NUL byte.
    System::String* get_text();
    ZZ_METHOD(get_text);
    // Every byte.
    Managed::Array<uint8_t>* get_bytes();
    ZZ_METHOD(get_bytes);
    System::String* ToString() { return get_text(); }
    ZZ_METHOD(ToString);
};

class AssetBundle : public Object
{
    ZZ_CLASS_EX(AssetBundle, Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    ZozezEngine::Object* get_mainAsset();
    ZZ_METHOD(get_mainAsset);
    ZozezEngine::Object* Load(System::String* name, System::Type* type);
    ZZ_METHOD(Load);
    void Unload(bool unloadAllLoadedObjects);
    ZZ_METHOD(Unload);
};

class AssetBundleRequest : public AsyncOperation
{
    ZZ_CLASS_EX(AssetBundleRequest, AsyncOperation, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    ZZ_FIELD(AssetBundle*, m_AssetBundle);
    ZZ_FIELD(System::String*, m_Path);
    ZZ_FIELD(System::Type*, m_Type);

    // A null bundle raises NullReferenceException.
    ZozezEngine::Object* get_asset();
    ZZ_METHOD(get_asset);
};

class AssetBundleCreateRequest : public AsyncOperation
{
    ZZ_CLASS_EX(AssetBundleCreateRequest, AsyncOperation, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    AssetBundle* get_assetBundle();
    ZZ_METHOD(get_assetBundle);
    void DisableCompatibilityChecks();
    ZZ_METHOD(DisableCompatibilityChecks);
};

// One entry of the downloaded-bundle cache's index: the bundle's name, its bytes on disk and
// when it expires (seconds since the epoch). The engine requires the type among its common
// classes at start-up; no engine call returns one. Plain value.
struct CacheIndex
{
    ZZ_STRUCT(CacheIndex);

public:
    ZZ_FIELD(System::String*, name);
    ZZ_FIELD(int32_t, bytesUsed);
    ZZ_FIELD(int32_t, expires);
};

class Gizmos : public System::Object
{
    ZZ_CLASS_EX(Gizmos, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    static void DrawLine(Vector3 from, Vector3 to);
    ZZ_METHOD(DrawLine);
    static void DrawWireSphere(Vector3 center, float radius);
    ZZ_METHOD(DrawWireSphere);
    static void DrawSphere(Vector3 center, float radius);
    ZZ_METHOD(DrawSphere);
    static void DrawWireCube(Vector3 center, Vector3 size);
    ZZ_METHOD(DrawWireCube);
    static void DrawCube(Vector3 center, Vector3 size);
    ZZ_METHOD(DrawCube);
    static void DrawIcon(Vector3 center, System::String* name);
    ZZ_METHOD(DrawIcon);
    static void set_color(Color value);
    ZZ_METHOD(set_color);
    static void set_matrix(Matrix4x4 value);
    ZZ_METHOD(set_matrix);
};
} // namespace ZozezEngine
