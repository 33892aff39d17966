#pragma once
// AssetUnloader: frees memory once a scene's streamed content is in place. It waits for the
// bundle cache (at once when it is ready), then collects the managed heap, unloads the
// assets nothing refers to, gives each registered material its main texture again from the
// material's texture reference, and destroys its own game object. Main thread.

#include "managed/engine/MonoBehaviour.h"
#include "platform/runtime/Dictionary.h"

class AssetReference;
namespace ZozezEngine
{
class Material;
}

class AssetUnloader : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(AssetUnloader, ZozezEngine::MonoBehaviour);

public:
    using TextureMap = System::Collections::Generic::Dictionary<ZozezEngine::Material*, AssetReference*>;

    // Nothing fills it here; it starts empty.
    ZZ_FIELD(TextureMap*, textures);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Start();
    ZZ_METHOD(Start);
    void Unload();
    ZZ_METHOD(Unload);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
};
