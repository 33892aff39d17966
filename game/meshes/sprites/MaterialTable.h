#pragma once
// MaterialTable: objects paired with materials in the scene, with queries that group the
// objects by their materials' main textures (which pictures share one atlas texture).
// Object comparisons use the engine's equality: a destroyed object equals none. Main thread.

#include "managed/engine/MonoBehaviour.h"

namespace ZozezEngine
{
class Material;
class Texture;
} // namespace ZozezEngine

class MaterialEntry : public System::Object
{
    ZZ_CLASS_EX(MaterialEntry, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(ZozezEngine::Object*, item);
    // Unused by the queries.
    ZZ_FIELD(ZozezEngine::Object*, extra);
    ZZ_FIELD(ZozezEngine::Material*, material);
};

class TextureGroup : public System::Object
{
    ZZ_CLASS(TextureGroup, System::Object);

public:
    using MemberList = System::Collections::Generic::List<ZozezEngine::Object*>;

    ZZ_FIELD(ZozezEngine::Texture*, texture);
    ZZ_FIELD(MemberList*, members);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    static TextureGroup* New(ZozezEngine::Texture* texture);
};

class MaterialTable : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(MaterialTable, ZozezEngine::MonoBehaviour);

public:
    using EntryList = System::Collections::Generic::List<MaterialEntry*>;
    using GroupList = System::Collections::Generic::List<TextureGroup*>;

    ZZ_FIELD(EntryList*, entries);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    // One group per distinct main texture of the entries' materials (none counts as one), in
    // the order the textures first occur. An entry without a material raises
    // NullReferenceException.
    GroupList* GroupByTexture();
    ZZ_METHOD(GroupByTexture);
    // A group of the texture with the item of every entry whose material shows it, in list order.
    TextureGroup* CollectGroup(ZozezEngine::Texture* texture);
    ZZ_METHOD(CollectGroup);
    // The material of the first entry whose item or material is the object; none when none is.
    ZozezEngine::Material* FindMaterial(ZozezEngine::Object* object);
    ZZ_METHOD(FindMaterial);
    bool ContainsObject(ZozezEngine::Object* object);
    ZZ_METHOD(ContainsObject);
    bool ContainsMaterial(ZozezEngine::Object* object);
    ZZ_METHOD(ContainsMaterial);
};
