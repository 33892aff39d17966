/*
 * Enters this group of engine types into one managed image, one RegisterClass instantiation per
 * type. The function holds no state and no branches, so its list alone decides which types this
 * call registers. RegisterClass is a template that takes the type as its argument, so each type's
 * declaration has to be visible here through the includes above.
 */
#include "managed/engine/RenderingRegistration.h"

#include "managed/engine/Font.h"
#include "managed/engine/GUIElement.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/ProceduralMaterial.h"
#include "managed/engine/ProceduralTexture.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Shader.h"
#include "managed/engine/Sprite.h"
#include "managed/engine/Texture.h"
#include "managed/engine/WebCamTexture.h"

// The caller supplies the image, which is handed on to each call unchecked. A type added to this
// group needs a line here as well as its header.
void RegisterRenderingApiClasses(Managed::Image* image)
{
    using namespace ZozezEngine;
    Managed::RegisterClass<Shader>(image);
    Managed::RegisterClass<Material>(image);
    Managed::RegisterClass<ProceduralMaterial>(image);
    // Texture2D, the next line, has its own registration; listing Texture does not stand in for
    // it.
    Managed::RegisterClass<Texture>(image);
    Managed::RegisterClass<Texture2D>(image);
    Managed::RegisterClass<ProceduralTexture>(image);
    Managed::RegisterClass<RenderTexture>(image);
    Managed::RegisterClass<WebCamTexture>(image);
    Managed::RegisterClass<Mesh>(image);
    Managed::RegisterClass<CombineInstance>(image);
    Managed::RegisterClass<BoneWeight>(image);
    Managed::RegisterClass<Particle>(image);
    Managed::RegisterClass<Renderer>(image);
    Managed::RegisterClass<MeshRenderer>(image);
    Managed::RegisterClass<MeshFilter>(image);
    Managed::RegisterClass<SkinnedMeshRenderer>(image);
    Managed::RegisterClass<TextMesh>(image);
    Managed::RegisterClass<LineRenderer>(image);
    Managed::RegisterClass<Sprite>(image);
    Managed::RegisterClass<SpriteRenderer>(image);
    Managed::RegisterClass<Sprites::DataUtility>(image);
    Managed::RegisterClass<CharacterInfo>(image);
    Managed::RegisterClass<FontTextureRebuildCallback>(image);
    Managed::RegisterClass<FontTextureRebuiltHandler>(image);
    Managed::RegisterClass<Font>(image);
    // This line through Gizmos covers the types declared in Resources.h.
    Managed::RegisterClass<Resources>(image);
    Managed::RegisterClass<ResourceRequest>(image);
    Managed::RegisterClass<TextAsset>(image);
    Managed::RegisterClass<AssetBundle>(image);
    Managed::RegisterClass<AssetBundleRequest>(image);
    Managed::RegisterClass<AssetBundleCreateRequest>(image);
    // A plain value struct, registered with the same call as the classes. It looks unused because
    // no engine call returns one, but the engine requires it at start-up, so the line must stay.
    Managed::RegisterClass<CacheIndex>(image);
    Managed::RegisterClass<Gizmos>(image);
    Managed::RegisterClass<Resolution>(image);
    Managed::RegisterClass<InternalDrawTextureArguments>(image);
    Managed::RegisterClass<Graphics>(image);
    Managed::RegisterClass<GUIElement>(image);
    Managed::RegisterClass<GUITexture>(image);
    Managed::RegisterClass<GUIText>(image);
    Managed::RegisterClass<GUILayer>(image);
    Managed::RegisterClass<GL>(image);
    Managed::RegisterClass<Screen>(image);
    // The using directive would make a global type of the same name ambiguous; the qualified name
    // can only mean the one in ZozezEngine.
    Managed::RegisterClass<ZozezEngine::RenderSettings>(image);
}
