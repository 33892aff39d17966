#include "managed/engine/Resources.h"

namespace ZozezEngine
{
namespace
{
using LoadFn = ZozezEngine::Object* (*)(System::String*, System::Type*);
using LoadAllFn = Managed::Array<ZozezEngine::Object*>* (*)(System::String*, System::Type*);
} // namespace

ZozezEngine::Object* Resources::Load(System::String* path, System::Type* systemTypeInstance)
{
    return ZZ_ENGINE_CALL(LoadFn, "ZozezEngine.Resources::Load(System.String,System.Type)")(path, systemTypeInstance);
}

ZozezEngine::Object* Resources::Load(System::String* path)
{
    return Load(path, TypeOf<Object>());
}

Managed::Array<ZozezEngine::Object*>* Resources::LoadAll(System::String* path, System::Type* systemTypeInstance)
{
    return ZZ_ENGINE_CALL(LoadAllFn, "ZozezEngine.Resources::LoadAll(System.String,System.Type)")(path,
                                                                                                  systemTypeInstance);
}

Managed::Array<ZozezEngine::Object*>* Resources::LoadAll(System::String* path)
{
    return LoadAll(path, TypeOf<Object>());
}

ZozezEngine::Object* Resources::GetBuiltinResource(System::Type* type, System::String* path)
{
    using Fn = ZozezEngine::Object* (*)(System::Type*, System::String*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Resources::GetBuiltinResource(System.Type,System.String)")(type, path);
}

void Resources::UnloadAsset(ZozezEngine::Object* assetToUnload)
{
    using Fn = void (*)(ZozezEngine::Object*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Resources::UnloadAsset(ZozezEngine.Object)")(assetToUnload);
}

AsyncOperation* Resources::UnloadUnusedAssets()
{
    using Fn = AsyncOperation* (*)();
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Resources::UnloadUnusedAssets()")();
}

System::String* TextAsset::get_text()
{
    using Fn = System::String* (*)(TextAsset*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.TextAsset::get_text()")(this);
}

Managed::Array<uint8_t>* TextAsset::get_bytes()
{
    using Fn = Managed::Array<uint8_t>* (*)(TextAsset*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.TextAsset::get_bytes()")(this);
}

ZozezEngine::Object* AssetBundle::get_mainAsset()
{
    using Fn = ZozezEngine::Object* (*)(AssetBundle*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.AssetBundle::get_mainAsset()")(this);
}

ZozezEngine::Object* AssetBundle::Load(System::String* name, System::Type* type)
{
    using Fn = ZozezEngine::Object* (*)(AssetBundle*, System::String*, System::Type*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.AssetBundle::Load(System.String,System.Type)")(this, name, type);
}

void AssetBundle::Unload(bool unloadAllLoadedObjects)
{
    using Fn = void (*)(AssetBundle*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AssetBundle::Unload(System.Boolean)")(this, unloadAllLoadedObjects ? 1 : 0);
}

ZozezEngine::Object* AssetBundleRequest::get_asset()
{
    if (m_AssetBundle == nullptr)
        Managed::RaiseNullReference();
    return m_AssetBundle->Load(m_Path, m_Type);
}

AssetBundle* AssetBundleCreateRequest::get_assetBundle()
{
    using Fn = AssetBundle* (*)(AssetBundleCreateRequest*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.AssetBundleCreateRequest::get_assetBundle()")(this);
}

void AssetBundleCreateRequest::DisableCompatibilityChecks()
{
    using Fn = void (*)(AssetBundleCreateRequest*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AssetBundleCreateRequest::DisableCompatibilityChecks()")(this);
}

void Gizmos::DrawLine(Vector3 from, Vector3 to)
{
    using Fn = void (*)(Vector3*, Vector3*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Gizmos::INTERNAL_CALL_DrawLine(ZozezEngine.Vector3&,ZozezEngine.Vector3&)")
    (&from, &to);
}

void Gizmos::DrawWireSphere(Vector3 center, float radius)
{
    using Fn = void (*)(Vector3*, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Gizmos::INTERNAL_CALL_DrawWireSphere(ZozezEngine.Vector3&,System.Single)")
    (&center, radius);
}

void Gizmos::DrawSphere(Vector3 center, float radius)
{
    using Fn = void (*)(Vector3*, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Gizmos::INTERNAL_CALL_DrawSphere(ZozezEngine.Vector3&,System.Single)")
    (&center, radius);
}

void Gizmos::DrawWireCube(Vector3 center, Vector3 size)
{
    using Fn = void (*)(Vector3*, Vector3*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Gizmos::INTERNAL_CALL_DrawWireCube(ZozezEngine.Vector3&,ZozezEngine.Vector3&)")
    (&center, &size);
}

void Gizmos::DrawCube(Vector3 center, Vector3 size)
{
    using Fn = void (*)(Vector3*, Vector3*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Gizmos::INTERNAL_CALL_DrawCube(ZozezEngine.Vector3&,ZozezEngine.Vector3&)")
    (&center, &size);
}

void Gizmos::DrawIcon(Vector3 center, System::String* name)
{
    using Fn = void (*)(Vector3*, System::String*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Gizmos::INTERNAL_CALL_DrawIcon(ZozezEngine.Vector3&,System.String,"
                       "System.Boolean)")
    (&center, name, 1);
}

void Gizmos::set_color(Color value)
{
    using Fn = void (*)(Color*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Gizmos::INTERNAL_set_color(ZozezEngine.Color&)")(&value);
}

void Gizmos::set_matrix(Matrix4x4 value)
{
    using Fn = void (*)(Matrix4x4*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Gizmos::INTERNAL_set_matrix(ZozezEngine.Matrix4x4&)")(&value);
}
} // namespace ZozezEngine
