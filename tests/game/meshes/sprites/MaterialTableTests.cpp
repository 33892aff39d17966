// The material table's queries: groups by main texture, lookups by item or material, and
// the error of an entry without a material.

#include "tests/game/meshes/sprites/SpriteTestSupport.h"

#include "game/meshes/sprites/MaterialTable.h"
#include "managed/engine/Material.h"
#include "managed/engine/Texture.h"
#include "tests/managed/engine/RaisedBy.h"

namespace MaterialTableTests
{
using namespace ZozezEngine;
// The engine's own classes of these names are also in scope here.
using ZozezEngine::Bounds;
using ZozezEngine::BoxCollider;
using ZozezEngine::GameObject;
using ZozezEngine::HideFlags;
using ZozezEngine::Material;
using ZozezEngine::Mesh;
using ZozezEngine::MeshFilter;
using ZozezEngine::MeshRenderer;
using ZozezEngine::Object;
using ZozezEngine::Rect;
using ZozezEngine::Renderer;
using ZozezEngine::Texture;
using ZozezEngine::Time;
using ZozezEngine::Transform;
using ZozezEngine::Vector2;
using ZozezEngine::Vector3;
using namespace SpriteTests;

// Builds small material tables by hand and checks what grouping and lookups return. Each test
// attaches a table to a new object and fills its entry list with item and material pairs. The
// queries then run on that list, and groups are compared by texture and by the order of their
// members. Lookups compare by engine equality, so destroying an object changes what the table
// finds.
class MaterialTableTest : public GameTest
{
protected:
    void SetUp() override { StartSpritePlayer(); }

    // An entry as the scene data fills it.
    static MaterialEntry* Entry(Object* item, Material* material)
    {
        // Either argument may be null; the failure test passes a null material to get an
        // incomplete entry.
        auto* entry = Managed::New<MaterialEntry>();
        entry->item = item;
        entry->material = material;
        return entry;
    }
};

TEST_F(MaterialTableTest, ObjectsGroupByTheirMaterialsMainTextures)
{
    Material* first = TexturedMaterial(8, 8);
    Material* sameTexture = TexturedMaterial(0, 0);
    // Two distinct materials now share one texture object, so a table that grouped by material
    // would give four groups here instead of three.
    sameTexture->set_mainTexture(first->get_mainTexture());
    Material* other = TexturedMaterial(4, 4);
    Material* untextured = TexturedMaterial(0, 0);
    GameObject* a = Make("a");
    GameObject* b = Make("b");
    GameObject* c = Make("c");
    GameObject* d = Make("d");
    auto* table = Make("table")->AddComponent<MaterialTable>();
    table->entries->Add(Entry(a, first));
    table->entries->Add(Entry(b, other));
    table->entries->Add(Entry(c, sameTexture));
    table->entries->Add(Entry(d, untextured));

    // Groups come in the order their texture is first met: a opens group 0, b opens group 1, c
    // joins group 0 and d, without a texture, opens group 2.
    MaterialTable::GroupList* groups = table->GroupByTexture();
    ASSERT_EQ(3, groups->get_Count());
    TextureGroup* shared = groups->get_Item(0);
    EXPECT_EQ(first->get_mainTexture(), shared->texture);
    ASSERT_EQ(2, shared->members->get_Count()) << "two materials, one texture";
    EXPECT_EQ(a, shared->members->get_Item(0));
    EXPECT_EQ(c, shared->members->get_Item(1));
    EXPECT_EQ(b, groups->get_Item(1)->members->get_Item(0));
    EXPECT_EQ(nullptr, groups->get_Item(2)->texture) << "no main texture forms a group of its own";
    EXPECT_EQ(d, groups->get_Item(2)->members->get_Item(0));
    // A texture that no entry uses still yields a group object, with an empty member list, so
    // callers need not test for null.
    EXPECT_EQ(0, table->CollectGroup(TexturedMaterial(2, 2)->get_mainTexture())->members->get_Count());

    EXPECT_EQ(other, table->FindMaterial(b));
    EXPECT_EQ(other, table->FindMaterial(other)) << "a listed material finds itself";
    EXPECT_EQ(nullptr, table->FindMaterial(Make("unlisted")));
    EXPECT_TRUE(table->ContainsObject(c));
    EXPECT_FALSE(table->ContainsObject(first));
    EXPECT_TRUE(table->ContainsMaterial(first));
    EXPECT_FALSE(table->ContainsMaterial(a));

    // The entry keeps its reference to d, but a destroyed engine object compares equal to null, so
    // the search for null now matches that entry.
    Object::DestroyImmediate(d);
    EXPECT_TRUE(table->ContainsObject(nullptr)) << "a destroyed object equals none";
}

TEST_F(MaterialTableTest, AnEntryWithoutAMaterialFailsTheGrouping)
{
    auto* table = Make("table")->AddComponent<MaterialTable>();
    table->entries->Add(Entry(Make("a"), nullptr));
    // Position 0 means the raised text begins with the exception's type name.
    EXPECT_EQ(0u, RaisedBy([&] { table->GroupByTexture(); }).find("System.NullReferenceException"));
    // Null is a valid group key for untextured materials, yet an entry with no material raises
    // instead of counting as untextured.
    EXPECT_EQ(0u, RaisedBy([&] { table->CollectGroup(nullptr); }).find("System.NullReferenceException"));
}
} // namespace MaterialTableTests
