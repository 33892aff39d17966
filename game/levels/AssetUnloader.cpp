/*
 * Runs a one-shot cleanup either straight from Start or from the bundle cache's ready event, and
 * finishes by destroying the object it sits on; OnDestroy then takes the event subscription back.
 */
#include "game/levels/AssetUnloader.h"

#include "game/core/AssetReference.h"
#include "game/core/BundleCache.h"
#include "managed/engine/Application.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Material.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Texture.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/ManagedException.h"

namespace
{
BundlesReadyHandler* MakeHandler(AssetUnloader* target)
{
    // The method is looked up by the text "Unload", so renaming Unload means changing this string
    // as well.
    return static_cast<BundlesReadyHandler*>(Managed::CreateDelegate(
        Managed::ClassOf<BundlesReadyHandler>(), target,
        Managed::FindMethod(Managed::ClassOf<AssetUnloader>(), "Unload", 0, 0)));
}
} // namespace

void AssetUnloader::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    textures = TextureMap::New();
}

void AssetUnloader::Start()
{
    if (BundleCache::get_IsReady())
    {
        Unload();
        return;
    }
    BundleCache::add_Ready(MakeHandler(this));
}

void AssetUnloader::Unload()
{
    // Collecting first drops unreachable managed objects, so assets that only they referred to can
    // go in the next call.
    Managed::Collect();
    ZozezEngine::Resources::UnloadUnusedAssets();
    // An empty reference or a destroyed material fails the step, and the object stays.
    if (textures != nullptr)
        textures->ForEach(
            [](ZozezEngine::Material* material, AssetReference* reference)
            {
                if (reference == nullptr || !ZozezEngine::IsAlive(material))
                    Managed::RaiseNullReference();
                material->set_mainTexture(reference->Load<ZozezEngine::Texture>());
            });
    ZozezEngine::Object::Destroy(get_gameObject());
}

void AssetUnloader::OnDestroy()
{
    if (ZozezEngine::Application::get_isEditor())
        return;
    // A new handler matches the one Start added because delegates compare by target and method,
    // not by identity.
    BundleCache::remove_Ready(MakeHandler(this));
}
