// The script manager: runtime start, the class tables, the common-class table and the
// script asset list.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "platform/runtime/Runtime.h"
#include "tests/Runtime/Mono/MonoTestSupport.h"
#include "tests/support/LogCapture.h"

#include <cstdlib>

namespace
{
class MonoManagerTest : public BridgeTest
{
protected:
    // Looks the class up by name in the engine assembly, giving the tests a value to compare with
    // the manager's prepared tables.
    static ScriptingClassPtr EngineClass(const char* name)
    {
        return GetMonoManager().FindScriptingClass(kEngineAssemblyFileName, "ZozezEngine", name);
    }
};

TEST(ScriptingRuntimeStartTest, FailedStartIsReported)
{
    // This style runs the test binary again for the child, whereas a plain fork would inherit a
    // runtime that earlier tests may have started. The child exits with 3 when the start failed,
    // the message was logged and the runtime is still down; any other outcome exits with 0 and
    // fails the test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fresh process: the runtime has not started there, and an empty domain name cannot start it.
    EXPECT_EXIT(
        {
            LogCapture capture;
            const char* argv[] = {""};
            const bool started = StartScriptingRuntime("Data/Managed", "Data/Managed", 1, argv, "");
            const bool logged = capture.Contains("The managed runtime could not be started");
            std::exit(!started && logged && !Managed::IsInitialized() ? 3 : 0);
        },
        testing::ExitedWithCode(3), "");
}

TEST_F(MonoManagerTest, RuntimeStartedWithTheRootDomain)
{
    ASSERT_NE(scripting_domain_get(), nullptr);
    EXPECT_EQ(scripting_domain_get()->m_Name, kScriptingRootDomainName);
    EXPECT_EQ(Managed::GetAssemblyDirectory(), "Data/Managed");
    EXPECT_EQ(Managed::GetConfigDirectory(), "Data/Managed");
    // Image 0 is the engine assembly and image 1 the test scripts; other tests here rely on index
    // 0.
    EXPECT_EQ(GetMonoManager().GetScriptImage(0), Managed::OpenAssembly(kEngineAssemblyFileName));
    EXPECT_EQ(GetMonoManager().GetScriptImage(1), TestImage());
}

TEST_F(MonoManagerTest, ClassIdentifiersMapToTheNearestManagedClass)
{
    const MonoManager& manager = GetMonoManager();
    struct Case
    {
        int32_t classID;
        const char* managedName;
    };
    // A class without a managed counterpart takes that of its closest base: RaycastCollider ends
    // at Collider, while MonoManager goes all the way up to Object.
    const Case cases[] = {
        {kClassIDObject, "Object"},           {kClassIDTransform, "Transform"},
        {kClassIDBehaviour, "Behaviour"},     {kClassIDConstantForce, "Behaviour"}, // no managed class of its own
        {kClassIDBoxCollider, "BoxCollider"}, {kClassIDRaycastCollider, "Collider"},
        {kClassIDTextAsset, "TextAsset"},     {kClassIDMonoManager, "Object"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.classID);
        ScriptingClassPtr klass = manager.GetScriptingClassForClassID(c.classID);
        // Checked before the comparison, because two failed lookups would both be null and compare
        // as equal.
        ASSERT_NE(klass, nullptr);
        EXPECT_EQ(klass, EngineClass(c.managedName));
    }
    // Identifiers outside the table, below or above it, give null and do not fall back to Object.
    EXPECT_EQ(manager.GetScriptingClassForClassID(-1), nullptr);
    EXPECT_EQ(manager.GetScriptingClassForClassID(100000), nullptr);

    // Only classes found under their own engine name map back.
    EXPECT_EQ(manager.ClassIDForScriptingClass(EngineClass("Transform")), kClassIDTransform);
    EXPECT_EQ(manager.ClassIDForScriptingClass(EngineClass("Component")), kClassIDComponent);
    EXPECT_EQ(manager.ClassIDForScriptingClass(EngineClass("Object")), kClassIDObject);
    // This lookup is exact. Mover gets -1 here, although the search through its base classes in
    // the next test leads to MonoBehaviour.
    EXPECT_EQ(manager.ClassIDForScriptingClass(scripting_class_from_name(TestImage(), "MonoTests", "Mover")), -1);
}

TEST_F(MonoManagerTest, EngineClassOfAManagedClass)
{
    // Unlike the exact lookup, this one climbs from a script class to the engine class it derives
    // from. An engine class such as BoxCollider is its own answer.
    const MonoManager& manager = GetMonoManager();
    const auto script = [](const char* name) { return scripting_class_from_name(TestImage(), "MonoTests", name); };
    EXPECT_EQ(manager.EngineClassIDForScriptingClass(script("Mover")), kClassIDMonoBehaviour);
    EXPECT_EQ(manager.EngineClassIDForScriptingClass(script("Settings")), kClassIDMonoBehaviour);
    EXPECT_EQ(manager.EngineClassIDForScriptingClass(EngineClass("BoxCollider")), kClassIDBoxCollider);
    EXPECT_EQ(manager.EngineClassIDForScriptingClass(EngineClass("Rigidbody")), kClassIDRigidbody);
    // A class with no engine class among its bases gives -1, and so does a null class, which
    // callers may pass.
    EXPECT_EQ(manager.EngineClassIDForScriptingClass(script("PlainClass")), -1);
    EXPECT_EQ(manager.EngineClassIDForScriptingClass(nullptr), -1);
}

TEST_F(MonoManagerTest, CommonClassTableReportsWhatIsMissing)
{
    const CommonScriptingClasses& common = GetMonoManager().GetCommonClasses();
    EXPECT_EQ(common.monoBehaviour, EngineClass("MonoBehaviour"));
    EXPECT_EQ(common.engineObject, EngineClass("Object"));
    EXPECT_EQ(common.systemSingle, scripting_class_from_name(scripting_get_corlib(), "System", "Single"));
    // The array class is dereferenced on the next line, so the test has to stop here if it is
    // missing.
    ASSERT_NE(common.floatArray, nullptr);
    EXPECT_EQ(common.floatArray->m_ElementClass, common.systemSingle);
    EXPECT_EQ(common.formerlySerializedAs,
              scripting_class_from_name(GetMonoManager().GetScriptImage(0), "ZozezEngine.Serialization",
                                        "FormerlySerializedAsAttribute"));
    // Methods are held as handle values, not as pointers, so absence is asked with IsNull.
    EXPECT_FALSE(common.getRequiredComponents.IsNull());
    EXPECT_FALSE(common.invokeMember.IsNull());
    EXPECT_FALSE(common.enumeratorMoveNext.IsNull());

    // The table was filled before this test began, so a new capture would see nothing. The text
    // kept from the load is searched instead.
    const std::string& log = ManagerLoadLog();
    // Classes and methods the managed engine API does not have yet: logged as missing.
    if (common.vector2 == nullptr)
    {
        // Conditional, so the test holds both while the class is missing and after it has been
        // added; what it ties together is an empty entry and its log line.
        EXPECT_NE(log.find("Unable to find type [ZozezEngine.dll]ZozezEngine.Vector2"), std::string::npos);
    }
    if (common.fontInvokeTextureRebuilt.IsNull())
    {
        EXPECT_NE(log.find("Unable to find method InvokeTextureRebuilt_Internal in [ZozezEngine.dll]ZozezEngine.Font"),
                  std::string::npos);
    }
    // Optional entries stay silent.
    EXPECT_EQ(log.find("RaycastHit"), std::string::npos);
    EXPECT_EQ(log.find("ADBannerView"), std::string::npos);
    // This is not an optional entry: it was found, as checked above, and a class that was found
    // must leave no line either.
    EXPECT_EQ(log.find("MonoBehaviour"), std::string::npos);
}

TEST_F(MonoManagerTest, EngineValueClassesOfScriptFieldsResolveWithoutMessages)
{
    const CommonScriptingClasses& common = GetMonoManager().GetCommonClasses();
    // The line break at the end is part of the search text. Without it, a missing GradientColorKey
    // would also match the search for Gradient.
    auto missingLine = [](const char* name)
    { return std::string("Unable to find type [ZozezEngine.dll]ZozezEngine.") + name + "\n"; };
    // A class the API does not have yet shows the message's form.
    if (common.resolution == nullptr)
    {
        EXPECT_NE(ManagerLoadLog().find(missingLine("Resolution")), std::string::npos);
    }
    const struct
    {
        ScriptingClassPtr entry;
        const char* name;
    } cases[] = {
        {common.animationCurve, "AnimationCurve"},
        {common.gradient, "Gradient"},
        {common.gradientColorKey, "GradientColorKey"},
        {common.gradientAlphaKey, "GradientAlphaKey"},
        {common.rectOffset, "RectOffset"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Needed beside the comparison below, which would also pass if the table and the lookup
        // both came up empty.
        EXPECT_NE(c.entry, nullptr);
        EXPECT_EQ(c.entry, EngineClass(c.name));
        EXPECT_EQ(ManagerLoadLog().find(missingLine(c.name)), std::string::npos);
    }
}

TEST_F(MonoManagerTest, ScriptLookupsDropDestroyedScripts)
{
    MonoManager& manager = GetMonoManager();
    NativeObjects objects;
    auto* kept = objects.Make<MonoScript>();
    // Takes the class name, the namespace and the assembly; the lookups further down match on
    // these.
    kept->Init("Mover", "MonoTests", "MonoTests.dll");
    auto* dropped = objects.Make<MonoScript>();
    dropped->Init("Overloads", "MonoTests", "MonoTests.dll");
    manager.AddScriptAsset(kept);
    manager.AddScriptAsset(dropped);
    // Scripts other tests destroyed leave with this walk, before the count is taken.
    manager.FindScriptByClassName("");
    // The manager is shared with other tests, so the list has no fixed length. The count includes
    // both scripts added above and serves as the base for the check after the destruction.
    const size_t count = manager.GetScripts().size();

    EXPECT_EQ(manager.FindScriptByClassName("Overloads"), dropped);
    objects.Destroy(dropped);
    // This lookup has to come before the size check: the walk through the list is what removes the
    // destroyed script.
    EXPECT_EQ(manager.FindScriptByClassName("Overloads"), nullptr);
    EXPECT_EQ(manager.GetScripts().size(), count - 1);

    EXPECT_EQ(manager.FindScript("Mover", "MonoTests", "MonoTests.dll"), kept);
    // The namespace takes part in the match, so the right class and assembly names are not enough.
    EXPECT_EQ(manager.FindScript("Mover", "", "MonoTests.dll"), nullptr);
    // Init was given names only. The script has to be bound to its managed class before it can be
    // found by that class.
    kept->RebindScriptClass();
    EXPECT_EQ(manager.FindScriptForClass(scripting_class_from_name(TestImage(), "MonoTests", "Mover")), kept);
}
} // namespace
