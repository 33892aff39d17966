/*
 * Makes the interface sprite types known to one managed image, with a RegisterClass call for each
 * type. The calls run straight through, without a branch or a result to check, and each passes on
 * the same image pointer. A new sprite class gets no registration from here until it has a line of
 * its own in the list.
 */
#include "game/meshes/sprites/SpritesAssembly.h"

#include "game/meshes/sprites/InterfaceCameraFit.h"
#include "game/meshes/sprites/LocalizedSprite.h"
#include "game/meshes/sprites/MaterialTable.h"
#include "game/meshes/sprites/ScreenEdgeAnchor.h"
#include "game/meshes/sprites/SpriteAnimator.h"
#include "game/meshes/sprites/SpriteAtlas.h"
#include "game/meshes/sprites/SpriteQuad.h"
#include "game/meshes/sprites/SpriteText.h"
#include "game/meshes/sprites/TextPlate.h"
#include "game/meshes/sprites/TextureCellQuad.h"
#include "game/meshes/sprites/TiledSpritePanel.h"

void RegisterSpriteClasses(Managed::Image* image)
{
    // AtlasSprite stands ahead of TiledSpritePanel, which stores one, and the panel stands ahead
    // of TextPlate, whose plate field points to it.
    Managed::RegisterClass<AtlasSprite>(image);
    Managed::RegisterClass<SpriteAtlas>(image);
    Managed::RegisterClass<SpriteQuad>(image);
    Managed::RegisterClass<MeshlessSpriteQuad>(image);
    Managed::RegisterClass<TiledSpritePanel>(image);
    Managed::RegisterClass<TextPlate>(image);
    Managed::RegisterClass<ScreenEdgeAnchor>(image);
    Managed::RegisterClass<InterfaceCameraFit>(image);
    Managed::RegisterClass<ViewHeightAnchor>(image);
    Managed::RegisterClass<TextureCellQuad>(image);
    Managed::RegisterClass<SpriteAnimationFrame>(image);
    Managed::RegisterClass<SpriteAnimationClip>(image);
    Managed::RegisterClass<ClipStartedHandler>(image);
    Managed::RegisterClass<SpriteAnimator>(image);
    Managed::RegisterClass<SpriteGlyph>(image);
    Managed::RegisterClass<SpriteFont>(image);
    Managed::RegisterClass<SpriteText>(image);
    Managed::RegisterClass<LanguageSprite>(image);
    Managed::RegisterClass<LocalizedSprite>(image);
    Managed::RegisterClass<MaterialEntry>(image);
    Managed::RegisterClass<TextureGroup>(image);
    Managed::RegisterClass<MaterialTable>(image);
}
