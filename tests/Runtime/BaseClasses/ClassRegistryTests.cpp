// The class registry: records of every engine class, derivation, registration order and production.
#include "tests/Runtime/BaseClasses/ObjectModelTestSupport.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

TEST(ClassRegistry, HoldsEveryEngineClassWithItsDeclaredNameAndBase)
{
    int count = 0;
    const DeclaredClass* declared = GetDeclaredClasses(&count);
    // The count is fixed here, so adding or removing a declared class means updating it.
    ASSERT_EQ(count, 136);
    for (int i = 0; i < count; ++i)
    {
        SCOPED_TRACE(declared[i].name);
        const RTTI* record = FindClassRTTI(declared[i].classID);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->className, declared[i].name);
        // The table gives -1 as the base of a class without one, whereas GetSuperClassID answers 0
        // for the root.
        EXPECT_EQ(record->base ? record->base->classID : -1, declared[i].baseClassID);
        EXPECT_EQ(ClassNameToID(declared[i].name), declared[i].classID);
    }
}

TEST(ClassRegistry, EveryRegisteredClassDerivesFromItselfAndObjectAndNotFromItsDescendants)
{
    for (int32_t id = 0; id <= GetLargestRegisteredClassID(); ++id)
    {
        // IDs are sparse, so the walk skips numbers that have no record.
        if (!FindClassRTTI(id))
            continue;
        EXPECT_TRUE(IsDerivedFrom(id, id)) << id;
        EXPECT_TRUE(IsDerivedFrom(id, kClassIDObject)) << id;
    }
    EXPECT_TRUE(IsDerivedFrom(kClassIDRectTransform, kClassIDComponent));
    EXPECT_FALSE(IsDerivedFrom(kClassIDComponent, kClassIDRectTransform));
    EXPECT_FALSE(IsDerivedFrom(kClassIDGameObject, kClassIDComponent));
    EXPECT_FALSE(IsDerivedFrom(kClassIDTagManager, kClassIDLevelGameManager));
    // A gap, a negative ID and one far beyond the engine's all answer false.
    EXPECT_FALSE(IsDerivedFrom(7, kClassIDObject)) << "7 is not a class";
    EXPECT_FALSE(IsDerivedFrom(-1, kClassIDObject));
    EXPECT_FALSE(IsDerivedFrom(100000, kClassIDObject));
}

TEST(ClassRegistry, DerivationAnswersFollowTheRegistryThroughCleanupAndRebuild)
{
    ASSERT_TRUE(IsDerivedFrom(kClassIDRectTransform, kClassIDComponent));
    // This takes down the registry that the other tests in the program use, so the test must
    // rebuild it before it ends.
    CleanupClassRegistry();
    // Without a registry nothing derives from anything, not even from itself.
    EXPECT_FALSE(IsDerivedFrom(kClassIDRectTransform, kClassIDComponent));
    EXPECT_FALSE(IsDerivedFrom(kClassIDObject, kClassIDObject));
    // The rebuild has two steps in fixed order: derivation answers stay false until the register
    // callbacks have run.
    InitializeClassRegistry();
    EXPECT_FALSE(IsDerivedFrom(kClassIDObject, kClassIDObject)) << "no matrix before the callbacks run";
    RunClassRegisterCallbacks();
    EXPECT_TRUE(IsDerivedFrom(kClassIDRectTransform, kClassIDComponent));
    EXPECT_FALSE(IsDerivedFrom(kClassIDComponent, kClassIDRectTransform));
}

TEST(ClassRegistry, LookupsAnswerTheDocumentedDefaults)
{
    EXPECT_EQ(ClassNameToID("NoSuchClass"), -1);
    EXPECT_STREQ(ClassIDToString(7), "");
    EXPECT_STREQ(ClassIDToString(kClassIDGameObject), "GameObject");
    // 0 is the answer both for the root class and for an ID without a class (7), so the result
    // alone cannot tell them apart.
    EXPECT_EQ(GetSuperClassID(kClassIDObject), 0);
    EXPECT_EQ(GetSuperClassID(kClassIDRectTransform), kClassIDTransform);
    EXPECT_EQ(GetSuperClassID(7), 0);
    EXPECT_EQ(FindClassRTTI(kClassIDObject)->factory, nullptr);
    EXPECT_TRUE(FindClassRTTI(kClassIDGameManager)->isAbstract);
    EXPECT_FALSE(FindClassRTTI(kClassIDEditorExtension)->isAbstract);
}

TEST(ClassRegistry, ConcreteGlobalManagersAreListedInAscendingOrder)
{
    std::vector<int32_t> concrete;
    FindAllDerivedClasses(kClassIDGlobalGameManager, concrete, true);
    // The tests register a double for every global manager of the context.
    const std::vector<int32_t> expected = {5, 11, 13, 19, 30, 47, 55, 78, 94, 98, 116, 126, 129, 141, 147, 149, 155};
    EXPECT_EQ(concrete, expected);

    std::vector<int32_t> all;
    FindAllDerivedClasses(kClassIDGlobalGameManager, all, false);
    std::vector<int32_t> withAbstract = expected;
    // Without the filter the search also returns the class it started from, whose ID falls between
    // 5 and 11 in the ascending list, hence index 1.
    withAbstract.insert(withAbstract.begin() + 1, kClassIDGlobalGameManager);
    EXPECT_EQ(all, withAbstract);
}

TEST(ClassRegistry, RegisterCallbackRegistersItsBaseThroughTheBaseCallbackFirst)
{
    // 241 runs before 250 in ascending order, so 250 must have come from its own callback.
    const RTTI* base = FindClassRTTI(kTestLateBase);
    ASSERT_NE(base, nullptr);
    // A matching size and a factory show a full record, not just a reserved ID.
    EXPECT_EQ(base->size, sizeof(LateBaseComponent));
    EXPECT_NE(base->factory, nullptr);
    EXPECT_EQ(FindClassRTTI(kTestRegistersBaseFirst)->base, base);
    EXPECT_EQ(FindClassRTTI(kClassIDNamedObject)->base, FindClassRTTI(kClassIDEditorExtension));
    EXPECT_EQ(FindClassRTTI(kClassIDEditorExtension)->base, FindClassRTTI(kClassIDObject));
}

TEST(ClassRegistry, ProducingAnAbstractOrUnbuiltClassYieldsNullAndRegistersNothing)
{
    // Counts the registered objects, so one left behind by a failed Produce would show as a
    // difference.
    const size_t before = Object::FindAllDerivedObjectIDs(kClassIDObject, nullptr, false);
    // The IDs cover a class marked abstract, others that cannot be produced, and 7, which is no
    // class at all.
    for (int32_t id : {int32_t(kClassIDGameManager), int32_t(kClassIDNamedObject), int32_t(kClassIDTexture2D), 7})
        EXPECT_EQ(Produce(id, 0, kMemBaseObject, kCreateObjectDefault), nullptr) << id;
    EXPECT_EQ(Object::FindAllDerivedObjectIDs(kClassIDObject, nullptr, false), before);
}

TEST(ClassRegistry, SecondCallbackRegistrationLogsAndWins)
{
    // Static, because callbacks written as lambdas without captures can still set it.
    static int s_Called = 0;
    LogCapture capture;
    RegisterClassCallbacks(3000, [] { s_Called = 1; });
    EXPECT_FALSE(capture.Contains("already registered"));
    // Unlike a class record, which keeps its first registration, a callback entry is replaced by
    // the later one.
    RegisterClassCallbacks(3000, [] { s_Called = 2; });
    EXPECT_TRUE(capture.Contains("ClassID: 3000 is already registered. ClassID's have to be unique"));
    // 3000 is no engine class and has no record: ensuring it runs the entry's register callback.
    EnsureClassRegistered(3000);
    EXPECT_EQ(s_Called, 2);
}

TEST(ClassRegistry, SecondRTTIRegistrationKeepsTheFirst)
{
    // Both directions are checked afterwards: the ID still gives the old name, and the new name
    // was not entered.
    RegisterClassRTTI(kClassIDGameObject, kClassIDObject, "Impostor", 8, nullptr, true);
    EXPECT_STREQ(ClassIDToString(kClassIDGameObject), "GameObject");
    EXPECT_EQ(ClassNameToID("Impostor"), -1);
}

TEST(ClassRegistry, GeneratedStartupListCallsThisLibrarysRegistration)
{
    std::ifstream file(TestBuildDir() + "/generated/RegisterAllClasses.cpp");
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    // The match is on exact text, four-space indent and line end included, so a change in the
    // generated layout fails it too.
    EXPECT_NE(text.str().find("    RegisterBaseClasses();\n"), std::string::npos);
}
