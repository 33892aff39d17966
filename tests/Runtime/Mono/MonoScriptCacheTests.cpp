// Script class records: script types, the message table and its signature checks, sharing
// through the script manager's map, and the class comparison on a key hit.

#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/detail/ScriptFieldCommands.h"
#include "foundation/Allocator/ThreadKept.h"
#include "tests/Runtime/Mono/MonoTestSupport.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/LogCapture.h"

#include <string>
#include <string_view>
#include <vector>

namespace
{
// Every record a test acquires has to be released again in that test, since a leftover reference
// would keep the record in the script manager's map for the tests that follow.
class MonoScriptCacheTest : public BridgeTest
{
protected:
    // A record built and acquired as a script asset does; released by the test.
    static MonoScriptCache* Acquire(const char* className)
    {
        // Building may hand back a record that already exists for the class, so two calls can
        // return the same pointer. Each call still adds one user: with the map's own reference,
        // the first user brings refCount to 2 and a second one to 3.
        MonoScriptCache* cache = BuildMonoScriptCache(Class(className), false, 0);
        AcquireScriptCache(cache);
        return cache;
    }
    static ScriptingClassPtr Class(const char* name)
    {
        // A null name gives a null class, so the missing-class case runs through the same helpers
        // as the real ones.
        return name != nullptr ? scripting_class_from_name(TestImage(), "MonoTests", name) : nullptr;
    }
    static int MessageIndex(const char* name)
    {
        // The method table holds the common messages first and the registry's messages after them,
        // so the message with registry ID 3 sits at kCommonScriptMessageCount + 3.
        return kCommonScriptMessageCount + GetMessageRegistry().FindMessageID(name);
    }
};

TEST_F(MonoScriptCacheTest, ScriptTypesFollowTheClass)
{
    struct Case
    {
        const char* className;
        int32_t type;
    };
    // AbstractScript derives from MonoBehaviour and still expects the abstract type, so being
    // abstract outweighs the base class. The null name stands for a script whose class can't be
    // found, which still gets a record.
    const Case cases[] = {
        {"Mover", kScriptTypeMonoBehaviourDerived}, {"Settings", kScriptTypeScriptableObjectDerived},
        {"PlainClass", kScriptTypeClassNotDerived}, {"AbstractScript", kScriptTypeClassIsAbstract},
        {nullptr, kScriptTypeClassNotFound},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className != nullptr ? c.className : "(missing)");
        MonoScriptCache* cache = Acquire(c.className);
        EXPECT_EQ(cache->GetScriptType(), c.type);
        // In the missing case both sides are null.
        EXPECT_EQ(cache->GetClass(), Class(c.className));
        ReleaseScriptCache(cache);
    }
    EXPECT_EQ(ScriptTypeMessage(kScriptTypeClassIsAbstract, "Foo"),
              "The class named 'Foo' is abstract. The script class can't be abstract!");
    // An empty class name is printed as 'Unknown'. The not-found text below doesn't use the name
    // at all, and a usable type yields an empty string.
    EXPECT_EQ(ScriptTypeMessage(kScriptTypeClassNotDerived, ""),
              "The class named 'Unknown' is not derived from MonoBehaviour or ScriptableObject!");
    EXPECT_EQ(ScriptTypeMessage(kScriptTypeClassNotFound, "Foo"),
              "The referenced script on this Behaviour is missing!");
    EXPECT_EQ(ScriptTypeMessage(kScriptTypeMonoBehaviourDerived, "Foo"), "");
}

TEST_F(MonoScriptCacheTest, KeyTextNamesAssemblyNamespaceAndClass)
{
    // The image is created as "MonoTests.dll", but the key text carries the assembly name without
    // its extension. The first part is the assembly and the second the namespace, which happen to
    // be equal here.
    EXPECT_EQ(MakeScriptCacheKeyText(Class("Mover")), "MonoTests:MonoTests:Mover");
    // A null class has one fixed text, so all missing classes share one key.
    EXPECT_EQ(MakeScriptCacheKeyText(nullptr), "ClassNotFound");
}

TEST_F(MonoScriptCacheTest, MessageTableHoldsInstanceMethodsOfTheHierarchy)
{
    // InheritsUpdate declares only LateUpdate; its Update, Start and Awake come from Mover, which
    // makes it show how the table is filled from base classes.
    MonoScriptCache* cache = Acquire("InheritsUpdate");
    // The table has one entry for each common and each registered message, whether or not the
    // class answers it; an unanswered message holds a null method. This must hold before entries
    // are read by index.
    ASSERT_EQ(cache->methods.size(),
              static_cast<size_t>(kCommonScriptMessageCount + GetMessageRegistry().GetMessageCount()));
    // An inherited entry refers to the method of the class that declares it, not to a copy for the
    // derived class.
    EXPECT_EQ(cache->GetMethod(kScriptMessageUpdate).monoMethod->m_Class, Class("Mover"));
    EXPECT_EQ(cache->GetMethod(kScriptMessageLateUpdate).monoMethod->m_Class, Class("InheritsUpdate"));
    // Start without a coroutine sits at both of its entries; a static OnEnable is no message.
    EXPECT_FALSE(cache->GetMethod(kScriptMessageStart).IsNull());
    EXPECT_EQ(cache->GetMethod(kScriptMessageCoroutineStart), cache->GetMethod(kScriptMessageStart));
    EXPECT_TRUE(cache->GetMethod(kScriptMessageOnEnable).IsNull());
    EXPECT_TRUE(cache->GetMethod(kScriptMessageFixedUpdate).IsNull());
    ReleaseScriptCache(cache);
}

TEST_F(MonoScriptCacheTest, ARecordBuiltAfterAnotherIsFreedHoldsOnlyItsOwnClass)
{
    LogCapture capture;
    // A record whose build logged is not kept for its class: its storage serves the next one.
    MonoScriptCache* first = Acquire("BadMessages");
    // A method with a rejected signature is still found by name, although its message entry stays
    // null. That leaves a name in this record which would show up in the next one if the storage
    // were not cleared.
    ASSERT_FALSE(first->FindMethod("OnAudioFilterRead").IsNull());
    ReleaseScriptCache(first); // the map's reference goes with the last user's: freed

    MonoScriptCache* second = Acquire("CoroutineStart");
    // The first record is gone by now, so only its address is compared.
    EXPECT_EQ(second, first) << "the freed record's storage serves the next one built";
    EXPECT_EQ(second->GetClass(), Class("CoroutineStart"));
    EXPECT_EQ(second->key, MakeScriptCacheKey(Class("CoroutineStart")));
    // One reference is the map's and one is this test's; nothing is carried over from the earlier
    // record's count.
    EXPECT_EQ(second->refCount.load(), 2);
    EXPECT_TRUE(second->registered);
    // Field commands are absent until someone asks for them, so a newly built record has none.
    EXPECT_EQ(second->fieldCommandCache, nullptr);
    ASSERT_EQ(second->methods.size(),
              static_cast<size_t>(kCommonScriptMessageCount + GetMessageRegistry().GetMessageCount()));
    EXPECT_TRUE(second->FindMethod("OnAudioFilterRead").IsNull());
    EXPECT_TRUE(second->FindMethod("LateUpdate").IsNull());
    EXPECT_FALSE(second->GetMethod(kScriptMessageCoroutineStart).IsNull());
    ASSERT_FALSE(second->methodsByName.empty());
    // Each key has to spell its own method's name, which would fail if the map still pointed at
    // text from the freed record. The declaring class may be CoroutineStart itself or one of its
    // bases, but never BadMessages.
    for (const auto& [name, method] : second->methodsByName)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(std::string_view(name), method.monoMethod->m_Name);
        EXPECT_TRUE(Managed::IsSubclassOf(Class("CoroutineStart"), method.monoMethod->m_Class));
    }
    ReleaseScriptCache(second);
}

TEST_F(MonoScriptCacheTest, AFreedRecordServesItsClassAgainUnlessItsBuildLogged)
{
    if (!kKeepFreedBlocks)
        GTEST_SKIP() << "sanitizer builds keep no freed blocks";
    MonoScriptCache* first = Acquire("GoodMessages");
    bool reported = false;
    // Asking for the commands builds them into the record, so there is something to recognise
    // after the record has been released and taken back.
    ASSERT_NE(GetScriptFieldCommands(first, {ScriptTransferKind::Read, 0}, reported), nullptr);
    void* const commands = first->fieldCommandCache;
    const std::vector<ScriptingMethod> methods = first->methods;
    ReleaseScriptCache(first);
    // The last release takes the record out of the map, so a kept record can't be found by lookup;
    // only a new build for the same class brings it back.
    EXPECT_EQ(GetMonoManager().FindScriptCache(first->key, Class("GoodMessages")), nullptr);

    MonoScriptCache* again = Acquire("GoodMessages");
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->fieldCommandCache, commands) << "the class's field commands are not built again";
    EXPECT_EQ(again->methods, methods);
    EXPECT_EQ(again->refCount.load(), 2);
    EXPECT_TRUE(again->registered);
    ReleaseScriptCache(again);

    // Another class's build takes no kept record.
    MonoScriptCache* other = Acquire("Mover");
    EXPECT_NE(other, first);
    EXPECT_EQ(other->GetClass(), Class("Mover"));
    ReleaseScriptCache(other);

    // A build that logged is made again, with its messages.
    LogCapture capture;
    // The first BadMessages record is built and dropped at once. If it were kept like
    // GoodMessages, the second build would log nothing and the count below would be 1 instead of
    // 2.
    ReleaseScriptCache(Acquire("BadMessages"));
    MonoScriptCache* rebuilt = Acquire("BadMessages");
    EXPECT_TRUE(rebuilt->GetMethod(kScriptMessageUpdate).IsNull());
    EXPECT_EQ(capture.Count("Script error (BadMessages): Update() can not take parameters."), 2);
    ReleaseScriptCache(rebuilt);
}

TEST_F(MonoScriptCacheTest, NameMapNodesAndNamesTakeNoHeapBlockEach)
{
    if (!kKeepFreedBlocks)
        GTEST_SKIP() << "sanitizer builds keep no freed blocks";
    // Nodes left over from an earlier test would serve the measured build and hide what it takes
    // from the heap.
    ReleaseSpareScriptCacheStorage(); // no freed record's nodes wait
    ReleaseScriptCache(Acquire("Mover")); // the script manager's own first blocks
    const long long before = CountedAllocations();
    MonoScriptCache* cache = Acquire("InheritsUpdate");
    const long long taken = CountedAllocations() - before;
    // The record and its tables come from the heap; the map's nodes and names do not.
    ASSERT_GT(cache->methodsByName.size(), 20u);
    EXPECT_LT(taken, static_cast<long long>(cache->methodsByName.size()));
    ReleaseScriptCache(cache);
}

TEST_F(MonoScriptCacheTest, CoroutineStartLeavesOnlyTheCoroutineEntry)
{
    LogCapture capture;
    MonoScriptCache* cache = Acquire("CoroutineStart");
    // A plain Start fills both start entries, as the InheritsUpdate test shows. One that returns
    // an enumerator must leave the plain entry null, or it would be called as an ordinary method
    // too.
    EXPECT_TRUE(cache->GetMethod(kScriptMessageStart).IsNull());
    EXPECT_FALSE(cache->GetMethod(kScriptMessageCoroutineStart).IsNull());
    EXPECT_TRUE(cache->GetMethod(kScriptMessageUpdate).IsNull());
    // Start is the message allowed to be a coroutine here; Update with the same return type is
    // rejected and logged.
    EXPECT_TRUE(capture.Contains("Script error (CoroutineStart): Update() can not be a coroutine."));
    EXPECT_FALSE(capture.Contains("Start()"));
    ReleaseScriptCache(cache);
}

TEST_F(MonoScriptCacheTest, WrongSignaturesAreLoggedAndLeftOut)
{
    // Signatures are checked while the record is built, so the capture has to be in place before
    // Acquire.
    LogCapture capture;
    MonoScriptCache* cache = Acquire("BadMessages");
    struct Case
    {
        int index;
        const char* text;
    };
    // Errors for common messages name the class in brackets, while those for the registry's
    // messages give only the message. The cases cover a wrong parameter count as well as a wrong
    // type: Rigidbody, for instance, is neither a base of Collider nor derived from it.
    const Case cases[] = {
        {kScriptMessageUpdate, "Script error (BadMessages): Update() can not take parameters."},
        {kScriptMessageOnAudioFilterRead,
         "Script error (BadMessages): OnAudioFilterRead.\nThe function must have exactly 2 parameters.\n"
         "The function will be ignored."},
        {MessageIndex("OnCollisionEnter"),
         "Script error: OnCollisionEnter\nThis message parameter has to be of type: Collision\n"
         "The message will be ignored."},
        {MessageIndex("OnLevelWasLoaded"),
         "Script error: OnLevelWasLoaded\nThis message parameter has to be of type: \nThe message will be ignored."},
        {MessageIndex("OnTriggerEnter"),
         "Script error: OnTriggerEnter\nThis message parameter has to be of type: Collider\n"
         "The message will be ignored."},
        {MessageIndex("OnApplicationPause"),
         "Script error: OnApplicationPause\nThe message must have 0 or 1 parameters.\nThe message will be ignored."},
        {MessageIndex("OnConnectedToServer"),
         "Script error: OnConnectedToServer\nThe message may not have any parameters.\n"
         "The message will be ignored."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(cache->GetMethod(c.index).IsNull());
        // Exactly one message per method is expected. The number doesn't depend on which tests ran
        // earlier, because a record whose build logged is built anew.
        EXPECT_EQ(capture.Count(c.text), 1);
    }
    EXPECT_TRUE(capture.Contains("Filename: Runtime/Mono/MonoScriptCache.cpp"));
    ReleaseScriptCache(cache);
}

TEST_F(MonoScriptCacheTest, MatchingSignaturesAreKept)
{
    LogCapture capture;
    MonoScriptCache* cache = Acquire("GoodMessages");
    // Parameter types needn't match exactly. OnCollisionEnter takes System::Object, a base of the
    // expected Collision, and OnTriggerEnter takes BoxCollider, which derives from the expected
    // Collider; both are kept.
    for (int index : {static_cast<int>(kScriptMessageOnAudioFilterRead), MessageIndex("OnCollisionEnter"),
                      MessageIndex("OnLevelWasLoaded"), MessageIndex("OnTriggerEnter"),
                      MessageIndex("OnApplicationPause"), MessageIndex("OnBecameVisible")})
    {
        SCOPED_TRACE(index);
        EXPECT_FALSE(cache->GetMethod(index).IsNull());
    }
    EXPECT_FALSE(capture.Contains("Script error"));
    ReleaseScriptCache(cache);
}

TEST_F(MonoScriptCacheTest, RecordsAreSharedAndFreedWithTheirLastUser)
{
    MonoManager& manager = GetMonoManager();
    // Counts are compared with this starting value, since other records may be in the map already.
    const size_t before = manager.GetScriptCacheCount();
    MonoScriptCache* first = Acquire("Overloads");
    MonoScriptCache* second = Acquire("Overloads");
    EXPECT_EQ(first, second);
    EXPECT_EQ(manager.GetScriptCacheCount(), before + 1);
    EXPECT_EQ(first->refCount.load(), 3); // the map and two users
    // This leaves the map and one user, so the record stays. The next release leaves only the
    // map's reference, and the record is then removed and freed.
    ReleaseScriptCache(first);
    EXPECT_EQ(manager.GetScriptCacheCount(), before + 1);
    ReleaseScriptCache(second);
    EXPECT_EQ(manager.GetScriptCacheCount(), before);
    EXPECT_EQ(manager.FindScriptCache(MakeScriptCacheKey(Class("Overloads")), Class("Overloads")), nullptr);
}

TEST_F(MonoScriptCacheTest, KeyCollisionNeverYieldsAnotherClassRecord)
{
    // A record of another class stored under Mover's key, as a hash collision would.
    auto* impostor = new MonoScriptCache();
    impostor->klass = Class("Settings");
    impostor->key = MakeScriptCacheKey(Class("Mover"));
    impostor->scriptType = kScriptTypeScriptableObjectDerived;
    AcquireScriptCache(impostor);
    // Acquiring is what enters the record in the map. Without this check the lookup below could
    // meet a free key and pass without any collision.
    ASSERT_TRUE(impostor->registered);

    // The key hit finds a record whose klass is Settings, so it is turned down and Mover gets a
    // record of its own. Both are registered under the same key at this point.
    MonoScriptCache* mover = Acquire("Mover");
    EXPECT_NE(mover, impostor);
    EXPECT_EQ(mover->GetClass(), Class("Mover"));
    EXPECT_EQ(mover->GetScriptType(), kScriptTypeMonoBehaviourDerived);
    EXPECT_TRUE(mover->registered);
    ReleaseScriptCache(mover);
    // The test doesn't delete the record it made with new; the last release frees it, as for built
    // ones.
    ReleaseScriptCache(impostor);
}
} // namespace
