// The object model's classes through their four transfer entry points and the real
// transfer kinds: byte round trips, type trees, copies within memory and reference visits.
#include "tests/Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "tests/support/ObjectBytes.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/PlayerSettings.h"
#include "Runtime/BaseClasses/QualitySettings.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferFunctions/TypeTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
TypeTree DescribeObject(Object& object, uint32_t flags = kNoTransferFlags)
{
    TypeTree tree;
    const RTTI* rtti = FindClassRTTI(object.GetClassID());
    TypeTreeGenerator generator(flags, tree, &object, rtti ? static_cast<int32_t>(rtti->size) : 0);
    object.TransferTypeTree(generator);
    return tree;
}

// Records every reference the remapping transfer visits; answers from a table when given one.
class VisitLog : public GenerateIDFunctor
{
public:
    int32_t VisitReference(int32_t instanceID, uint32_t metaFlags) override
    {
        visits.emplace_back(instanceID, metaFlags);
        const auto it = answers.find(instanceID);
        return it == answers.end() ? instanceID : it->second;
    }
    uint32_t FlagsOf(int32_t instanceID) const
    {
        for (const auto& visit : visits)
            if (visit.first == instanceID)
                return visit.second;
        return 0xFFFFFFFFu;
    }
    std::vector<std::pair<int32_t, uint32_t>> visits;
    std::map<int32_t, int32_t> answers;
};

void RemapObject(Object& object, VisitLog& log, bool writeBack)
{
    RemapPPtrTransfer transfer(kNoTransferFlags, writeBack);
    transfer.SetGenerateIDFunctor(&log);
    object.RemapPPtrs(transfer);
}

Object* MakeReset(ObjectScope& scope, int32_t classID)
{
    Object* object = scope.Track(Produce(classID, 0, kMemBaseObject, kCreateObjectDefault));
    if (object != nullptr)
        object->Reset();
    return object;
}

// One described field: its dotted path below the root, type name, meta flags (the
// align-after bit included, the derived child-aligns bit left out) and byte size (-1: not
// checked).
struct FieldNode
{
    const char* path;
    const char* type;
    uint32_t metaFlags;
    int32_t byteSize = -1;
};

struct ClassCase
{
    const char* label;
    int32_t classID;
    const char* typeName;
    int version;
    // Gives the source values that differ from a reset object's; may make helper objects.
    std::function<void(Object&, ObjectScope&)> populate;
    // Between the write and the read: forgets state the class keeps outside the object.
    std::function<void()> forgetShared;
    std::vector<FieldNode> fields;
};

void PopulateTagManager(Object& object, ObjectScope&)
{
    std::string layers[kLayerTableSize];
    layers[9] = "Water Planks";
    static_cast<TagManager&>(object).ApplyReadTagsAndLayers(
        {"Goal", "Hazard"}, layers, {{"Background", 7, 11}, {"Default", 0, 0}, {"Front", 3, 12}});
}

std::vector<ClassCase> ObjectModelClassCases()
{
    return {
        {"EditorExtension", kClassIDEditorExtension, "EditorExtension", 1, nullptr, nullptr, {}},
        {"NamedObject (through an asset class)", kTestAsset, "TestAsset", 1,
         [](Object& o, ObjectScope&) { o.SetName("Crate texture"); }, nullptr,
         {{"m_Name", "string", kMetaFlagStored1 | kMetaFlagAlignAfter},
          {"m_Name.Array.data", "char", kMetaFlagStored1, 1}}},
        {"GameObject", kClassIDGameObject, "GameObject", 4,
         [](Object& o, ObjectScope& scope) {
             auto& go = static_cast<Zozez::GameObject&>(o);
             go.SetName("Plank");
             go.SetLayer(9);
             go.SetTag(6);
             go.AttachComponentEntry(*scope.Make<RecordingComponent>());
             go.Activate();
         },
         nullptr,
         {{"m_Component", "vector", kMetaFlagsOwnershipReference},
          {"m_Component.Array.data", "pair", kMetaFlagsOwnershipReference},
          {"m_Component.Array.data.first", "int", kMetaFlagsOwnershipReference, 4},
          {"m_Component.Array.data.second", "PPtr<Component>", kMetaFlagsOwnershipReference, 8},
          {"m_Component.Array.data.second.m_PathID", "int", kMetaFlagsOwnershipReference, 4},
          {"m_Layer", "unsigned int", 0, 4},
          {"m_Name", "string", kMetaFlagAlignAfter},
          {"m_Tag", "UInt16", 0, 2},
          {"m_IsActive", "bool", 0, 1}}},
        {"Component", kClassIDComponent, "Component", 1,
         [](Object& o, ObjectScope& scope) {
             scope.MakeGameObject("Owner", false, false)->AttachComponentEntry(static_cast<Zozez::Component&>(o));
         },
         nullptr,
         {{"m_GameObject", "PPtr<GameObject>", kMetaFlagsOwnershipReference, 8},
          {"m_GameObject.m_FileID", "int", kMetaFlagsOwnershipReference, 4}}},
        {"Transform", kClassIDTransform, "Transform", 1,
         [](Object& o, ObjectScope& scope) {
             auto& transform = static_cast<Transform&>(o);
             Zozez::GameObject* go = scope.MakeGameObject("Middle", false, false);
             go->AttachComponentEntry(transform);
             transform.SetParent(TransformOf(scope.MakeGameObject("Root")), kLocalPositionStays);
             TransformOf(scope.MakeGameObject("Leaf"))->SetParent(&transform, kLocalPositionStays);
             transform.SetLocalPosition(Vector3f(1.5F, -2.0F, 3.25F));
             transform.SetLocalRotation(Quaternionf(0.0F, 0.6F, 0.0F, 0.8F));
             transform.SetLocalScale(Vector3f(2.0F, 2.0F, 0.5F));
         },
         nullptr,
         {{"m_LocalRotation", "Quaternionf", kMetaFlagSettingsField | kMetaFlagCompactValue, 16},
          {"m_LocalRotation.w", "float", kMetaFlagSettingsField, 4},
          {"m_LocalPosition", "Vector3f", kMetaFlagSettingsField | kMetaFlagCompactValue, 12},
          {"m_LocalScale.z", "float", kMetaFlagSettingsField, 4},
          {"m_Children", "vector", kMetaFlagsOwnershipReference},
          {"m_Children.Array.data", "PPtr<Transform>", kMetaFlagsOwnershipReference, 8},
          {"m_Father", "PPtr<Transform>", kMetaFlagStored10000 | kMetaFlagStored1, 8}}},
        {"Behaviour (through a concrete behaviour)", kTestPlainBehaviour, "TestPlainBehaviour", 1,
         [](Object& o, ObjectScope&) { static_cast<Behaviour&>(o).SetEnabled(false); }, nullptr,
         {{"m_GameObject", "PPtr<GameObject>", kMetaFlagsOwnershipReference, 8},
          {"m_Enabled", "UInt8", kMetaFlagBooleanUInt8 | kMetaFlagStored1 | kMetaFlagAlignAfter, 1}}},
        {"TagManager", kClassIDTagManager, "TagManager", 1, &PopulateTagManager, [] { ResetTagsAndLayers(); },
         {{"tags", "vector", kMetaFlagSettingsField},
          {"tags.Array.data", "string", kMetaFlagSettingsField},
          {"Builtin Layer 0", "string", kMetaFlagStored10 | kMetaFlagAlignAfter},
          {"Builtin Layer 7", "string", kMetaFlagStored10 | kMetaFlagAlignAfter},
          {"User Layer 8", "string", kMetaFlagAlignAfter},
          {"User Layer 31", "string", kMetaFlagAlignAfter},
          {"m_SortingLayers.Array.data", "SortingLayerEntry", 0},
          {"m_SortingLayers.Array.data.name", "string", kMetaFlagAlignAfter},
          {"m_SortingLayers.Array.data.userID", "unsigned int", 0, 4},
          {"m_SortingLayers.Array.data.uniqueID", "unsigned int", kMetaFlagAlignAfter, 4}}},
        {"DelayedCallManager", kClassIDDelayedCallManager, "DelayedCallManager", 1, nullptr, nullptr, {}},
        {"PlayerSettings", kClassIDPlayerSettings, "PlayerSettings", 3,
         [](Object& o, ObjectScope& scope) {
             auto& settings = static_cast<PlayerSettings&>(o);
             settings.companyName = "Plank Works";
             settings.productName = "Contraptions";
             settings.defaultCursor = scope.Make<TestCursorTexture>()->GetInstanceID();
             settings.cursorHotspot = Vector2f(4.0F, 6.0F);
             settings.targetIOSGraphics = 3;
             settings.m_SupportedAspectRatios.ratio5x4 = false;
             settings.overrideIPodMusic = true;
             settings.iPhoneBundleIdentifier = "org.example.contraptions";
         },
         nullptr,
         {{"AndroidProfiler", "bool", kMetaFlagAlignAfter, 1},
          {"companyName", "string", kMetaFlagAlignAfter},
          {"defaultCursor", "PPtr<Texture2D>", 0, 8},
          {"cursorHotspot", "Vector2f", kMetaFlagCompactValue, 8},
          {"Override IPod Music", "bool", 0, 1},
          {"m_SupportedAspectRatios", "AspectRatios", 0, 5},
          {"m_SupportedAspectRatios.Others", "bool", kMetaFlagAlignAfter, 1},
          {"metroEnableLowLatencyPresentationAPI", "bool", kMetaFlagAlignAfter, 1}}},
        {"QualitySettings", kClassIDQualitySettings, "QualitySettings", 5,
         [](Object& o, ObjectScope&) {
             auto& settings = static_cast<QualitySettings&>(o);
             QualitySetting custom = QualitySettings::GetDefaultLevel(5);
             custom.name = "Demo";
             custom.softVegetation = true;
             custom.lodBias = 1.75F;
             settings.SetQualitySettingsForLoading({QualitySettings::GetDefaultLevel(0), custom}, 1);
             settings.SetStrippedMaximumLODLevel(2);
         },
         nullptr,
         {{"m_CurrentQuality", "int", kMetaFlagSettingsField, 4},
          {"m_QualitySettings", "vector", kMetaFlagSettingsField},
          {"m_QualitySettings.Array.data", "QualitySetting", kMetaFlagSettingsField},
          {"m_QualitySettings.Array.data.softVegetation", "bool",
           kMetaFlagSettingsField | kMetaFlagStored1 | kMetaFlagAlignAfter, 1},
          {"m_QualitySettings.Array.data.particleRaycastBudget", "int", kMetaFlagSettingsField | kMetaFlagAlignAfter,
           4},
          {"m_StrippedMaximumLODLevel", "int", 0, 4}}},
    };
}

} // namespace

class ObjectSerializeTest : public testing::Test
{
protected:
    void TearDown() override
    {
        DestroyAllManagers();
        ResetTagsAndLayers();
    }
};

TEST_F(ObjectSerializeTest, EveryClassReadsBackWhatItWrote)
{
    for (const ClassCase& c : ObjectModelClassCases())
    {
        SCOPED_TRACE(c.label);
        ObjectScope scope;
        Object* source = MakeReset(scope, c.classID);
        ASSERT_NE(source, nullptr);
        if (c.populate)
            c.populate(*source, scope);
        const std::vector<uint8_t> bytes = WriteObjectBytes(*source);
        if (c.forgetShared)
            c.forgetShared();

        Object* copy = MakeReset(scope, c.classID);
        EXPECT_EQ(ReadObjectBytes(*copy, bytes), bytes.size());
        EXPECT_EQ(WriteObjectBytes(*copy), bytes) << "the copy writes what the source wrote";

        Object* untouched = MakeReset(scope, c.classID);
        if (c.populate)
        {
            EXPECT_NE(WriteObjectBytes(*untouched), bytes) << "the source's values must show in its bytes";
        }
        else
        {
            EXPECT_TRUE(bytes.empty()) << "nothing of its own to store";
        }
    }
}

TEST_F(ObjectSerializeTest, TypeTreesAreRootedAtBaseAndDescribeTheStoredFields)
{
    for (const ClassCase& c : ObjectModelClassCases())
    {
        SCOPED_TRACE(c.label);
        ObjectScope scope;
        Object* object = MakeReset(scope, c.classID);
        ASSERT_NE(object, nullptr);
        const TypeTree tree = DescribeObject(*object);
        EXPECT_EQ(tree.m_Name, "Base");
        EXPECT_EQ(tree.m_Type, c.typeName);
        EXPECT_EQ(tree.m_Version, c.version);
        if (c.fields.empty())
        {
            EXPECT_TRUE(tree.m_Children.empty());
        }
        for (const FieldNode& field : c.fields)
        {
            SCOPED_TRACE(field.path);
            const TypeTree* node = FindTypeTreeChild(tree, field.path);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->m_Type, field.type);
            EXPECT_EQ(node->m_MetaFlag & ~uint32_t(kMetaFlagChildAligns), field.metaFlags);
            if (field.byteSize >= 0)
            {
                EXPECT_EQ(node->m_ByteSize, field.byteSize);
            }
        }
    }
}

TEST_F(ObjectSerializeTest, ReadStoresTheActiveFlagAsZeroOrOne)
{
    ObjectScope scope;
    Zozez::GameObject* go = scope.MakeGameObject("Flag", false, false);
    std::vector<uint8_t> bytes = WriteObjectBytes(*go);
    ASSERT_FALSE(bytes.empty());
    // The active flag is the last byte: data may hold any non-zero value there.
    bytes.back() = 0x7F;
    auto* copy = static_cast<Zozez::GameObject*>(MakeReset(scope, kClassIDGameObject));
    ReadObjectBytes(*copy, bytes);
    EXPECT_TRUE(copy->IsSelfActive());
    EXPECT_EQ(WriteObjectBytes(*copy).back(), 1);

    const TypeTree tree = DescribeObject(*copy);
    const TypeTree* active = FindTypeTreeChild(tree, "m_IsActive");
    ASSERT_NE(active, nullptr);
    EXPECT_GE(active->m_ByteOffset, 0) << "the node points at the member itself";
}

TEST_F(ObjectSerializeTest, CopiesWithinMemoryLeaveTheOwnershipLinksOut)
{
    ObjectScope scope;
    Zozez::GameObject* root = scope.MakeGameObject("Root");
    Zozez::GameObject* child = scope.MakeChild("Child", root);
    Transform* transform = TransformOf(child);
    transform->SetLocalPosition(Vector3f(1, 2, 3));

    // Only the ten local floats remain of a transform; nothing of a plain component.
    const std::vector<uint8_t> bytes = WriteObjectBytes(*transform, kCopyWithinMemory);
    EXPECT_EQ(bytes.size(), 40u);
    EXPECT_TRUE(WriteObjectBytes(*MakeReset(scope, kClassIDComponent), kCopyWithinMemory).empty());
    const TypeTree copyTree = DescribeObject(*child, kCopyWithinMemory);
    EXPECT_EQ(FindTypeTreeChild(copyTree, "m_Component"), nullptr);
    EXPECT_NE(FindTypeTreeChild(copyTree, "m_Name"), nullptr);

    // Reading the copy keeps the target's own place in the hierarchy.
    Zozez::GameObject* other = scope.MakeGameObject("Other");
    Transform* target = TransformOf(other);
    EXPECT_EQ(ReadObjectBytes(*target, bytes, kCopyWithinMemory), 40u);
    EXPECT_EQ(target->GetLocalPosition().y, 2.0F);
    EXPECT_EQ(target->GetParent(), nullptr);
    EXPECT_EQ(target->GetGameObjectPtr(), other);
    EXPECT_EQ(other->GetComponentCount(), 1);
}

TEST_F(ObjectSerializeTest, RemappingVisitsEveryReferenceUnderItsFieldFlags)
{
    ObjectScope scope;
    Zozez::GameObject* root = scope.MakeGameObject("Root");
    Zozez::GameObject* middle = scope.MakeChild("Middle", root);
    Zozez::GameObject* leaf = scope.MakeChild("Leaf", middle);
    Transform* transform = TransformOf(middle);

    VisitLog transformVisits;
    RemapObject(*transform, transformVisits, false);
    ASSERT_EQ(transformVisits.visits.size(), 3u);
    EXPECT_EQ(transformVisits.FlagsOf(middle->GetInstanceID()), kMetaFlagsOwnershipReference);
    EXPECT_EQ(transformVisits.FlagsOf(TransformOf(leaf)->GetInstanceID()), kMetaFlagsOwnershipReference);
    EXPECT_EQ(transformVisits.FlagsOf(TransformOf(root)->GetInstanceID()), kMetaFlagStored10000 | kMetaFlagStored1);

    auto* settings = static_cast<PlayerSettings*>(MakeReset(scope, kClassIDPlayerSettings));
    settings->defaultCursor = scope.Make<TestCursorTexture>()->GetInstanceID();
    VisitLog settingsVisits;
    RemapObject(*settings, settingsVisits, false);
    ASSERT_EQ(settingsVisits.visits.size(), 1u);
    EXPECT_EQ(settingsVisits.visits[0].first, settings->defaultCursor);

    // Written-back answers replace the component entries, unresolved until used.
    Zozez::GameObject* replacement = scope.MakeGameObject("Replacement");
    VisitLog rewrite;
    rewrite.answers[transform->GetInstanceID()] = TransformOf(replacement)->GetInstanceID();
    RemapObject(*middle, rewrite, true);
    ASSERT_EQ(rewrite.visits.size(), 1u);
    EXPECT_EQ(rewrite.visits[0].second, kMetaFlagsOwnershipReference);
    EXPECT_TRUE(middle->GetComponentContainer()[0].component.IsUnresolved());
    EXPECT_EQ(middle->GetComponentAt(0), TransformOf(replacement));
}
