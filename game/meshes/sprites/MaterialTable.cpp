/*
 * Answers lookups and texture grouping by scanning the entry list anew on each call, with nothing
 * cached. GroupByTexture runs two passes: it first gathers the distinct main textures, then has
 * CollectGroup rescan the entries for each one. A missing list counts as empty throughout. The
 * grouping path raises on a null entry, while the three lookups step over it.
 */
#include "game/meshes/sprites/MaterialTable.h"

#include "managed/engine/Material.h"
#include "managed/engine/Texture.h"

namespace
{
ZozezEngine::Texture* MainTextureOf(MaterialEntry* entry)
{
    if (entry == nullptr || ZozezEngine::IsNull(entry->material))
        Managed::RaiseNullReference("MaterialTable: an entry has no material");
    return entry->material->get_mainTexture();
}
} // namespace

void TextureGroup::Ctor()
{
    members = MemberList::New();
}

TextureGroup* TextureGroup::New(ZozezEngine::Texture* texture)
{
    auto* group = Managed::New<TextureGroup>();
    group->Ctor();
    group->texture = texture;
    return group;
}

void MaterialTable::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    entries = EntryList::New();
}

MaterialTable::GroupList* MaterialTable::GroupByTexture()
{
    using TextureList = System::Collections::Generic::List<ZozezEngine::Texture*>;
    // With textures A, B, A on three entries this list becomes A, B, and the groups hold items 0
    // and 2, then item 1. The search is linear because it must use the engine's equality, under
    // which a destroyed texture and a null one are the same.
    TextureList* textures = TextureList::New();
    if (entries != nullptr)
        for (MaterialEntry* entry : *entries)
        {
            ZozezEngine::Texture* texture = MainTextureOf(entry);
            bool known = false;
            for (ZozezEngine::Texture* seen : *textures)
                known = known || ZozezEngine::Object::op_Equality(seen, texture);
            if (!known)
                textures->Add(texture);
        }
    GroupList* groups = GroupList::New();
    for (ZozezEngine::Texture* texture : *textures)
        groups->Add(CollectGroup(texture));
    return groups;
}

TextureGroup* MaterialTable::CollectGroup(ZozezEngine::Texture* texture)
{
    TextureGroup* group = TextureGroup::New(texture);
    if (entries != nullptr)
        for (MaterialEntry* entry : *entries)
            if (ZozezEngine::Object::op_Equality(MainTextureOf(entry), texture))
                group->members->Add(entry->item);
    return group;
}

ZozezEngine::Material* MaterialTable::FindMaterial(ZozezEngine::Object* object)
{
    // Item and material of one entry are both tried before the next entry. A null object matches
    // the first entry with an empty item or material, so the answer can itself be null.
    if (entries != nullptr)
        for (MaterialEntry* entry : *entries)
            if (entry != nullptr && (ZozezEngine::Object::op_Equality(entry->item, object) ||
                                     ZozezEngine::Object::op_Equality(entry->material, object)))
                return entry->material;
    return nullptr;
}

bool MaterialTable::ContainsObject(ZozezEngine::Object* object)
{
    if (entries != nullptr)
        for (MaterialEntry* entry : *entries)
            if (entry != nullptr && ZozezEngine::Object::op_Equality(entry->item, object))
                return true;
    return false;
}

bool MaterialTable::ContainsMaterial(ZozezEngine::Object* object)
{
    if (entries != nullptr)
        for (MaterialEntry* entry : *entries)
            if (entry != nullptr && ZozezEngine::Object::op_Equality(entry->material, object))
                return true;
    return false;
}
