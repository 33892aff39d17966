#pragma once
// SpriteAtlas: where every interface picture lies in its atlas texture and how big it is,
// read from the two tab-separated tables among the resources (InterfaceLayout.h names
// them) at the first lookup. In play mode one atlas is the game-wide singleton; edit-mode
// code uses the component on the atlas prefab (FromPrefab). Main thread.

#include "game/core/Singleton.h"
#include "managed/engine/Rect.h"

#include <string>

// One row of the sprite table, with the rectangle the UV table gives its id.
class AtlasSprite : public System::Object
{
    ZZ_CLASS_EX(AtlasSprite, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(System::String*, id);
    // The table's quoted name without its first and last character.
    ZZ_FIELD(System::String*, name);
    ZZ_FIELD(System::String*, text3);
    // Always empty after reading.
    ZZ_FIELD(ZozezEngine::Object*, target);
    // Placement terms of SpriteQuad.ApplySprite; the spans count at half value, the anchors
    // are subtracted.
    ZZ_FIELD(int32_t, originX);
    ZZ_FIELD(int32_t, originY);
    ZZ_FIELD(int32_t, spanX);
    ZZ_FIELD(int32_t, spanY);
    ZZ_FIELD(int32_t, shiftX);
    ZZ_FIELD(int32_t, shiftY);
    ZZ_FIELD(int32_t, anchorX);
    ZZ_FIELD(int32_t, anchorY);
    // Size in reference pixels at scale 1.
    ZZ_FIELD(int32_t, width);
    ZZ_FIELD(int32_t, height);
    ZZ_FIELD(int32_t, reserved);
    // Border cut off each side of the UV rectangle, in the picture's own pixels.
    ZZ_FIELD(int32_t, inset);
    ZZ_FIELD(System::String*, label);
    // Texture coordinates, origin at the lower left; zero until the UV table names the id.
    ZZ_FIELD(ZozezEngine::Rect, uvRect);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    static AtlasSprite* New();
};

class SpriteAtlas : public Singleton<SpriteAtlas>
{
    ZZ_CLASS(SpriteAtlas, Singleton<SpriteAtlas>);

public:
    using SpriteTable = System::Collections::Generic::Dictionary<System::String*, AtlasSprite*>;
    using SpriteList = System::Collections::Generic::List<AtlasSprite*>;

    // Index by id; absent until the first lookup.
    ZZ_FIELD(SpriteTable*, sprites);
    // The record of the id, or null. The first call reads both tables; a table that cannot
    // be read raises System.Exception naming the resource and line, leaves the index absent
    // and the next call reads again.
    AtlasSprite* FindSprite(System::String* id);
    ZZ_METHOD_SIG(FindSprite, AtlasSprite*(System::String*));
    AtlasSprite* FindSprite(const char* id);
    // FindSprite for a component that is to show the sprite: an id the tables lack logs one
    // error naming the sprite and the user's object (tables that cannot be read raise as in
    // FindSprite) and gives null, so that the user draws nothing instead of failing.
    AtlasSprite* FindShownSprite(System::String* id, ZozezEngine::Component* user);

    // Clears the list and fills it from the sprite table, then sets the rectangles from the
    // UV table; raises System.Exception with the resource and line when a table cannot be read.
    static void ReadTables(SpriteList* list);
    ZZ_METHOD(ReadTables);

    // The atlas component of the atlas prefab among the resources, or null; edit-mode access.
    static SpriteAtlas* FromPrefab();
    ZZ_METHOD(FromPrefab);
};
