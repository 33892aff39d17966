/*
 * Thin bodies that carry asset, text, bundle and gizmo requests from managed signatures to the
 * matching functions in Calls. Static members pass their arguments straight on, while instance
 * members add this as the first argument. Bools travel as 1 or 0, and vectors, colours and
 * matrices travel by address. Bundle requests are the exception: they keep a bundle, path and
 * type, and do their load through AssetBundle::Load when the asset is asked for.
 */
#include "managed/engine/Resources.h"

#include "managed/engine/calls/ResourceCalls.h"
#include "managed/engine/calls/TextAssetCalls.h"

namespace ZozezEngine
{

ZozezEngine::Object* Resources::Load(System::String* path, System::Type* systemTypeInstance)
{
    return Calls::Resources_Load(path, systemTypeInstance);
}

// Supplies a default type and goes through the two-argument overload, so both forms end in the
// same engine call.
ZozezEngine::Object* Resources::Load(System::String* path)
{
    return Load(path, TypeOf<Object>());
}

Managed::Array<ZozezEngine::Object*>* Resources::LoadAll(System::String* path, System::Type* systemTypeInstance)
{
    return Calls::Resources_LoadAll(path, systemTypeInstance);
}

Managed::Array<ZozezEngine::Object*>* Resources::LoadAll(System::String* path)
{
    return LoadAll(path, TypeOf<Object>());
}

ZozezEngine::Object* Resources::GetBuiltinResource(System::Type* type, System::String* path)
{
    return Calls::Resources_GetBuiltinResource(type, path);
}

void Resources::UnloadAsset(ZozezEngine::Object* assetToUnload)
{
    Calls::Resources_UnloadAsset(assetToUnload);
}

// The caller gets an operation object to follow rather than a plain return.
AsyncOperation* Resources::UnloadUnusedAssets()
{
    return Calls::Resources_UnloadUnusedAssets();
}

System::String* TextAsset::get_text()
{
    return Calls::TextAsset_get_text(this);
}

Managed::Array<uint8_t>* TextAsset::get_bytes()
{
    return Calls::TextAsset_get_bytes(this);
}

ZozezEngine::Object* AssetBundle::get_mainAsset()
{
    return Calls::AssetBundle_get_mainAsset(this);
}

ZozezEngine::Object* AssetBundle::Load(System::String* name, System::Type* type)
{
    return Calls::AssetBundle_Load(this, name, type);
}

void AssetBundle::Unload(bool unloadAllLoadedObjects)
{
    Calls::AssetBundle_Unload(this, unloadAllLoadedObjects ? 1 : 0);
}

// Nothing is cached here: each read calls Load again with the stored path and type.
ZozezEngine::Object* AssetBundleRequest::get_asset()
{
    // Load is not virtual, so calling it on a null bundle would pass a null this on to the engine
    // call; the check raises the managed exception first.
    if (m_AssetBundle == nullptr)
        Managed::RaiseNullReference();
    return m_AssetBundle->Load(m_Path, m_Type);
}

AssetBundle* AssetBundleCreateRequest::get_assetBundle()
{
    return Calls::AssetBundleCreateRequest_get_assetBundle(this);
}

void AssetBundleCreateRequest::DisableCompatibilityChecks()
{
    Calls::AssetBundleCreateRequest_DisableCompatibilityChecks(this);
}

// The parameters are by-value copies, so the addresses passed on are valid only until this
// function returns.
void Gizmos::DrawLine(Vector3 from, Vector3 to)
{
    Calls::Gizmos_INTERNAL_CALL_DrawLine(&from, &to);
}

void Gizmos::DrawWireSphere(Vector3 center, float radius)
{
    Calls::Gizmos_INTERNAL_CALL_DrawWireSphere(&center, radius);
}

void Gizmos::DrawSphere(Vector3 center, float radius)
{
    Calls::Gizmos_INTERNAL_CALL_DrawSphere(&center, radius);
}

void Gizmos::DrawWireCube(Vector3 center, Vector3 size)
{
    Calls::Gizmos_INTERNAL_CALL_DrawWireCube(&center, &size);
}

void Gizmos::DrawCube(Vector3 center, Vector3 size)
{
    Calls::Gizmos_INTERNAL_CALL_DrawCube(&center, &size);
}

// The engine call takes a third argument that the managed signature does not offer; it is fixed at
// 1 here.
void Gizmos::DrawIcon(Vector3 center, System::String* name)
{
    Calls::Gizmos_INTERNAL_CALL_DrawIcon(&center, name, 1);
}

void Gizmos::set_color(Color value)
{
    Calls::Gizmos_INTERNAL_set_color(&value);
}

void Gizmos::set_matrix(Matrix4x4 value)
{
    Calls::Gizmos_INTERNAL_set_matrix(&value);
}
} // namespace ZozezEngine
