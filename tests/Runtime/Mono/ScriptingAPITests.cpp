// The engine's thin layer over the runtime: method lookup rules, string conversion,
// exception raisers and the helpers with behaviour of their own.

#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "managed/engine/EngineExceptions.h"
#include "tests/Runtime/Mono/MonoTestSupport.h"
#include "tests/support/LogCapture.h"

#include <functional>
#include <string>

namespace
{
// Exercises the scripting layer against small managed classes in a registered test image,
// alongside engine and system classes. Lookups start from a class handle, often fetched by
// TestClass, and go on to methods, fields or invocations of that class. Failures reach a test in
// three ways: as a thrown managed exception, which CatchRaised turns into a plain return value,
// through the out value of an invocation, or as a log line held by LogCapture.
class ScriptingAPITest : public BridgeTest
{
};

ScriptingClassPtr TestClass(const char* name)
{
    return scripting_class_from_name(TestImage(), "MonoTests", name);
}

// Runs body as managed code would call an internal call, returning what it raised.
System::Object* CatchRaised(const std::function<void()>& body)
{
    // Only ManagedException is caught, so another C++ exception still reaches the test framework.
    // Null means that body returned normally.
    try
    {
        body();
    }
    catch (const Managed::ManagedException& e)
    {
        return e.Object();
    }
    return nullptr;
}

TEST_F(ScriptingAPITest, MethodLookupAppliesFiltersAndDeclarationOrder)
{
    ScriptingClassPtr inherits = TestClass("InheritsUpdate");
    ScriptingClassPtr mover = TestClass("Mover");
    ScriptingClassPtr overloads = TestClass("Overloads");
    struct Case
    {
        ScriptingClassPtr klass;
        const char* name;
        int count;
        int filter;
        ScriptingClassPtr expectedClass; // null: no method
        int expectedParameters;
    };
    // A count of -1 accepts any number of parameters, so "Fire" with -1 yields the overload
    // declared first, the one without parameters, while a count of 2 matches none. Names are case
    // sensitive, as the "fire" row shows. OnEnable of Mover is static here: it is found with
    // filter 0 and dropped by the no-static filter.
    const Case cases[] = {
        {inherits, "Update", -1, kScriptingMethodFilterNoBaseClasses, nullptr, 0},
        {inherits, "Update", -1, 0, mover, 0},
        {inherits, "LateUpdate", -1, kScriptingMethodFilterNoBaseClasses, inherits, 0},
        {overloads, "Fire", -1, 0, overloads, 0},
        {overloads, "Fire", 1, 0, overloads, 1},
        {overloads, "Fire", -1, kScriptingMethodFilterNoArguments, overloads, 0},
        {overloads, "Fire", 2, 0, nullptr, 0},
        {overloads, "fire", -1, 0, nullptr, 0},
        {mover, "OnEnable", -1, kScriptingMethodFilterNoStatic, nullptr, 0},
        {mover, "OnEnable", -1, 0, mover, 0},
        {mover, "Update", -1, kScriptingMethodFilterNoInstance, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " count " + std::to_string(c.count) + " filter " + std::to_string(c.filter));
        const ScriptingMethod method = scripting_class_get_method_from_name(c.klass, c.name, c.count, c.filter);
        if (c.expectedClass == nullptr)
        {
            // The continue is needed because the checks below read the method's class and
            // parameter count.
            EXPECT_TRUE(method.IsNull());
            continue;
        }
        ASSERT_FALSE(method.IsNull());
        EXPECT_EQ(scripting_method_get_class(method.monoMethod), c.expectedClass);
        EXPECT_EQ(scripting_method_get_argument_count(method.monoMethod), c.expectedParameters);
    }
}

TEST_F(ScriptingAPITest, CollectedMethodsListDerivedClassFirst)
{
    std::vector<ScriptingMethod> methods;
    CollectScriptingMethods(TestClass("InheritsUpdate"), methods, kScriptingMethodFilterNoStatic);
    std::vector<std::string> names;
    for (const ScriptingMethod& method : methods)
    {
        // The namespace test keeps the expected list independent of what base classes outside
        // MonoTests contribute.
        if (scripting_method_get_class(method.monoMethod)->m_Namespace == "MonoTests")
            names.push_back(scripting_method_get_name(method.monoMethod));
    }
    // LateUpdate is declared by InheritsUpdate itself, and the methods inherited from Mover
    // follow. Mover's OnEnable is absent because static methods are filtered out.
    EXPECT_EQ(names, (std::vector<std::string>{"LateUpdate", "Update", "Start", "Awake"}));
}

TEST_F(ScriptingAPITest, ManagedStringsConvertToUtf8)
{
    EXPECT_EQ(MonoStringToCpp(nullptr), "");
    EXPECT_EQ(MonoStringToCpp(scripting_string_new("abc")), "abc");
    // Five bytes but four characters: 'a', a zero, 'b' and a two-byte UTF-8 sequence. The length
    // is given explicitly since a conversion that stopped at the zero would return just "a".
    const std::string text("a\0b\xc3\xa9", 5);
    EXPECT_EQ(MonoStringToCpp(scripting_string_new_len(text.data(), text.size())), text);
}

TEST_F(ScriptingAPITest, RaisersCutLongMessagesAndNameTheirClass)
{
    const std::string longText(6000, 'x');
    struct Case
    {
        void (*raise)(const char*, ...);
        const char* fullName;
    };
    const Case cases[] = {
        {&RaiseArgumentException, "System.ArgumentException"},
        {&RaiseNullReferenceException, "System.NullReferenceException"},
        {&RaiseIndexOutOfRangeException, "System.IndexOutOfRangeException"},
        {&RaiseSecurityException, "System.Security.SecurityException"},
        {&RaiseZozezException, "ZozezEngine.ZozezException"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fullName);
        // The long text goes in as an argument, not as the format, so the cut is shown to apply to
        // the expanded message: 6000 characters go in, 5119 come out and 881 are dropped.
        System::Object* raised = CatchRaised([&]() { c.raise("%s", longText.c_str()); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(Managed::GetClassFullName(raised->m_Class), c.fullName);
        EXPECT_EQ(MonoStringToCpp(Managed::GetExceptionMessage(raised)), std::string(5119, 'x'));
    }
    System::Object* formatted = CatchRaised([]() { RaiseArgumentException("Bad index %d of %s", 7, "list"); });
    EXPECT_EQ(MonoStringToCpp(Managed::GetExceptionMessage(formatted)), "Bad index 7 of list");
}

TEST_F(ScriptingAPITest, ObjectRaiserAndNullGuardsUseTheirFixedTexts)
{
    System::Object* forObject = CatchRaised([]() { RaiseNullReferenceExceptionForObject(nullptr); });
    ASSERT_NE(forObject, nullptr);
    EXPECT_EQ(Managed::GetClassFullName(forObject->m_Class), "System.NullReferenceException");
    // A null message would pass here too, since MonoStringToCpp turns null into an empty string.
    EXPECT_EQ(MonoStringToCpp(Managed::GetExceptionMessage(forObject)), "");

    int value = 3;
    // The guards hand back their argument unchanged when it is set, so they can be used inside an
    // expression. For handles 0 counts as null.
    EXPECT_EQ(ScriptingNullCheck(&value), &value);
    EXPECT_EQ(ScriptingNullCheckHandle(12u), 12u);
    for (System::Object* raised :
         {CatchRaised([]() { ScriptingNullCheck<int>(nullptr); }), CatchRaised([]() { ScriptingNullCheckHandle(0); })})
    {
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(MonoStringToCpp(Managed::GetExceptionMessage(raised)), "(null)");
    }
}

TEST_F(ScriptingAPITest, InvocationCatchesIntoTheOutValue)
{
    ScriptingClassPtr mover = TestClass("Mover");
    ScriptingObjectPtr object = scripting_object_new(mover);
    ASSERT_NE(object, nullptr);
    ScriptingExceptionPtr exception = nullptr;
    const ScriptingMethod update = scripting_class_get_method_from_name(mover, "Update", 0, 0);
    // On success the out value stays null, which also proves that the exception checked after the
    // second call comes from that call.
    InvokeScriptingMethod(update.monoMethod, object, nullptr, 0, &exception, false);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(static_cast<MonoTests::Mover*>(object)->m_Updates, 1);

    // An instance method without a target raises inside the runtime; the caller only sees the out value.
    InvokeScriptingMethod(update.monoMethod, nullptr, nullptr, 0, &exception, false);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(Managed::GetClassFullName(exception->m_Class), "System.NullReferenceException");
}

TEST_F(ScriptingAPITest, ListAndFieldHelpers)
{
    using IntList = System::Collections::Generic::List<int32_t>;
    ScriptingClassPtr list = Managed::ClassOf<IntList>();
    EXPECT_TRUE(IsGenericListClass(list));
    ScriptingFieldPtr items = GetListItemsField(list);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(std::string(scripting_field_get_name(items)), "m_Items");
    EXPECT_FALSE(IsGenericListClass(TestClass("Mover")));
    EXPECT_EQ(GetListItemsField(TestClass("Mover")), nullptr);

    // The static flag is added to show that other attribute bits do not disturb the reading of the
    // access level.
    EXPECT_TRUE(IsPublicField(Managed::kFieldAttrPublic | Managed::kFieldAttrStatic));
    EXPECT_FALSE(IsPublicField(Managed::kFieldAttrPrivate));
    EXPECT_FALSE(IsPublicField(Managed::kFieldAttrFamily));

    // The lookup starts at the derived class but the parent is the class that declares the field,
    // hence Mover.
    ScriptingFieldPtr updates = scripting_class_get_field_from_name(TestClass("InheritsUpdate"), "m_Updates");
    ASSERT_NE(updates, nullptr);
    EXPECT_EQ(scripting_field_get_parent(updates), TestClass("Mover"));
    // The message takes the full name of the field's type but the short name of the class. The
    // formatter does not check that the type is an enum, so a plain integer field is enough.
    EXPECT_EQ(FormatUnsupportedEnumFieldMessage(updates),
              "Unsupported enum type 'System.Int32' used for field 'm_Updates' in class 'Mover'");
}

TEST_F(ScriptingAPITest, DefaultConstructorRunsAndItsFailureIsLogged)
{
    // Allocation and construction are separate steps: scripting_object_new gives the object, and
    // the constructor called next sets m_HResult.
    ScriptingObjectPtr exception = scripting_object_new(Managed::ClassOf<ZozezEngine::ZozezException>());
    InvokeDefaultConstructorLogged(exception);
    EXPECT_EQ(static_cast<System::Exception*>(exception)->m_HResult, ZozezEngine::kEngineExceptionResult);

    // The capture spans both calls below. The count of one shows that the failing constructor is
    // logged once, its exception does not escape, and the null object adds no such line.
    LogCapture capture;
    InvokeDefaultConstructorLogged(scripting_object_new(TestClass("Fragile")));
    InvokeDefaultConstructorLogged(nullptr);
    EXPECT_EQ(capture.Count("InvalidOperationException: fragile"), 1);
}
} // namespace
