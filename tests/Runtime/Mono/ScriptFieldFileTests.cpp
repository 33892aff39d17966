// Script fields through a real serialized file: a script component with values, engine
// values, references, arrays, lists and nested classes written with its script asset and
// the objects it references, loaded back by the persistent manager, and instantiated.
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/RectOffset.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Writer/SerializedFileWriter.h"
#include "managed/engine/AnimationCurve.h"
#include "managed/engine/Color.h"
#include "managed/engine/Color32.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Gradient.h"
#include "managed/engine/Object.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/RectOffset.h"
#include "managed/engine/Vector3.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/List.h"
#include "tests/Runtime/Mono/MonoTestSupport.h"
#include "tests/Runtime/Mono/ScriptTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <string>
#include <thread>

namespace FileFieldTests
{
ZZ_MANAGED_NAMESPACE("FileFieldTests");
using FloatArray = Managed::Array<float>;
using IntArray = Managed::Array<int32_t>;
using StringArray = Managed::Array<System::String*>;
using RectOffsetArray = Managed::Array<ZozezEngine::RectOffset*>;
using ComponentList = System::Collections::Generic::List<ZozezEngine::Component*>;

// Data nested inside its owner. It has no local identifier and no entry in the list of written
// objects, so its values travel within the bytes of the script that holds it, both directly and as
// list elements.
class Part : public System::Object
{
    ZZ_CLASS_EX(Part, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(System::String*, m_Label);
    ZZ_FIELD(ZozezEngine::Vector3, m_Offset);
    // A reference inside nested data, which has to resolve on load and follow the copy on
    // Instantiate just like a reference held by the script itself.
    ZZ_FIELD(ZozezEngine::GameObject*, m_Target);
    ZZ_FIELD(FloatArray*, m_Weights);
};
using PartList = System::Collections::Generic::List<Part*>;

// Holds one field for each kind of value the file must carry. MakeSource fills the fields and
// ExpectSourceValues checks them, so a field added here needs a line in both to be covered.
class Loadout : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Loadout, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(bool, m_Armed);
    ZZ_FIELD(uint8_t, m_Level);
    ZZ_FIELD(int32_t, m_Count);
    ZZ_FIELD(float, m_Speed);
    ZZ_FIELD(double, m_Precise);
    ZZ_FIELD(System::String*, m_Title);
    ZZ_FIELD(ZozezEngine::Vector3, m_Spawn);
    ZZ_FIELD(ZozezEngine::Quaternion, m_Facing);
    ZZ_FIELD(ZozezEngine::Color, m_Tint);
    ZZ_FIELD(ZozezEngine::Color32, m_Badge);
    ZZ_FIELD(ZozezEngine::AnimationCurve*, m_Ramp);
    ZZ_FIELD(ZozezEngine::Gradient*, m_Fade);
    ZZ_FIELD(ZozezEngine::RectOffset*, m_Padding);
    // Outside the holder's hierarchy, inside it, and the script itself.
    ZZ_FIELD(ZozezEngine::GameObject*, m_Target);
    // Declared as the base type Component but filled with a Transform, so the reference has to
    // come back as the wrapper of the more derived object.
    ZZ_FIELD(ZozezEngine::Component*, m_Anchor);
    // Points at the script itself in the first test. The background test reuses it to tie two
    // scripts into a ring.
    ZZ_FIELD(Loadout*, m_Self);
    ZZ_FIELD(IntArray*, m_Scores);
    ZZ_FIELD(StringArray*, m_Tags);
    ZZ_FIELD(RectOffsetArray*, m_Insets);
    ZZ_FIELD(ComponentList*, m_Path);
    ZZ_FIELD(Part*, m_Main);
    ZZ_FIELD(PartList*, m_Parts);
};
} // namespace FileFieldTests

void RegisterFieldFileTestClasses(Managed::Image* image)
{
    // Part is registered along with the script because two of Loadout's fields are built from it.
    Managed::RegisterClass<FileFieldTests::Part>(image);
    Managed::RegisterClass<FileFieldTests::Loadout>(image);
}

namespace
{
using FileFieldTests::Loadout;
using FileFieldTests::Part;

// This is the name the persistent manager knows the file by, not a place on disk. RemapPathName
// ties it to the real path in the temporary folder.
constexpr const char* kFilePath = "scriptfields.assets";

// The objects written to the file, by local identifier.
enum LocalID : int32_t
{
    // The values run on from 1, so kScript is 3 and kTargetScript is 9. The holder's script
    // therefore refers to objects with higher identifiers than its own, which the background test
    // depends on; keep that in mind before reordering.
    kHolder = 1,
    kHolderTransform,
    kScript,
    kScriptAsset,
    kChild,
    kChildTransform,
    kTarget,
    kTargetTransform,
    kTargetScript,
};

// Builds one nested value whose numbers all follow from offset. With offset 2 and two weights,
// m_Offset is (2, -2, 0.5) and the weights are 2 and 3. Zero weights gives an empty array, not a
// null one, and target may be null.
Part* NewPart(const char* label, float offset, ZozezEngine::GameObject* target, int weights)
{
    Part* part = Managed::New<Part>();
    part->m_Label = Managed::NewString(label);
    part->m_Offset = ZozezEngine::Vector3{offset, -offset, 0.5F};
    part->m_Target = target;
    part->m_Weights = FileFieldTests::FloatArray::New(weights);
    for (int i = 0; i < weights; ++i)
        part->m_Weights->Data()[i] = offset + float(i);
    return part;
}

// The cast is unchecked, so the caller must name a wrapper type that fits the native object:
// GameObject for a game object, Component or a base of it for a transform.
template <class T> T* Wrapper(Object* object)
{
    return reinterpret_cast<T*>(ScriptingWrapperFor(object));
}

Transform* TransformOf(Zozez::GameObject* gameObject)
{
    return gameObject->QueryComponent<Transform>();
}

// Carries objects through a full round trip. A test calls MakeSource, WriteSourceFile and
// DestroySource in that order, maps the file name to the real path, and then fetches objects with
// Load. The members hold the source objects and are null again once the source is destroyed.
class ScriptFieldFileTest : public BridgeTest
{
protected:
    static void SetUpTestSuite()
    {
        BridgeTest::SetUpTestSuite();
        // A manager may already exist from elsewhere in the process. The flag records whether this
        // suite made the present one, so that the suite takes down no manager but its own.
        s_OwnsPersistentManager = GetPersistentManager() == nullptr;
        if (s_OwnsPersistentManager)
            CreatePersistentManager();
    }
    static void TearDownTestSuite()
    {
        if (s_OwnsPersistentManager)
            DestroyPersistentManager();
    }

    // The source scene: a holder with a child and a script, and a separate target.
    void MakeSource()
    {
        m_Holder = MakeGameObject("holder");
        m_Child = MakeGameObject("child");
        m_Target = MakeGameObject("target");
        // Child goes under the holder while target stays a root of its own. Instantiate copies the
        // first and leaves the second shared, and the reference checks rest on that difference.
        TransformOf(m_Child)->SetParent(TransformOf(m_Holder), kDisableTransformNotifications);
        // The script asset the component binds to, as a built game has one per script class.
        m_ScriptAsset = CreateMonoScriptForClass(Managed::ClassOf<Loadout>());
        // The script asset has to exist before the component is added, because the component must
        // bind to that very asset, as the check on GetScript confirms.
        m_Behaviour = AddScript<Loadout>(*m_Holder);
        // ASSERT macros compile only in functions that return void, so this helper leaves its
        // results in members.
        ASSERT_NE(m_Behaviour, nullptr);
        ASSERT_EQ(m_Behaviour->GetScript().Get(), m_ScriptAsset);
        auto* script = static_cast<Loadout*>(m_Behaviour->GetInstance());
        auto* target = Wrapper<ZozezEngine::GameObject>(m_Target);

        script->m_Armed = true;
        // 200 does not fit a signed byte, so reading the field back with the wrong sign would give
        // a negative number.
        script->m_Level = 200;
        script->m_Count = -123456;
        script->m_Speed = 2.5F;
        // A third has no exact binary form, so passing the value through a float on the way would
        // change it and fail the exact comparison.
        script->m_Precise = 1.0 / 3.0;
        // Each accented letter takes two bytes in UTF-8, so the text's byte length and its
        // character count differ.
        script->m_Title = Managed::NewString("Grand \xC3\xA9t\xC3\xA9");
        script->m_Spawn = ZozezEngine::Vector3{1.0F, -2.0F, 3.5F};
        script->m_Facing = ZozezEngine::Quaternion{0.0F, 0.6F, 0.0F, 0.8F};
        script->m_Tint = ZozezEngine::Color{0.25F, 0.5F, 0.75F, 1.0F};
        script->m_Badge = ZozezEngine::Color32{1, 2, 3, 4};
        script->m_Ramp = Managed::New<ZozezEngine::AnimationCurve>();
        // The constructor is called by hand after New, and the native curve is touched only after
        // that. The gradient below follows the same order.
        script->m_Ramp->Ctor();
        script->m_Ramp->GetNative()->AddKey(Keyframe(0.0F, 0.0F));
        script->m_Ramp->GetNative()->AddKey(Keyframe(1.0F, 4.0F));
        script->m_Ramp->GetNative()->SetPostInfinity(kScriptWrapModePingPong);
        script->m_Fade = Managed::New<ZozezEngine::Gradient>();
        script->m_Fade->Ctor();
        // A gradient keeps its colours and their times in separate arrays, so entry 1 is changed
        // in both to see that each is stored.
        script->m_Fade->GetNative()->m_Keys[1] = ColorRGBA32(10, 20, 30, 40);
        script->m_Fade->GetNative()->m_ColorTimes[1] = 30000;
        script->m_Padding = ZozezEngine::RectOffset::New(1, 2, 3, 4);
        script->m_Target = target;
        // A transform inside the holder's hierarchy: a copy of the holder must end up pointing at
        // the copied child, not at this one.
        script->m_Anchor = Wrapper<ZozezEngine::Component>(TransformOf(m_Child));
        script->m_Self = script;
        script->m_Scores = FileFieldTests::IntArray::New(3);
        for (int i = 0; i < 3; ++i)
            script->m_Scores->Data()[i] = (i + 1) * 100;
        // Only slot 0 is filled. Slot 1 stays null and comes back from the file as a string of
        // length zero.
        script->m_Tags = FileFieldTests::StringArray::New(2);
        script->m_Tags->Data()[0] = Managed::NewString("first");
        script->m_Insets = FileFieldTests::RectOffsetArray::New(1);
        script->m_Insets->Data()[0] = ZozezEngine::RectOffset::New(-5, 6, -7, 8);
        script->m_Path = FileFieldTests::ComponentList::New(2);
        // The first entry lies inside the holder's hierarchy and the second outside it, so a
        // single list shows both outcomes of Instantiate.
        script->m_Path->Add(Wrapper<ZozezEngine::Component>(TransformOf(m_Child)));
        script->m_Path->Add(Wrapper<ZozezEngine::Component>(TransformOf(m_Target)));
        // The edge case among the parts: a null reference and an array of length zero.
        script->m_Main = NewPart("main", 1.0F, nullptr, 0);
        script->m_Parts = FileFieldTests::PartList::New(2);
        script->m_Parts->Add(NewPart("left", 2.0F, target, 2));
        script->m_Parts->Add(NewPart("right", 3.0F, Wrapper<ZozezEngine::GameObject>(m_Child), 1));
    }

    void WriteSourceFile()
    {
        const std::string folder = MakeTestTempDir("script-field-file");
        // The folder is temporary, while the writer and the manager use the bare file name. The
        // full path is kept for the remapping step.
        m_FilePath = folder + "/" + m_FileName;
        SerializedFileWriter writer(m_FileName);
        // Every object that a script field refers to must be listed here along with its transform
        // and the script asset, or the reference has nothing in the file to point at.
        const std::pair<Object*, LocalID> objects[] = {
            {m_Holder, kHolder},
            {TransformOf(m_Holder), kHolderTransform},
            {m_Behaviour, kScript},
            {m_ScriptAsset, kScriptAsset},
            {m_Child, kChild},
            {TransformOf(m_Child), kChildTransform},
            {m_Target, kTarget},
            {TransformOf(m_Target), kTargetTransform},
        };
        for (const auto& [object, local] : objects)
            ASSERT_TRUE(writer.AddObject(*object, local));
        // Set only by the test that adds a second script to target. The other test leaves it null
        // and writes eight objects.
        if (m_TargetBehaviour != nullptr)
        {
            ASSERT_TRUE(writer.AddObject(*m_TargetBehaviour, kTargetScript));
        }
        // Capturing starts just before the write, so the text checked below comes from the writing
        // step alone.
        LogCapture log;
        ASSERT_TRUE(writer.WriteToFile(m_FilePath));
        // Every reference had a home in the file.
        EXPECT_EQ(log.Text(), "");
    }

    // Forgets the source so that everything comes back from the file alone.
    void DestroySource()
    {
        // Child and the holder's script go with the holder, and a script on target goes with
        // target. The script asset belongs to neither hierarchy and is destroyed separately.
        DestroyNow(m_Holder);
        DestroyNow(m_Target);
        m_TargetBehaviour = nullptr;
        DestroyNow(m_ScriptAsset);
        m_Holder = m_Child = m_Target = nullptr;
        m_ScriptAsset = nullptr;
        m_Behaviour = nullptr;
        // Collection comes first and the finalizers after it, as they can run only for objects the
        // collector has found dead. By then the old script instances have no native side that a
        // later load could meet.
        Managed::Collect();
        Managed::RunPendingFinalizers();
    }

    // Turns a local identifier of the current file into an instance ID, then into an object.
    // Loading the same identifier again yields the same object, so tests may call this freely
    // inside comparisons.
    Object* Load(int32_t local) const
    {
        PersistentManager& manager = *GetPersistentManager();
        const int32_t instanceID = manager.InstanceIDForPathAndLocalID(m_FileName, local);
        // Memory is checked first, so objects that were already read, whether as references or by
        // the background load, are found without reading the file again.
        Object* object = Object::IDToPointer(instanceID);
        return object != nullptr ? object : manager.LoadObject(instanceID);
    }

    // Each test has its own file: the manager keeps a file open once read.
    const char* m_FileName = kFilePath;
    std::string m_FilePath;
    // Stays null unless a test puts a script on target before WriteSourceFile, which then writes
    // it under kTargetScript.
    MonoBehaviour* m_TargetBehaviour = nullptr;
    Zozez::GameObject* m_Holder = nullptr;
    Zozez::GameObject* m_Child = nullptr;
    Zozez::GameObject* m_Target = nullptr;
    MonoBehaviour* m_Behaviour = nullptr;
    MonoScript* m_ScriptAsset = nullptr;
    static inline bool s_OwnsPersistentManager = false;
};

// The values MakeSource wrote, whatever object holds them.
void ExpectSourceValues(Loadout* script)
{
    // Covers just what is the same for the loaded script, its copy and the background load. Where
    // references lead differs between those, so the tests check that themselves, m_Self included.
    EXPECT_TRUE(script->m_Armed);
    EXPECT_EQ(script->m_Level, 200);
    EXPECT_EQ(script->m_Count, -123456);
    // Exact comparison is right for these floats: the same constants were stored, and a round trip
    // must not alter a bit.
    EXPECT_EQ(script->m_Speed, 2.5F);
    EXPECT_EQ(script->m_Precise, 1.0 / 3.0);
    EXPECT_EQ(Managed::ToUtf8(script->m_Title), "Grand \xC3\xA9t\xC3\xA9");
    EXPECT_EQ(script->m_Spawn.y, -2.0F);
    EXPECT_EQ(script->m_Spawn.z, 3.5F);
    EXPECT_EQ(script->m_Facing.y, 0.6F);
    EXPECT_EQ(script->m_Facing.w, 0.8F);
    EXPECT_EQ(script->m_Tint.b, 0.75F);
    EXPECT_EQ(script->m_Badge.a, 4);

    ASSERT_NE(script->m_Ramp, nullptr);
    const AnimationCurve& ramp = *script->m_Ramp->GetNative();
    ASSERT_EQ(ramp.GetKeyCount(), 2);
    EXPECT_EQ(ramp.GetKey(1).value, 4.0F);
    EXPECT_EQ(ramp.GetPostInfinity(), kScriptWrapModePingPong);
    // The curve ends at time 1. Ping-pong folds 1.5, half a unit past the end, back to 0.5, so the
    // two values agree only if the wrap mode survived.
    EXPECT_EQ(script->m_Ramp->Evaluate(1.5F), script->m_Ramp->Evaluate(0.5F));
    ASSERT_NE(script->m_Fade, nullptr);
    EXPECT_EQ(script->m_Fade->GetNative()->m_Keys[1], ColorRGBA32(10, 20, 30, 40));
    EXPECT_EQ(script->m_Fade->GetNative()->m_ColorTimes[1], 30000);
    ASSERT_NE(script->m_Padding, nullptr);
    EXPECT_EQ(*script->m_Padding->GetNative(), (::RectOffset{1, 2, 3, 4}));

    ASSERT_NE(script->m_Scores, nullptr);
    ASSERT_EQ(script->m_Scores->Length(), 3);
    EXPECT_EQ(script->m_Scores->Data()[2], 300);
    ASSERT_NE(script->m_Tags, nullptr);
    ASSERT_EQ(script->m_Tags->Length(), 2);
    EXPECT_EQ(Managed::ToUtf8(script->m_Tags->Data()[0]), "first");
    // A null string element is stored as empty text.
    ASSERT_NE(script->m_Tags->Data()[1], nullptr);
    EXPECT_EQ(Managed::ToUtf8(script->m_Tags->Data()[1]), "");
    ASSERT_NE(script->m_Insets, nullptr);
    ASSERT_EQ(script->m_Insets->Length(), 1);
    // The vertical total is top plus bottom: -7 + 8 = 1, which also shows that negative offsets
    // keep their sign.
    EXPECT_EQ(script->m_Insets->Data()[0]->get_vertical(), 1);

    ASSERT_NE(script->m_Main, nullptr);
    EXPECT_EQ(Managed::ToUtf8(script->m_Main->m_Label), "main");
    EXPECT_EQ(script->m_Main->m_Target, nullptr);
    ASSERT_NE(script->m_Main->m_Weights, nullptr);
    // An empty array comes back as an empty array, not as null.
    EXPECT_EQ(script->m_Main->m_Weights->Length(), 0);
    ASSERT_NE(script->m_Parts, nullptr);
    ASSERT_EQ(script->m_Parts->Count(), 2);
    Part* left = script->m_Parts->get_Item(0);
    EXPECT_EQ(Managed::ToUtf8(left->m_Label), "left");
    EXPECT_EQ(left->m_Offset.y, -2.0F);
    ASSERT_EQ(left->m_Weights->Length(), 2);
    // The weights start at the offset and rise by one: 2 + 1 = 3 for index 1.
    EXPECT_EQ(left->m_Weights->Data()[1], 3.0F);
    ASSERT_NE(script->m_Path, nullptr);
    // Only the count is checked, because the entries are different objects in the original and in
    // the copy.
    ASSERT_EQ(script->m_Path->Count(), 2);
}

TEST_F(ScriptFieldFileTest, FieldsComeBackFromTheFileWithTheirReferencesAndSurviveInstantiate)
{
    MakeSource();
    WriteSourceFile();
    DestroySource();

    PersistentManager& manager = *GetPersistentManager();
    // The mapping has to be in place before the first Load, since the manager asks for the file by
    // its bare name.
    manager.RemapPathName(kFilePath, m_FilePath);
    auto* behaviour = dynamic_cast<MonoBehaviour*>(Load(kScript));
    ASSERT_NE(behaviour, nullptr);
    MonoScript* asset = behaviour->GetScript();
    ASSERT_NE(asset, nullptr);
    // The asset reached through the component and the one loaded by identifier must be one object,
    // not two copies.
    EXPECT_EQ(asset, Load(kScriptAsset));
    EXPECT_EQ(asset->GetScriptClass(), Managed::ClassOf<Loadout>());
    auto* script = static_cast<Loadout*>(behaviour->GetInstance());
    ASSERT_NE(script, nullptr);
    ExpectSourceValues(script);

    // References resolve to the objects of the file.
    auto* holder = dynamic_cast<Zozez::GameObject*>(Load(kHolder));
    auto* target = dynamic_cast<Zozez::GameObject*>(Load(kTarget));
    auto* child = dynamic_cast<Zozez::GameObject*>(Load(kChild));
    ASSERT_TRUE(holder != nullptr && target != nullptr && child != nullptr);
    EXPECT_EQ(behaviour->GetGameObjectPtr(), holder);
    // Comparing wrapper pointers works because a native object has one wrapper, which
    // ScriptingWrapperFor returns each time.
    EXPECT_EQ(script->m_Target, Wrapper<ZozezEngine::GameObject>(target));
    EXPECT_EQ(script->m_Anchor, Wrapper<ZozezEngine::Component>(Load(kChildTransform)));
    EXPECT_EQ(script->m_Self, script);
    EXPECT_EQ(script->m_Path->get_Item(1), Wrapper<ZozezEngine::Component>(Load(kTargetTransform)));
    EXPECT_EQ(script->m_Parts->get_Item(0)->m_Target, Wrapper<ZozezEngine::GameObject>(target));
    EXPECT_EQ(script->m_Parts->get_Item(1)->m_Target, Wrapper<ZozezEngine::GameObject>(child));

    // Instantiate copies every field; references into the copied hierarchy follow the copy.
    auto* copy = ZozezEngine::Object::Instantiate(script);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, script);
    ExpectSourceValues(copy);
    // The copy must own its curve and padding. Shared instances would let a change in one script
    // show up in the other.
    EXPECT_NE(copy->m_Ramp, script->m_Ramp);
    EXPECT_NE(copy->m_Padding, script->m_Padding);
    MonoBehaviour* copyBehaviour = NativeOf(copy);
    // Instantiate was given a script, yet the game object holding it is copied with its children,
    // so the copy has a holder of its own.
    Zozez::GameObject* copyHolder = copyBehaviour->GetGameObjectPtr();
    ASSERT_NE(copyHolder, holder);
    // The holder has a single child, so index 0 of the copied transform is the copy of that child.
    Transform* copyChildTransform = TransformOf(copyHolder)->GetChild(0);
    ASSERT_NE(copyChildTransform, nullptr);
    EXPECT_EQ(copy->m_Self, copy);
    EXPECT_EQ(copy->m_Anchor, Wrapper<ZozezEngine::Component>(copyChildTransform));
    EXPECT_EQ(copy->m_Path->get_Item(0), Wrapper<ZozezEngine::Component>(copyChildTransform));
    EXPECT_EQ(copy->m_Parts->get_Item(1)->m_Target,
              Wrapper<ZozezEngine::GameObject>(copyChildTransform->GetGameObjectPtr()));
    // Target lies outside the copied hierarchy, so the copy keeps pointing at the same object as
    // the original.
    EXPECT_EQ(copy->m_Target, Wrapper<ZozezEngine::GameObject>(target));
    EXPECT_EQ(copy->m_Path->get_Item(1), Wrapper<ZozezEngine::Component>(Load(kTargetTransform)));
    // The source keeps its own references.
    EXPECT_EQ(script->m_Anchor, Wrapper<ZozezEngine::Component>(Load(kChildTransform)));

    // The copied holder is a root of its own and does not go away with the original, so it is
    // destroyed separately, as are target and the asset.
    DestroyNow(copyHolder);
    DestroyNow(holder);
    DestroyNow(target);
    DestroyNow(asset);
    manager.RemapPathName(kFilePath, "");
}

// A background load reads the file in order: the holder's script refers to a script
// component stored after it, which refers back to the script under read.
TEST_F(ScriptFieldFileTest, BackgroundLoadResolvesReferencesBetweenScriptComponentsInAnyOrder)
{
    // The name must change before anything else runs, because writing, remapping and Load all read
    // m_FileName.
    m_FileName = "scriptfields-background.assets";
    MakeSource();
    // Target exists only once MakeSource has run, and the second script must be there before the
    // file is written.
    m_TargetBehaviour = AddScript<Loadout>(*m_Target);
    ASSERT_NE(m_TargetBehaviour, nullptr);
    auto* holderScript = static_cast<Loadout*>(m_Behaviour->GetInstance());
    auto* targetScript = static_cast<Loadout*>(m_TargetBehaviour->GetInstance());
    // The two scripts now point at each other. Whichever is read first refers to one that is not
    // there yet, so the reference has to be settled later.
    holderScript->m_Self = targetScript;
    targetScript->m_Self = holderScript;
    // A value unlike the holder's -123456, so reading it through the reference shows that the
    // other script was reached with its data in place.
    targetScript->m_Count = 77;
    WriteSourceFile();
    DestroySource();

    PersistentManager& manager = *GetPersistentManager();
    manager.RemapPathName(m_FileName, m_FilePath);
    // The lambda captures by pointer and reference, which holds because the thread is joined
    // before either can go out of scope.
    std::thread loader([this, &manager]
                       { manager.LoadFileThreaded(m_FileName, nullptr, nullptr, -1, false, nullptr); });
    // The thread must be done before integration, so that all objects of the file are read when
    // the main thread takes them over.
    loader.join();
    manager.IntegrateAllThreadLoadedObjects();

    // These calls find the integrated objects by their instance IDs in memory.
    auto* holderBehaviour = dynamic_cast<MonoBehaviour*>(Load(kScript));
    auto* targetBehaviour = dynamic_cast<MonoBehaviour*>(Load(kTargetScript));
    ASSERT_TRUE(holderBehaviour != nullptr && targetBehaviour != nullptr);
    auto* holderLoaded = static_cast<Loadout*>(holderBehaviour->GetInstance());
    auto* targetLoaded = static_cast<Loadout*>(targetBehaviour->GetInstance());
    ASSERT_TRUE(holderLoaded != nullptr && targetLoaded != nullptr);
    EXPECT_EQ(holderLoaded->m_Self, targetLoaded);
    EXPECT_EQ(targetLoaded->m_Self, holderLoaded);
    EXPECT_EQ(holderLoaded->m_Self->m_Count, 77);
    ExpectSourceValues(holderLoaded);
    // Engine objects stored after the script resolve as well, and every object is entered once.
    auto* target = dynamic_cast<Zozez::GameObject*>(Load(kTarget));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(holderLoaded->m_Target, Wrapper<ZozezEngine::GameObject>(target));
    EXPECT_EQ(holderLoaded->m_Path->get_Item(1), Wrapper<ZozezEngine::Component>(Load(kTargetTransform)));
    // Integration has to leave nothing waiting; a leftover object would still be pending after the
    // test.
    EXPECT_FALSE(manager.HasThreadLoadedObjects());

    // The asset is fetched while the component is alive, as the next line destroys the component
    // along with its game object.
    MonoScript* asset = holderBehaviour->GetScript();
    DestroyNow(holderBehaviour->GetGameObjectPtr());
    DestroyNow(target);
    DestroyNow(asset);
    manager.RemapPathName(m_FileName, "");
}
} // namespace
