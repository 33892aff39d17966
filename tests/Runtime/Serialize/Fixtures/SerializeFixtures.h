#pragma once
// Engine classes and start-up shared by the serialization tests, its benchmark and its
// fuzz target: classes whose transfer functions use every kind of field, a behaviour-
// like component, a script-like component and a manager (for the awake order), and a
// generator of mixed object sets.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

enum SerializeTestClassID : int32_t
{
    kTestClassAllFields = 300,
    kTestClassBehaviour = 301,
    kTestClassNode = 302,
    kTestClassDynamicLayout = 303,
    kTestClassManager = 304,
    kTestClassLevelManager = 305,
    kTestClassLink = 306,
    kTestClassUnclonable = 307,
};

// Object model, persistent manager and the test classes; idempotent. Relative paths
// resolve against baseFolder when one is given.
void StartSerializeTestEngine();
void SetSerializeTestBaseFolder(const std::string& folder);

struct AwakeRecord
{
    int32_t instanceID;
    int mode;
};
// Every AwakeFromLoad of the test classes, in call order.
std::vector<AwakeRecord>& AwakeLog();
// Called by TestBehaviour's AwakeFromLoad after it is logged, when set.
std::function<void(Object&)>& BehaviourAwakeHook();

struct TestVector3f
{
    float x = 0, y = 0, z = 0;
    static const char* GetTypeString() { return "Vector3f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
    bool operator==(const TestVector3f& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct TestKeyframe
{
    float time = 0;
    std::string label;
    PPtr<Object> target;
    static const char* GetTypeString() { return "Keyframe"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(label, "label");
        transfer.Transfer(target, "target");
    }
};

// An asset with one field of every kind the transfer kinds handle.
class TestAllFields : public NamedObject
{
    ZZ_OBJECT_CLASS_WITH_ID("TestAllFields", kTestClassAllFields, NamedObject)
public:
    explicit TestAllFields(MemoryLabel label) : NamedObject(label) {}
    ZZ_DECLARE_OBJECT_SERIALIZE()
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t m_Int = 0;
    float m_Float = 0;
    double m_Double = 0;
    bool m_Flag = false;
    int16_t m_Short = 0;
    uint8_t m_Byte = 0;
    uint64_t m_Large = 0;
    std::string m_Text;
    TestVector3f m_Position;
    std::vector<int32_t> m_Numbers;
    std::vector<std::string> m_Names;
    std::map<std::string, int32_t> m_Table;
    std::set<int32_t> m_Keys;
    std::vector<TestKeyframe> m_Keyframes;
    PPtr<Object> m_Strong;     // meta flag 0x40
    PPtr<Object> m_Weak;
    std::vector<uint8_t> m_Raw;      // a raw byte block
    std::vector<uint8_t> m_Streamed; // taken from the "res" image when m_StreamedFromImage
    uint8_t m_StreamedFromImage = 0;
};

// The smallest component with a field of its own: one aligned byte.
class TestBehaviour : public Zozez::Component
{
    ZZ_OBJECT_CLASS_WITH_ID("TestBehaviour", kTestClassBehaviour, Zozez::Component)
public:
    explicit TestBehaviour(MemoryLabel label) : Zozez::Component(label) {}
    ZZ_DECLARE_OBJECT_SERIALIZE()
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    uint8_t m_Enabled = 1;
};

// A node of an object graph: strong references to children, a strong and a weak one up.
class TestNode : public NamedObject
{
    ZZ_OBJECT_CLASS_WITH_ID("TestNode", kTestClassNode, NamedObject)
public:
    explicit TestNode(MemoryLabel label) : NamedObject(label) {}
    ZZ_DECLARE_OBJECT_SERIALIZE()
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    std::vector<PPtr<Object>> m_Children; // strong
    PPtr<Object> m_Owner;                 // strong
    PPtr<Object> m_Sibling;               // weak
    int32_t m_Value = 0;
};

// A script-like component whose layout depends on the instance.
class TestDynamicLayout : public Zozez::Component
{
    ZZ_OBJECT_CLASS_WITH_ID("TestDynamicLayout", kTestClassDynamicLayout, Zozez::Component)
public:
    explicit TestDynamicLayout(MemoryLabel label) : Zozez::Component(label) {}
    ZZ_DECLARE_OBJECT_SERIALIZE()
    bool HasPerObjectLayout() const override { return true; }
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t m_FieldCount = 1;
    std::vector<float> m_Values = std::vector<float>(4, 0.0f);
};

// A script component (class 114, the awake queue's last bucket) with its execution order.
class TestScript : public Behaviour
{
    ZZ_OBJECT_CLASS_WITH_ID("MonoBehaviour", kClassIDMonoBehaviour, Behaviour)
public:
    explicit TestScript(MemoryLabel label) : Behaviour(label) {}
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override {}
    void RemoveFromManager() override {}
    int m_ExecutionOrder = 0;
};

class TestManager : public GlobalGameManager
{
    ZZ_OBJECT_CLASS_WITH_ID("TestManager", kTestClassManager, GlobalGameManager)
public:
    explicit TestManager(MemoryLabel label) : GlobalGameManager(label) {}
    ZZ_DECLARE_OBJECT_SERIALIZE()
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t m_Setting = 0;
};

// A level manager (class 305) and the lightmap settings (class 157), for the level
// loader's selection of managers.
class TestLevelManager : public LevelGameManager
{
    ZZ_OBJECT_CLASS_WITH_ID("TestLevelManager", kTestClassLevelManager, LevelGameManager)
public:
    explicit TestLevelManager(MemoryLabel label) : LevelGameManager(label) {}
    ZZ_DECLARE_OBJECT_SERIALIZE()
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t m_Value = 0;
};

class TestLightmapSettings : public LevelGameManager
{
    ZZ_OBJECT_CLASS_WITH_ID("LightmapSettings", kClassIDLightmapSettings, LevelGameManager)
public:
    explicit TestLightmapSettings(MemoryLabel label) : LevelGameManager(label) {}
    ZZ_DECLARE_OBJECT_SERIALIZE()
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t m_Mode = 0;
};

// A component with references: to any object, and strong ones to assets.
class TestLink : public Zozez::Component
{
    ZZ_OBJECT_CLASS_WITH_ID("TestLink", kTestClassLink, Zozez::Component)
public:
    explicit TestLink(MemoryLabel label) : Zozez::Component(label) {}
    ZZ_DECLARE_OBJECT_SERIALIZE()
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    PPtr<Object> m_Target;
    std::vector<PPtr<Object>> m_Assets;
    int32_t m_Value = 0;
};

// A component whose class stops producing objects while RefuseProduction() is set.
class TestUnclonable : public Zozez::Component
{
    ZZ_OBJECT_CLASS_WITH_ID("TestUnclonable", kTestClassUnclonable, Zozez::Component)
public:
    explicit TestUnclonable(MemoryLabel label) : Zozez::Component(label) {}
    static bool& RefuseProduction();
};

// Stand-ins for the engine's asset classes that the built-in resource table names.
class TestMaterialAsset : public NamedObject
{
    ZZ_OBJECT_CLASS_WITH_ID("Material", kClassIDMaterial, NamedObject)
public:
    explicit TestMaterialAsset(MemoryLabel label) : NamedObject(label) {}
};
class TestFontAsset : public NamedObject
{
    ZZ_OBJECT_CLASS_WITH_ID("Font", kClassIDFont, NamedObject)
public:
    explicit TestFontAsset(MemoryLabel label) : NamedObject(label) {}
};
class TestTextureAsset : public NamedObject
{
    ZZ_OBJECT_CLASS_WITH_ID("Texture", kClassIDTexture, NamedObject)
public:
    explicit TestTextureAsset(MemoryLabel label) : NamedObject(label) {}
};
class TestTexture2DAsset : public TestTextureAsset
{
    ZZ_OBJECT_CLASS_WITH_ID("Texture2D", kClassIDTexture2D, TestTextureAsset)
public:
    explicit TestTexture2DAsset(MemoryLabel label) : TestTextureAsset(label) {}
};

// Makes `count` objects of the test classes with deterministic contents derived from
// seed, with references among them. Objects are made from code (negative identifiers).
std::vector<Object*> MakeMixedObjects(int count, uint32_t seed);
// Destroys objects made by the tests (in reverse order).
void DestroyTestObjects(std::vector<Object*>& objects);

// Transform hierarchies that close a cycle, as damaged or hostile data can.
enum class TransformCycle
{
    OwnParent,          // "A" is its own parent and lists itself as a child
    OwnChild,           // "A" lists itself among its children
    ParentsOfEachOther, // "A" and "B" are each other's parent and child
};
// Game objects "A" and "B", each with a transform, linked as the cycle says, in the
// order A, A's transform, B, B's transform. Made from code; empty when the transform's
// data layout is not the one expected.
std::vector<Object*> MakeCyclicTransforms(TransformCycle cycle);

template <class T>
T* MakeTestObject()
{
    return static_cast<T*>(Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
}

// The files of a generated level: the level itself (a global manager at local 1, a level
// manager at 2, the lightmap settings at 3, a game object with its transform and a
// behaviour at 4-6, and a chain of nodes from local 10 on, each pointing at the one
// before and at a shared asset), its shared-assets file (PreloadData at local 1 listing
// the preloaded file's asset, nodes from local 2 on) and the preloaded file (one asset
// at local 1). Paths are relative to the test's base folder.
struct TestLevelFiles
{
    std::string level;
    std::string shared;
    std::string preloaded;
    int sceneNodes = 0;
    int sharedNodes = 0;
};
constexpr int32_t kTestLevelFirstNodeLocalID = 10;
TestLevelFiles WriteTestLevel(const std::string& folder, const std::string& prefix, int sceneNodes, int sharedNodes);
