/*
 * Supplies the classes, engine start-up and ready-made data that the serialization tests share.
 * Each test class transfers its fields by name in a fixed order, and those with an AwakeFromLoad
 * here add a record to one process-wide log that tests read and clear. StartSerializeTestEngine
 * has to run before objects are made, as it registers the classes and creates the persistent
 * manager. The builders then produce mixed objects, transforms linked in a cycle, or a set of
 * level files on disk; except for the files, what they return belongs to the caller, who destroys
 * it with DestroyTestObjects.
 */
#include "tests/Runtime/Serialize/Fixtures/SerializeFixtures.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/RegisterSerializeClasses.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/PreloadData.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/Writer/SerializedFileWriter.h"
#include "Runtime/BaseClasses/Transform.h"
#include "tests/support/ClassStartup.h"

ZZ_IMPLEMENT_OBJECT_CLASS(TestAllFields, false)
ZZ_IMPLEMENT_OBJECT_CLASS(TestBehaviour, false)
ZZ_IMPLEMENT_OBJECT_CLASS(TestNode, false)
ZZ_IMPLEMENT_OBJECT_CLASS(TestDynamicLayout, false)
ZZ_IMPLEMENT_OBJECT_CLASS(TestManager, false)
ZZ_IMPLEMENT_OBJECT_CLASS(TestScript, false)
ZZ_IMPLEMENT_OBJECT_CLASS(TestLevelManager, false)
ZZ_IMPLEMENT_OBJECT_CLASS(TestLightmapSettings, false)
ZZ_IMPLEMENT_OBJECT_CLASS(TestLink, false)
ZZ_IMPLEMENT_OBJECT_CLASS(TestMaterialAsset, false)
ZZ_IMPLEMENT_OBJECT_CLASS(TestFontAsset, false)
ZZ_IMPLEMENT_OBJECT_CLASS(TestTextureAsset, true)
ZZ_IMPLEMENT_OBJECT_CLASS(TestTexture2DAsset, false)

bool& TestUnclonable::RefuseProduction()
{
    // Returned by reference, so a test sets it by assignment. It keeps its value between tests
    // until somebody sets it back.
    static bool refuse = false;
    return refuse;
}

namespace
{
// Takes the place of the usual producer for this class. It returns null while the flag is set, and
// otherwise makes the object in the ordinary way.
Object* ProduceUnclonable(MemoryLabel label, ObjectCreationMode mode)
{
    return TestUnclonable::RefuseProduction() ? nullptr : ProduceObjectOfClass<TestUnclonable>(label, mode);
}
} // namespace

// Written out by hand because the class needs its own producer. The base class is made sure of
// first, since the registration refers to it by its class ID.
void TestUnclonable::RegisterClass()
{
    EnsureClassRegistered(Super::kClassID);
    RegisterClassRTTI(kClassID, Super::kClassID, GetClassStringStatic(), sizeof(TestUnclonable), &ProduceUnclonable,
                      false);
}

ZZ_IMPLEMENT_OBJECT_SERIALIZE(TestAllFields)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(TestBehaviour)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(TestNode)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(TestDynamicLayout)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(TestManager)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(TestLevelManager)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(TestLightmapSettings)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(TestLink)

template <class TransferFunction>
void TestLink::Transfer(TransferFunction& transfer)
{
    // The base class's fields come first and the order below is the order in the stream, so moving
    // a line changes the format for reading and writing alike.
    Super::Transfer(transfer);
    transfer.Transfer(m_Target, "m_Target");
    // The assets are marked as strong references and the target above is not, which gives one
    // class with both kinds.
    transfer.Transfer(m_Assets, "m_Assets", kMetaFlagStrongReference);
    transfer.Transfer(m_Value, "m_Value");
}

void TestLink::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Recorded after the base class has finished, with the mode as received, so a test can tell a
    // load from a copy or an activation.
    AwakeLog().push_back({GetInstanceID(), mode});
}

template <class TransferFunction>
void TestLevelManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Value, "m_Value");
}

void TestLevelManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    AwakeLog().push_back({GetInstanceID(), mode});
}

template <class TransferFunction>
void TestLightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mode, "m_Mode");
}

void TestLightmapSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    AwakeLog().push_back({GetInstanceID(), mode});
}

// One list for the whole process, in the order of awakening. Nothing here empties it, so a test
// that counts records has to clear it first.
std::vector<AwakeRecord>& AwakeLog()
{
    static std::vector<AwakeRecord> log;
    return log;
}

// Called at the end of each TestBehaviour awakening. An empty function means no hook, and
// assigning nullptr removes one.
std::function<void(Object&)>& BehaviourAwakeHook()
{
    static std::function<void(Object&)> hook;
    return hook;
}

template <class TransferFunction>
void TestAllFields::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Int, "m_Int");
    transfer.Transfer(m_Float, "m_Float");
    transfer.Transfer(m_Double, "m_Double");
    transfer.Transfer(m_Flag, "m_Flag");
    transfer.Align();
    transfer.Transfer(m_Short, "m_Short");
    transfer.Transfer(m_Byte, "m_Byte");
    // The short and the byte take three bytes together, so without padding the 64-bit value after
    // them would start at an odd offset.
    transfer.Align();
    transfer.Transfer(m_Large, "m_Large");
    transfer.Transfer(m_Text, "m_Text");
    transfer.Transfer(m_Position, "m_Position", kMetaFlagCompactValue);
    transfer.Transfer(m_Numbers, "m_Numbers");
    transfer.Transfer(m_Names, "m_Names");
    transfer.Transfer(m_Table, "m_Table");
    transfer.Transfer(m_Keys, "m_Keys");
    transfer.Transfer(m_Keyframes, "m_Keyframes");
    transfer.Transfer(m_Strong, "m_Strong", kMetaFlagStrongReference);
    transfer.Transfer(m_Weak, "m_Weak");

    // When writing, this holds the size of m_Raw; when reading, the stream replaces it. The vector
    // must be resized between the two calls, as the bytes are read straight into its storage: a
    // length of 5 needs room for 5 bytes before TransferRawBytes runs.
    uint32_t rawLength = static_cast<uint32_t>(m_Raw.size());
    transfer.TransferRawLength(rawLength, "m_Raw");
    if constexpr (TransferFunction::kIsReading)
        m_Raw.resize(rawLength);
    transfer.TransferRawBytes(rawLength, m_Raw.data());

    // Transferred ahead of m_Streamed because it decides in which form that array follows.
    transfer.Transfer(m_StreamedFromImage, "m_StreamedFromImage");
    transfer.Align();
    if constexpr (TransferFunction::kIsReading)
    {
        // Switched on after the flag is known and just before m_Streamed is read, so that this
        // array comes from the resource image while the fields before it come from the stream.
        if (m_StreamedFromImage)
            transfer.GetCachedReader().SetActiveResourceImage(kResourceImageDefault);
    }
    if constexpr (TransferFunction::kIsWriting)
    {
        // The image itself is written by the test; the stream holds count and offset.
        if (m_StreamedFromImage)
        {
            // Three elements are written as the numbers 3 and 0, not as their contents. The offset
            // is 0, so the test has to place the data at the start of the image.
            int32_t count = static_cast<int32_t>(m_Streamed.size());
            int32_t offset = 0;
            transfer.Transfer(count, "size");
            transfer.Transfer(offset, "offset");
            // Leaves before the ordinary transfer below, which would write the elements into the
            // stream as well.
            return;
        }
    }
    transfer.Transfer(m_Streamed, "m_Streamed");
    transfer.Align();
}

void TestAllFields::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    AwakeLog().push_back({GetInstanceID(), mode});
}

template <class TransferFunction>
void TestBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The flag takes one byte, and the Align after it pads the stream so that what follows starts
    // on a boundary again.
    transfer.Transfer(m_Enabled, "m_Enabled", kMetaFlagBooleanUInt8 | kMetaFlagStored1);
    transfer.Align();
}

void TestBehaviour::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Recorded before the hook runs, so the behaviour's own record stands ahead of those from
    // objects the hook clones.
    AwakeLog().push_back({GetInstanceID(), mode});
    // Calling an empty std::function throws, so the hook is tested first.
    if (BehaviourAwakeHook())
        BehaviourAwakeHook()(*this);
}

template <class TransferFunction>
void TestNode::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Children and owner are strong references, the sibling is not. Loading can thus be tested on
    // links that differ only in this flag.
    transfer.Transfer(m_Children, "m_Children", kMetaFlagStrongReference);
    transfer.Transfer(m_Owner, "m_Owner", kMetaFlagStrongReference);
    transfer.Transfer(m_Sibling, "m_Sibling");
    transfer.Transfer(m_Value, "m_Value");
}

void TestNode::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    AwakeLog().push_back({GetInstanceID(), mode});
}

template <class TransferFunction>
void TestDynamicLayout::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Has to come first: when reading, the loop below uses the count that has just arrived, so the
    // layout depends on the data itself.
    transfer.Transfer(m_FieldCount, "m_FieldCount");
    static const char* const kFieldNames[] = {"m_A", "m_B", "m_C", "m_D"};
    // Limits the loop to the four names above: -1 gives no fields, 2 gives m_A and m_B, and 9
    // gives all four. Only the loop is limited; m_FieldCount keeps the value it had.
    const int32_t count = m_FieldCount < 0 ? 0 : (m_FieldCount > 4 ? 4 : m_FieldCount);
    for (int32_t i = 0; i < count; ++i)
        transfer.Transfer(m_Values[i], kFieldNames[i]);
}

void TestDynamicLayout::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    AwakeLog().push_back({GetInstanceID(), mode});
}

template <class TransferFunction>
void TestManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Setting, "m_Setting", kMetaFlagSettingsField);
}

void TestManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    AwakeLog().push_back({GetInstanceID(), mode});
}

void TestScript::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    AwakeLog().push_back({GetInstanceID(), mode});
}

namespace
{
// Ties each class ID to the registration of a test class. Some of the IDs are the engine's own,
// such as those for materials and textures, so objects with these IDs are made from the small
// classes of the fixtures.
void RegisterSerializeTestClasses()
{
    RegisterClassCallbacks(kClassIDMonoBehaviour, &TestScript::RegisterClass);
    RegisterClassCallbacks(kTestClassAllFields, &TestAllFields::RegisterClass);
    RegisterClassCallbacks(kTestClassBehaviour, &TestBehaviour::RegisterClass);
    RegisterClassCallbacks(kTestClassNode, &TestNode::RegisterClass);
    RegisterClassCallbacks(kTestClassDynamicLayout, &TestDynamicLayout::RegisterClass);
    RegisterClassCallbacks(kTestClassManager, &TestManager::RegisterClass);
    RegisterClassCallbacks(kTestClassLevelManager, &TestLevelManager::RegisterClass);
    RegisterClassCallbacks(kClassIDLightmapSettings, &TestLightmapSettings::RegisterClass);
    RegisterClassCallbacks(kTestClassLink, &TestLink::RegisterClass);
    RegisterClassCallbacks(kTestClassUnclonable, &TestUnclonable::RegisterClass);
    RegisterClassCallbacks(kClassIDMaterial, &TestMaterialAsset::RegisterClass);
    RegisterClassCallbacks(kClassIDFont, &TestFontAsset::RegisterClass);
    RegisterClassCallbacks(kClassIDTexture, &TestTextureAsset::RegisterClass);
    RegisterClassCallbacks(kClassIDTexture2D, &TestTexture2DAsset::RegisterClass);
}
} // namespace

// Brings up the engine once per process. Each suite may call it, and calls after the first return
// at once.
void StartSerializeTestEngine()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    SetObjectModelMainThread();
    InitializeBaseClassesRuntime();
    RegisterBaseClasses();
    RegisterSerializeClasses();
    RegisterSerializeTestClasses();
    // Follows the three groups of registrations, since it starts the classes known by then. The
    // persistent manager and the awake queue's hooks are set up on top of the started classes.
    StartRegisteredClasses();
    CreatePersistentManager();
    InstallAwakeFromLoadQueueHooks();
}

// Relative paths such as "partial.assets" are looked up from the current directory. The setting
// holds for the whole process and stays until the next call.
void SetSerializeTestBaseFolder(const std::string& folder)
{
    SetCurrentDirectory(folder);
}

namespace
{
// Replaces a transform's parent and children with the given ones, bypassing every check,
// through its data: owner reference, rotation, position and scale (48 bytes), the child
// count and references, the parent reference (references are an identifier and a 0).
bool ReadTransformLinks(Transform& transform, Transform* father, const std::vector<Transform*>& children)
{
    // The part that is kept: 8 bytes of owner reference, 16 of rotation, 12 of position and 12 of
    // scale.
    constexpr size_t kValuesEnd = 48;
    std::vector<uint8_t> bytes;
    SerializeObjectToBytes(transform, bytes, kNoTransferFlags);
    // Checks the expected layout before anything is changed. A transform without children must
    // take 48 + 4 + 8 = 60 bytes: the values, a child count of 0 and the parent reference.
    // Anything else is refused and the transform is left alone.
    if (transform.GetChildrenCount() != 0 || bytes.size() != kValuesEnd + 4 + 8)
        return false;
    bytes.resize(kValuesEnd);
    auto put = [&bytes](int32_t value) {
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof(value));
    };
    // Count, children and parent must follow in exactly this order. One child gives 48 + 4 + 8 + 8
    // = 68 bytes in all.
    put(static_cast<int32_t>(children.size()));
    for (Transform* child : children)
    {
        put(child->GetInstanceID());
        put(0);
    }
    // No parent is written as the identifier 0, the form of a null reference.
    put(father != nullptr ? father->GetInstanceID() : 0);
    put(0);
    DeserializeObjectFromBytes(transform, bytes, kNoTransferFlags);
    return true;
}
} // namespace

// Makes two game objects, A and B, and links their transforms into the wanted cycle, for tests of
// code that walks hierarchies. The result lists game object and transform of A, then those of B;
// it is empty if the links could not be written, so a caller should check for that. B stays
// unlinked in the cases that concern one transform.
std::vector<Object*> MakeCyclicTransforms(TransformCycle cycle)
{
    std::vector<Object*> made;
    Transform* transforms[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        auto* gameObject = MakeTestObject<Zozez::GameObject>();
        auto* transform = MakeTestObject<Transform>();
        transform->Reset();
        gameObject->SetName(i == 0 ? "A" : "B");
        gameObject->AppendComponentEntry(*transform);
        made.insert(made.end(), {gameObject, transform});
        transforms[i] = transform;
    }
    Transform* a = transforms[0];
    Transform* b = transforms[1];
    bool ok = true;
    switch (cycle)
    {
    case TransformCycle::OwnParent:
        ok = ReadTransformLinks(*a, a, {a});
        break;
    case TransformCycle::OwnChild:
        // The parent is null here, so a walk upwards ends at once and only a walk through the
        // children meets the cycle. In the case above, both directions do.
        ok = ReadTransformLinks(*a, nullptr, {a});
        break;
    case TransformCycle::ParentsOfEachOther:
        // The second call needs b to have no children of its own yet, and it is not made if the
        // first one fails.
        ok = ReadTransformLinks(*a, b, {b}) && ReadTransformLinks(*b, a, {a});
        break;
    }
    if (!ok)
    {
        DestroyTestObjects(made);
        made.clear();
    }
    return made;
}

// Makes count objects of three classes with varied contents and links between them. The values
// come from a small generator fed with the seed, not from a random source, so that a failure can
// be repeated.
std::vector<Object*> MakeMixedObjects(int count, uint32_t seed)
{
    std::vector<Object*> objects;
    uint32_t state = seed * 2654435761u + 1;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        // Unsigned arithmetic wraps at 32 bits, as the generator needs. The lowest eight bits
        // repeat after few steps, so they are dropped, which leaves values from 0 to 16777215.
        return state >> 8;
    };
    for (int i = 0; i < count; ++i)
    {
        // The classes take turns, so 7 objects are three TestAllFields, two TestNode and two
        // TestBehaviour.
        switch (i % 3)
        {
        case 0:
        {
            TestAllFields* asset = MakeTestObject<TestAllFields>();
            asset->SetName(("asset" + std::to_string(i)).c_str());
            asset->m_Int = static_cast<int32_t>(next());
            // Quarters from 0 to 249.75 are exact in a float, so a value that was written and read
            // back can be compared for equality.
            asset->m_Float = static_cast<float>(next() % 1000) * 0.25f;
            asset->m_Double = next() * 0.5;
            asset->m_Flag = (next() & 1) != 0;
            asset->m_Short = static_cast<int16_t>(next());
            asset->m_Byte = static_cast<uint8_t>(next());
            asset->m_Large = (uint64_t(next()) << 32) | next();
            asset->m_Text = "text " + std::to_string(next() % 997);
            asset->m_Position = {1.0f, 2.0f, static_cast<float>(i)};
            // Between 0 and 15 numbers. The count is drawn once at the start, and each pass then
            // draws one more value.
            for (uint32_t n = next() % 16; n > 0; --n)
                asset->m_Numbers.push_back(static_cast<int32_t>(next()));
            asset->m_Names = {"alpha", "b", std::to_string(i)};
            asset->m_Table = {{"one", 1}, {"two", 2}};
            asset->m_Keys = {3, 1, static_cast<int32_t>(i)};
            asset->m_Keyframes.resize(2);
            asset->m_Keyframes[0].time = 0.5f;
            asset->m_Keyframes[0].label = "start";
            // Up to 39 equal bytes. Lengths that are not a multiple of four, and a length of 0,
            // put the padding and the empty case to use.
            asset->m_Raw.assign(next() % 40, static_cast<uint8_t>(i));
            asset->m_Streamed = {1, 2, 3};
            objects.push_back(asset);
            break;
        }
        case 1:
        {
            TestNode* node = MakeTestObject<TestNode>();
            node->SetName(("node" + std::to_string(i)).c_str());
            node->m_Value = static_cast<int32_t>(next());
            objects.push_back(node);
            break;
        }
        default:
        {
            TestBehaviour* behaviour = MakeTestObject<TestBehaviour>();
            behaviour->m_Enabled = static_cast<uint8_t>(next() & 1);
            objects.push_back(behaviour);
            break;
        }
        }
    }
    // References: each node owns the objects made just before it and points at a sibling.
    for (size_t i = 0; i < objects.size(); ++i)
    {
        // Links are set in a second pass because they may point at objects made later in the list.
        if (auto* node = dynamic_cast<TestNode*>(objects[i]))
        {
            if (i > 0)
                node->m_Children.push_back(objects[i - 1]);
            // Wraps round at the end of the list. In a list of two objects, node 1 gets index 3 %
            // 2 = 1 and owns itself, so readers of this data must cope with cycles.
            node->m_Owner = objects[(i + 2) % objects.size()];
            node->m_Sibling = objects[next() % objects.size()];
        }
        else if (auto* asset = dynamic_cast<TestAllFields*>(objects[i]))
        {
            asset->m_Strong = objects[next() % objects.size()];
            // Index 1 exists because the first pass gave each of these objects two keyframes.
            asset->m_Keyframes[1].target = objects[next() % objects.size()];
        }
    }
    return objects;
}

// Unregisters in reverse order of the list, so a component listed after its game object goes
// first. The caller's vector is emptied as well, which leaves it without pointers to objects that
// are gone.
void DestroyTestObjects(std::vector<Object*>& objects)
{
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        Object::UnregisterObject(*it);
    objects.clear();
}

// Writes three files that refer to one another: the level refers to the shared assets, and these
// to the preloaded ones. The objects exist only while the files are written, and the returned
// names and counts are what a test needs to load them.
TestLevelFiles WriteTestLevel(const std::string& folder, const std::string& prefix, int sceneNodes, int sharedNodes)
{
    TestLevelFiles files;
    files.level = prefix + "level.assets";
    files.shared = prefix + "sharedassets.assets";
    files.preloaded = prefix + "preloaded.assets";
    files.sceneNodes = sceneNodes;
    files.sharedNodes = sharedNodes;
    std::vector<Object*> made;

    auto* preloadedAsset = MakeTestObject<TestAllFields>();
    preloadedAsset->SetName("preloaded");
    made.push_back(preloadedAsset);
    SerializedFileWriter preloaded(files.preloaded);
    preloaded.AddObject(*preloadedAsset, 1);

    auto* preload = MakeTestObject<PreloadData>();
    made.push_back(preload);
    preload->m_Assets.push_back(preloadedAsset);
    SerializedFileWriter shared(files.shared);
    shared.AddObject(*preload, 1);
    // The preload list refers to this object by file and local ID. The 1 must be the ID under
    // which the object was added to the preloaded file above.
    shared.AddExternalObject(preloadedAsset->GetInstanceID(), files.preloaded, 1);
    std::vector<TestNode*> sharedList;
    for (int i = 0; i < sharedNodes; ++i)
    {
        auto* node = MakeTestObject<TestNode>();
        // Shared nodes count from 1000 and scene nodes from 0, so a loaded node's value shows
        // which file it came from as long as there are at most 1000 scene nodes.
        node->m_Value = 1000 + i;
        made.push_back(node);
        sharedList.push_back(node);
        // Local ID 1 belongs to the preload object, so three shared nodes get 2, 3 and 4.
        shared.AddObject(*node, 2 + i);
    }

    SerializedFileWriter level(files.level);
    auto* global = MakeTestObject<TestManager>();
    auto* levelManager = MakeTestObject<TestLevelManager>();
    auto* lightmaps = MakeTestObject<TestLightmapSettings>();
    auto* gameObject = MakeTestObject<Zozez::GameObject>();
    auto* transform = MakeTestObject<Transform>();
    auto* behaviour = MakeTestObject<TestBehaviour>();
    gameObject->SetName("LevelRoot");
    gameObject->AppendComponentEntry(*transform);
    gameObject->AppendComponentEntry(*behaviour);
    made.insert(made.end(), {global, levelManager, lightmaps, gameObject, transform, behaviour});
    // IDs 1 to 6 are used up here, so kTestLevelFirstNodeLocalID has to be greater than 6.
    level.AddObject(*global, 1);
    level.AddObject(*levelManager, 2);
    level.AddObject(*lightmaps, 3);
    level.AddObject(*gameObject, 4);
    level.AddObject(*transform, 5);
    level.AddObject(*behaviour, 6);
    // Repeats the numbering 2 + i used when the nodes were added to the shared file. If the two
    // differed, a scene node's owner would lead to the wrong object.
    for (size_t i = 0; i < sharedList.size(); ++i)
        level.AddExternalObject(sharedList[i]->GetInstanceID(), files.shared, static_cast<int32_t>(2 + i));
    TestNode* previous = nullptr;
    for (int i = 0; i < sceneNodes; ++i)
    {
        auto* node = MakeTestObject<TestNode>();
        node->m_Value = i;
        // Links each node to the one before it; the first has no sibling. Following the links from
        // the last node visits them all.
        node->m_Sibling = previous;
        // Owners are dealt out in turn: with three shared nodes, five scene nodes get owners 0, 1,
        // 2, 0 and 1. Without shared nodes the remainder would divide by zero, so the owner stays
        // null.
        if (!sharedList.empty())
            node->m_Owner = sharedList[static_cast<size_t>(i) % sharedList.size()];
        made.push_back(node);
        level.AddObject(*node, kTestLevelFirstNodeLocalID + i);
        previous = node;
    }

    // The folder is added only for the place on disk. Inside the files, references use the bare
    // names, so the level is found from whichever folder is set as the base.
    auto write = [&folder](SerializedFileWriter& writer) { writer.WriteToFile(folder + "/" + writer.GetPath()); };
    write(preloaded);
    write(shared);
    write(level);
    // Comes after the last write. With the objects gone from memory, loading the level has to
    // build them from the files.
    DestroyTestObjects(made);
    return files;
}

