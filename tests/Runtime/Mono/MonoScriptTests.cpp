// Script and text assets: names, binding to the shared class record, and their
// serialized field layout.

#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/MonoTransfer.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Serialize/AssetBundle.h"
#include "foundation/Allocator/ThreadKept.h"
#include "tests/Runtime/BaseClasses/TransferDoubles.h"
#include "tests/Runtime/Mono/MonoTestSupport.h"
#include "tests/support/AllocationCount.h"

#include <cstring>
#include <string>

namespace
{
// Scripts made here belong to m_Objects, which lives as long as one test, so their references to
// shared class records end with the test.
class MonoScriptTest : public BridgeTest
{
protected:
    // The script gets its names but isn't bound to a class yet; its type stays
    // kScriptTypeNotInitialized until a test calls AwakeFromLoad.
    MonoScript* MakeScript(const char* className, const char* nameSpace = "MonoTests")
    {
        auto* script = m_Objects.Make<MonoScript>();
        script->Init(className, nameSpace, "MonoTests.dll");
        return script;
    }
    NativeObjects m_Objects;
};

// Taking ints lets a test mix numbers and characters in one list without a cast for each.
std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> bytes;
    for (int v : values)
        bytes.push_back(static_cast<uint8_t>(v));
    return bytes;
}

TEST_F(MonoScriptTest, FullClassNameHasNoLeadingDotWithoutNamespace)
{
    EXPECT_EQ(MakeScript("Mover")->GetScriptFullClassName(), "MonoTests.Mover");
    EXPECT_EQ(MakeScript("Mover", "")->GetScriptFullClassName(), "Mover");
}

TEST_F(MonoScriptTest, AScriptMadeAfterAnotherIsDestroyedStartsWithoutNamesAndTakesTheirRoom)
{
    // The names are long enough to need heap room in common string implementations, and each is
    // longer than its successor below: 30, 30 and 33 characters against 28, 28 and 31. The later
    // names therefore fit into the room of the earlier ones.
    const std::string className = "ALongClassNameOfTheLevelBefore";
    const std::string nameSpace = "ALongNamespaceOfTheLevelBefore";
    const std::string assembly = "ALongAssemblyOfTheLevelBefore.dll";
    MonoScript* destroyed = m_Objects.Make<MonoScript>();
    destroyed->Init(className, nameSpace, assembly);
    m_Objects.Destroy(destroyed);

    auto* script = m_Objects.Make<MonoScript>();
    // Reused room must not show through: the new script reads as unnamed before Init.
    EXPECT_EQ(script->GetScriptClassName(), "");
    EXPECT_EQ(script->GetNameSpace(), "");
    EXPECT_EQ(script->GetAssemblyName(), "");
    const std::string nextClass = "ALongClassNameOfTheNextLevel";
    const std::string nextNamespace = "ALongNamespaceOfTheNextLevel";
    const std::string nextAssembly = "ALongAssemblyOfTheNextLevel.dll";
    // The three new strings exist before the count is taken, so only allocations made by Init are
    // measured.
    const long long before = CountedAllocations();
    script->Init(nextClass, nextNamespace, nextAssembly);
    if (kKeepFreedBlocks) // sanitizer builds keep no freed blocks
    {
        EXPECT_EQ(CountedAllocations() - before, 0) << "the destroyed script's names' room serves these";
    }
    EXPECT_EQ(script->GetScriptFullClassName(), "ALongNamespaceOfTheNextLevel.ALongClassNameOfTheNextLevel");
    EXPECT_EQ(script->GetAssemblyName(), "ALongAssemblyOfTheNextLevel.dll");
}

TEST_F(MonoScriptTest, LoadCompletionBindsUnlessAskedNotTo)
{
    MonoScript* script = MakeScript("Mover");
    EXPECT_EQ(script->GetScriptType(), kScriptTypeNotInitialized);
    // This mode leaves the script without a record. The same script is completed again below with
    // another mode, which shows that a skipped binding can still be made later.
    script->AwakeFromLoad(static_cast<AwakeFromLoadMode>(2));
    EXPECT_EQ(script->GetScriptCache(), nullptr);
    script->AwakeFromLoad(kAwakeLoadedFromDisk);
    EXPECT_EQ(script->GetScriptType(), kScriptTypeMonoBehaviourDerived);
    EXPECT_EQ(script->GetScriptClass(), scripting_class_from_name(TestImage(), "MonoTests", "Mover"));
}

TEST_F(MonoScriptTest, ScriptsOfOneClassShareTheRecord)
{
    MonoScript* first = MakeScript("Overloads");
    MonoScript* second = MakeScript("Overloads");
    first->AwakeFromLoad(kAwakeLoadedFromDisk);
    second->AwakeFromLoad(kAwakeLoadedFromDisk);
    ASSERT_NE(first->GetScriptCache(), nullptr);
    EXPECT_EQ(first->GetScriptCache(), second->GetScriptCache());
    // The pointer is taken from the script that survives, to show that destroying the other one
    // neither frees nor replaces the record.
    MonoScriptCache* shared = second->GetScriptCache();
    m_Objects.Destroy(first);
    EXPECT_EQ(second->GetScriptCache(), shared);
    // The count was 3 with both scripts bound; the map and the second script remain.
    EXPECT_EQ(shared->refCount.load(), 2);
    EXPECT_EQ(second->GetScriptType(), kScriptTypeMonoBehaviourDerived);
}

TEST_F(MonoScriptTest, MissingClassBindsToTheNotFoundRecord)
{
    MonoScript* script = MakeScript("NoSuchScript");
    // A class that can't be found still binds the script to a record, so its type tells "not
    // found" apart from "not initialized".
    script->AwakeFromLoad(kAwakeLoadedFromDisk);
    EXPECT_EQ(script->GetScriptType(), kScriptTypeClassNotFound);
    EXPECT_EQ(script->GetScriptClass(), nullptr);
    EXPECT_EQ(ScriptTypeMessage(script->GetScriptType(), "NoSuchScript"),
              "The referenced script on this Behaviour is missing!");
    MonoScript* other = MakeScript("AlsoMissing");
    other->AwakeFromLoad(kAwakeLoadedFromDisk);
    // The two names differ, but both resolve to a null class and so to the same key and record.
    EXPECT_EQ(other->GetScriptCache(), script->GetScriptCache());
}

TEST_F(MonoScriptTest, ScriptMadeForAClassIsBoundAndListed)
{
    ScriptingClassPtr klass = scripting_class_from_name(TestImage(), "MonoTests", "Settings");
    // Track returns the plain Object pointer it was given, hence the cast. It passes null through,
    // so a failed creation reaches the assertion below.
    MonoScript* script = static_cast<MonoScript*>(m_Objects.Track(CreateMonoScriptForClass(klass)));
    ASSERT_NE(script, nullptr);
    // A script made in memory rather than loaded has a negative instance ID.
    EXPECT_LT(script->GetInstanceID(), 0);
    EXPECT_EQ(script->GetScriptClassName(), "Settings");
    EXPECT_EQ(script->GetNameSpace(), "MonoTests");
    EXPECT_EQ(script->GetAssemblyName(), "MonoTests.dll");
    // The test never calls AwakeFromLoad, so the creation itself has bound the script; the lookup
    // by class below shows that it is listed with the manager as well.
    EXPECT_EQ(script->GetScriptType(), kScriptTypeScriptableObjectDerived);
    EXPECT_EQ(GetMonoManager().FindScriptForClass(klass), script);
}

TEST_F(MonoScriptTest, TextAssetKeepsZeroBytesAndConsumesPadding)
{
    TextAsset* asset = m_Objects.Make<TextAsset>();
    asset->SetName("notes");
    // The explicit length is needed, because a string built from the bare literal would end at the
    // first zero byte and hold just "a".
    asset->SetScriptText(std::string("a\0b\0c", 5));
    asset->SetPathName("Assets/notes.txt");
    WriteTransferDouble writer;
    asset->Transfer(writer);
    // The length 5 comes first as a four-byte word with its low byte in front, then the five bytes
    // with their zeros intact, then three bytes of padding to reach 12.
    const std::vector<uint8_t> expectedScript = Bytes({5, 0, 0, 0, 'a', 0, 'b', 0, 'c', 0, 0, 0});
    // The slice below reads bytes 12 to 23, so the buffer must hold at least 24.
    ASSERT_GE(writer.bytes.size(), 12u + expectedScript.size());
    // After the name ("notes", padded to 12 bytes): the text, padded, then the path.
    EXPECT_EQ(std::vector<uint8_t>(writer.bytes.begin() + 12, writer.bytes.begin() + 24), expectedScript);
    std::vector<std::string> names;
    for (const TransferredField& field : writer.fields)
        names.push_back(field.name);
    EXPECT_EQ(names, (std::vector<std::string>{"m_Name", "m_Script", "m_PathName"}));

    TextAsset* copy = m_Objects.Make<TextAsset>();
    ReadTransferDouble reader(writer.bytes);
    copy->Transfer(reader);
    // The reader has to end exactly at the end of the data. If it left the text's three padding
    // bytes unread, the path after them would start at the wrong place.
    EXPECT_EQ(reader.position, writer.bytes.size());
    EXPECT_EQ(copy->GetScript(), std::string("a\0b\0c", 5));
    EXPECT_EQ(copy->GetPathName(), "Assets/notes.txt");
}

TEST_F(MonoScriptTest, ScriptAssetSerializesItsNamesNotItsText)
{
    MonoScript* script = MakeScript("Mover");
    script->SetName("Mover");
    // This text must show up nowhere in the output: m_Script isn't among the expected fields, and
    // the copy's text is empty at the end.
    script->SetScriptText("ignored");
    script->SetExecutionOrder(-5);
    WriteTransferDouble writer;
    script->Transfer(writer);
    struct Expected
    {
        const char* name;
        uint32_t metaFlags;
    };
    // The order matters as much as the names, since the fields are read back in the order they
    // were written.
    const Expected expected[] = {{"m_Name", kMetaFlagStored1},
                                 {"m_ExecutionOrder", kMetaFlagStored10},
                                 {"m_PropertiesHash", kMetaFlagStored10},
                                 {"m_ClassName", kMetaFlagStored10},
                                 {"m_Namespace", kMetaFlagStored10},
                                 {"m_AssemblyName", kMetaFlagStored10},
                                 {"m_IsEditorScript", kMetaFlagStored1}};
    // The loop indexes both lists, so a different number of fields has to stop the test here.
    ASSERT_EQ(writer.fields.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        EXPECT_EQ(writer.fields[i].name, expected[i].name);
        EXPECT_EQ(writer.fields[i].metaFlags, expected[i].metaFlags);
    }
    // name 12 + two words 8 + "Mover" 12 + "MonoTests" 16 + "MonoTests.dll" 20 + one byte.
    EXPECT_EQ(writer.bytes.size(), 12u + 8u + 12u + 16u + 20u + 1u);

    MonoScript* copy = m_Objects.Make<MonoScript>();
    ReadTransferDouble reader(writer.bytes);
    copy->Transfer(reader);
    EXPECT_EQ(copy->GetScriptFullClassName(), "MonoTests.Mover");
    EXPECT_EQ(copy->GetAssemblyName(), "MonoTests.dll");
    EXPECT_EQ(copy->GetExecutionOrder(), -5);
    EXPECT_EQ(copy->GetScript(), "");
}
TEST_F(MonoScriptTest, AnAssetBundlesScriptRecordIsComparedWithTheLoadedScriptsStoredHash)
{
    MonoScript* script = MakeScript("Mover");
    script->SetName("Mover");
    WriteTransferDouble writer;
    script->Transfer(writer);
    // After the padded name (12 bytes) and the execution order: the stored layout hash.
    const uint32_t stored = 0x5eed1234u;
    // Offset 16 is the 12 bytes of the name plus 4 for the execution order. The hash is
    // overwritten in the written bytes so that the loaded script carries a value the test can
    // recognise.
    std::memcpy(writer.bytes.data() + 16, &stored, sizeof(stored));
    MonoScript* loaded = m_Objects.Make<MonoScript>();
    ReadTransferDouble reader(writer.bytes);
    loaded->Transfer(reader);
    // Nothing here runs the script's load completion, so it is listed by hand; the lookup by name
    // and the hook below depend on that.
    GetMonoManager().AddScriptAsset(loaded);
    EXPECT_EQ(FindScriptByName("Mover", "MonoTests", "MonoTests.dll"), loaded);
    EXPECT_EQ(loaded->GetSerializationHash(), stored);

    const AssetBundleHooks& hooks = GetAssetBundleHooks();
    // The hook is called through a function pointer, so it must have been installed before the
    // calls below.
    ASSERT_NE(hooks.getScriptSerializationHash, nullptr);
    uint32_t running = 0;
    EXPECT_TRUE(hooks.getScriptSerializationHash("Mover", "MonoTests", "MonoTests.dll", &running));
    EXPECT_EQ(running, stored);
    // A class the running scripts do not have is skipped by the check, not failed.
    EXPECT_FALSE(hooks.getScriptSerializationHash("Mover", "Elsewhere", "MonoTests.dll", &running));
    m_Objects.Destroy(loaded);
    // Destroying the script also takes it off the manager's list, so a later lookup can't return a
    // dead object.
    EXPECT_EQ(FindScriptByName("Mover", "MonoTests", "MonoTests.dll"), nullptr);
}
} // namespace
