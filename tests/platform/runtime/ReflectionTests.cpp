// Reflection over the runtime's metadata as the game's bindings use it: types by name
// (assembly-qualified names pick the assembly), public methods with named parameters,
// the first public constructor, invocation with boxed arguments, and enumerations by name.

#include "platform/runtime/NumberText.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Stopwatch.h"
#include "tests/platform/runtime/ClassLibraryTestSupport.h"
#include "tests/platform/runtime/RuntimeTestClasses.h"

#include <string>

using System::Reflection::ConstructorInfo;
using System::Reflection::MethodInfo;

namespace ReflectionTest
{
ZZ_MANAGED_NAMESPACE("ReflectionTest");

// The values leave a gap on purpose for the tests: 3 is a valid int32_t but has no name.
enum class Tone : int32_t
{
    Low = 1,
    High = 4,
};
ZZ_ENUM(Tone);

// An attribute that keeps a text, as parameter defaults do.
class NoteAttribute : public System::Attribute
{
    ZZ_CLASS(NoteAttribute, System::Attribute);

public:
    ZZ_FIELD(System::String*, m_Text);
};

// Passed by address when the label parameter is registered, and run on the attribute instance that
// a query makes, which is how the text gets there without a constructor argument.
inline void NoteQuiet(NoteAttribute* note)
{
    note->m_Text = Managed::NewString("quiet");
}

// The class most tests here reflect over. What reflection sees comes from the registrations beside
// the methods, not from C++ access: Init appears as a constructor and Hidden as private, although
// both are public in C++.
class Panel : public System::Object
{
    ZZ_CLASS(Panel, System::Object);

public:
    ZZ_FIELD(int32_t, m_Level);
    ZZ_FIELD(System::String*, m_Label);
    ZZ_FIELD(Tone, m_Tone);

    void Init(int32_t level, System::String* label)
    {
        m_Level = level;
        m_Label = label;
    }
    // Registered under the name ".ctor", which makes it the constructor that GetConstructors
    // returns. The names below must stay in the order of the parameters.
    ZZ_METHOD_NAMED(".ctor", Init);
    ZZ_PARAMETER_NAMES("level", "label");
    // Folds three arguments into m_Level so that one number shows whether each arrived: level 5,
    // loud true and gain 0 give 5 + 100 + 0 = 105.
    void Configure(int32_t level, System::String* label, bool loud, Tone tone, float gain)
    {
        m_Level = level + (loud ? 100 : 0) + static_cast<int32_t>(gain);
        m_Label = label;
        m_Tone = tone;
    }
    ZZ_METHOD(Configure);
    ZZ_PARAMETER_NAMES("level", "label", "loud", "tone", "gain");
    // The index counts parameters from 0, so 1 is label and, on the next line, 4 is gain.
    // Reordering the parameters means changing these numbers too.
    ZZ_PARAMETER_ATTRIBUTE_INIT(1, NoteAttribute, &NoteQuiet);
    ZZ_PARAMETER_ATTRIBUTE(4, RuntimeTest::MarkerAttribute);
    void Fail() { Managed::RaiseStandard(Managed::StandardException::InvalidOperation, "refused"); }
    ZZ_METHOD(Fail);
    int32_t Hidden() { return 1; }
    // Adds the method with the private attribute spelled out, so GetMethod must skip it while
    // InvokeMember with NonPublic can still reach it.
    ZZ_DETAIL_SLOT(__COUNTER__, zzBuilder.AddMethodFrom<&ZzSelf::Hidden>("Hidden", ::Managed::kMethodAttrPrivate));
};

// A base with a public, a private and a static method, and a class that adds nothing.
class Shelf : public System::Object
{
    ZZ_CLASS(Shelf, System::Object);

public:
    int32_t Open() { return 2; }
    ZZ_METHOD(Open);
    int32_t Tidy() { return 3; }
    ZZ_DETAIL_SLOT(__COUNTER__, zzBuilder.AddMethodFrom<&ZzSelf::Tidy>("Tidy", ::Managed::kMethodAttrPrivate));
    // Static, so a lookup that starts at the derived class finds it only with FlattenHierarchy.
    static int32_t Count() { return 4; }
    ZZ_METHOD(Count);
};

class Cupboard : public Shelf
{
    ZZ_CLASS(Cupboard, Shelf);
};
} // namespace ReflectionTest

namespace RuntimeTest
{
namespace
{
using namespace ReflectionTest;

class ReflectionFixture : public RuntimeFixture
{
protected:
    // Hides the base's static function of the same name, and gtest calls only this one. The base
    // must therefore be called explicitly, and first, because images and classes need a started
    // runtime.
    static void SetUpTestSuite()
    {
        RuntimeFixture::SetUpTestSuite();
        // Suite setup can run again in one process, for example when tests are repeated, but the
        // image and its classes may be registered only once.
        static bool registered = false;
        if (!registered)
        {
            Managed::Image* image = Managed::CreateImage("ReflectionGame.dll");
            // The name and value pairs are written out by hand and must match the enumerators of
            // Tone; parsing and printing by name rely on them.
            Managed::RegisterEnum<Tone>(image, {{"Low", 1}, {"High", 4}});
            Managed::RegisterClass<NoteAttribute>(image);
            Managed::RegisterClass<Panel>(image);
            Managed::RegisterClass<Shelf>(image);
            Managed::RegisterClass<Cupboard>(image);
            registered = true;
        }
    }
};

// Gives null for a name that cannot be found, so callers check the result where a missing type is
// possible.
System::Type* TypeNamed(const char* name)
{
    return System::Type::GetType(S(name));
}

TEST_F(ReflectionFixture, TypesAreFoundByFullOrAssemblyQualifiedName)
{
    System::Type* panel = TypeNamed("ReflectionTest.Panel");
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(Managed::ClassOf<Panel>(), Managed::GetClassFromTypeObject(panel));
    // The assembly part is the image name without its ".dll". The qualified name must lead to the
    // same type object as the plain one, not to an equal copy.
    EXPECT_EQ(panel, TypeNamed("ReflectionTest.Panel, ReflectionGame, Version=0.0.0.0, Culture=neutral, "
                               "PublicKeyToken=null"));
    // The class exists, but in another assembly: a named assembly confines the search and there is
    // no fallback to the rest.
    EXPECT_EQ(nullptr, TypeNamed("ReflectionTest.Panel, mscorlib"));
    EXPECT_EQ(nullptr, TypeNamed("ReflectionTest.Panel, NoSuchAssembly"));
    EXPECT_EQ(nullptr, TypeNamed("ReflectionTest.Missing"));
    EXPECT_EQ(Managed::ClassOf<int32_t>(), Managed::GetClassFromTypeObject(TypeNamed("System.Int32")));
    EXPECT_TRUE(TypeNamed("ReflectionTest.Tone")->get_IsEnum());
    EXPECT_FALSE(panel->get_IsEnum());
}

TEST_F(ReflectionFixture, PublicMethodsCarryTheirParameterNamesAndTypes)
{
    System::Type* panel = TypeNamed("ReflectionTest.Panel");
    MethodInfo* configure = panel->GetMethod(S("Configure"));
    ASSERT_NE(nullptr, configure);
    // Collecting between fetching the method and reading it shows that the reflection object and
    // its metadata stay usable afterwards.
    Managed::Collect();
    System::Reflection::ParameterArray* parameters = configure->GetParameters();
    ASSERT_EQ(5, parameters->Length());
    const char* names[] = {"level", "label", "loud", "tone", "gain"};
    const char* types[] = {"System.Int32", "System.String", "System.Boolean", "ReflectionTest.Tone", "System.Single"};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(names[i], Managed::ToUtf8(parameters->Data()[i]->get_Name()));
        EXPECT_EQ(types[i], Managed::ToUtf8(parameters->Data()[i]->get_ParameterType()->get_FullName()));
        EXPECT_EQ(i, parameters->Data()[i]->get_Position());
    }
    EXPECT_EQ(nullptr, panel->GetMethod(S("Hidden"))) << "private methods are not public";
    EXPECT_EQ(nullptr, panel->GetMethod(S("Missing")));
    // The constructor is registered like a method, yet lookup by method name must not return it.
    EXPECT_EQ(nullptr, panel->GetMethod(S(".ctor")));
    // Shows that the loop really saw methods; with an empty list the check for Hidden would pass
    // without testing anything.
    bool sawFail = false;
    for (MethodInfo* method : *panel->GetMethods())
    {
        EXPECT_NE("Hidden", Managed::ToUtf8(method->get_Name()));
        sawFail |= Managed::ToUtf8(method->get_Name()) == "Fail";
    }
    EXPECT_TRUE(sawFail);
    // Without registered names the parameters are numbered.
    MethodInfo* add = TypeNamed("RuntimeTest.Mover")->GetMethod(S("Add"));
    ASSERT_NE(nullptr, add);
    // The number in a made-up name is the position counted from 0, so the second parameter of Add
    // is "arg1".
    EXPECT_EQ("arg1", Managed::ToUtf8(add->GetParameters()->Data()[1]->get_Name()));
}

TEST_F(ReflectionFixture, ParametersCarryTheirOwnAttributesWithTheirValues)
{
    System::Type* panel = TypeNamed("ReflectionTest.Panel");
    System::Reflection::ParameterArray* parameters = panel->GetMethod(S("Configure"))->GetParameters();
    ASSERT_EQ(5, parameters->Length());
    System::Type* note = TypeNamed("ReflectionTest.NoteAttribute");
    System::Type* marker = TypeNamed("RuntimeTest.MarkerAttribute");
    System::Type* any = TypeNamed("System.Attribute");
    ASSERT_NE(nullptr, note);
    ASSERT_NE(nullptr, marker);

    System::ObjectArray* onLabel = parameters->Data()[1]->GetCustomAttributes(true);
    // The array and the attribute in it, including the text it refers to, must survive a
    // collection while the test still holds the array.
    Managed::Collect();
    ASSERT_EQ(1, onLabel->Length());
    auto* made = Managed::As<NoteAttribute>(onLabel->Data()[0]);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ("quiet", Managed::ToUtf8(made->m_Text));
    EXPECT_NE(made, parameters->Data()[1]->GetCustomAttributes(true)->Data()[0]) << "each query makes its own";

    // Filtered by class (a base class matches); the other parameters carry nothing of it.
    EXPECT_EQ(1, parameters->Data()[1]->GetCustomAttributes(any, false)->Length());
    EXPECT_EQ(0, parameters->Data()[1]->GetCustomAttributes(marker, false)->Length());
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(i == 1, parameters->Data()[i]->IsDefined(note, false));
        EXPECT_EQ(i == 4, parameters->Data()[i]->IsDefined(marker, false));
        // Without a filter, label and gain each carry one attribute and the other three parameters
        // none.
        EXPECT_EQ(i == 1 || i == 4 ? 1 : 0, parameters->Data()[i]->GetCustomAttributes(false)->Length());
    }
    // They stay on their parameters: the method itself carries none.
    const Managed::Method* method = Managed::FindMethod(Managed::ClassOf<Panel>(), "Configure", 5, 0);
    ASSERT_NE(nullptr, method);
    EXPECT_TRUE(method->m_Attributes.empty());
    // Five parameters have the indexes 0 to 4, so 5 is just past the end and -1 just before the
    // start. Both must give an empty list instead of reading outside the table.
    EXPECT_TRUE(Managed::GetParameterAttributes(method, 5).empty());
    EXPECT_TRUE(Managed::GetParameterAttributes(method, -1).empty());

    System::Object* refused = CatchManaged([&]() { parameters->Data()[1]->IsDefined(nullptr, false); });
    EXPECT_EQ(0u, DescribeException(refused).find("System.ArgumentNullException")) << DescribeException(refused);
    // ArgumentNullException is a kind of ArgumentException, so the cast succeeds and gives access
    // to the name of the offending parameter.
    auto* argument = Managed::As<System::ArgumentException>(refused);
    ASSERT_NE(nullptr, argument);
    EXPECT_EQ("attributeType", Managed::ToUtf8(argument->get_ParamName()));
}

TEST_F(ReflectionFixture, InvokeMemberFollowsTheBindingFlags)
{
    using System::Reflection::BindingFlags;
    // Combines the flags by way of int32_t and casts back, so that call sites can list them by
    // name.
    const auto flags = [](std::initializer_list<BindingFlags> list)
    {
        int32_t value = 0;
        for (BindingFlags flag : list)
            value |= static_cast<int32_t>(flag);
        return static_cast<BindingFlags>(value);
    };
    System::Type* panel = TypeNamed("ReflectionTest.Panel");
    auto* made = Managed::New<Panel>();
    // The first null is the binder; the target is the Panel made above and the nulls after it
    // leave out arguments, modifiers, culture and names. It therefore suits only methods without
    // parameters.
    const auto call = [&](const char* name, BindingFlags how)
    { return panel->InvokeMember(S(name), how, nullptr, made, nullptr, nullptr, nullptr, nullptr); };
    // Meant only for calls that must raise, because it reads the class of the caught object
    // directly.
    const auto errorOf = [&](const char* name, BindingFlags how)
    { return Managed::GetClassFullName(CatchManaged([&]() { call(name, how); })->m_Class); };
    const BindingFlags publicOnly = flags({BindingFlags::InvokeMethod, BindingFlags::Public, BindingFlags::Instance});
    const BindingFlags any =
        flags({BindingFlags::InvokeMethod, BindingFlags::Public, BindingFlags::NonPublic, BindingFlags::Instance});

    // InvokeMethod 256, NonPublic 32, Public 16 and Instance 4 add up to 308. The fixed number
    // ties the enumerators to the values callers may pass as plain integers.
    EXPECT_EQ(308, static_cast<int32_t>(any));
    EXPECT_EQ(1, Managed::UnboxValue<int32_t>(call("Hidden", any)));
    EXPECT_EQ("System.MissingMethodException", errorOf("Hidden", publicOnly)) << "private needs NonPublic";
    // Names match case-sensitively even with every access flag set; IgnoreCase in the next check
    // is what lets "hidden" find Hidden.
    EXPECT_EQ("System.MissingMethodException", errorOf("hidden", any));
    EXPECT_EQ(1,
              Managed::UnboxValue<int32_t>(call("hidden", flags({BindingFlags::InvokeMethod, BindingFlags::NonPublic,
                                                                 BindingFlags::Instance, BindingFlags::IgnoreCase}))));
    EXPECT_EQ("System.MissingMethodException",
              errorOf("Hidden", flags({BindingFlags::InvokeMethod, BindingFlags::NonPublic, BindingFlags::Static})))
        << "instance methods need Instance";
    // Here the flags ask for a field read instead of a call, which is refused as unsupported
    // rather than reported as a missing method.
    EXPECT_EQ("System.NotSupportedException",
              errorOf("Hidden", flags({BindingFlags::GetField, BindingFlags::NonPublic, BindingFlags::Instance})));
    // What the method raises arrives as it is.
    EXPECT_EQ("System.InvalidOperationException", errorOf("Fail", publicOnly));
    System::Object* missing = CatchManaged([&]() { call("Nope", any); });
    EXPECT_EQ("System.MissingMethodException: Method 'ReflectionTest.Panel.Nope' not found.",
              DescribeException(missing));
}

TEST_F(ReflectionFixture, InvokeMemberReachesIntoTheBasesAsTheFlagsSay)
{
    using System::Reflection::BindingFlags;
    constexpr int32_t kInstance = 308; // InvokeMethod, Public, NonPublic, Instance
    constexpr int32_t kStatic = 312;   // InvokeMethod, Public, NonPublic, Static
    constexpr int32_t kFlatten = static_cast<int32_t>(BindingFlags::FlattenHierarchy);
    constexpr int32_t kDeclared = static_cast<int32_t>(BindingFlags::DeclaredOnly);
    // One lookup and its outcome. Zero can stand for the exception because no method in the table
    // returns it: they give 2, 3 and 4.
    struct Case
    {
        const char* type;
        const char* method;
        int32_t flags;
        int32_t result; // 0: MissingMethodException
    };
    // The rows vary one condition at a time. Open is public and found from Cupboard through its
    // base until DeclaredOnly limits the search to Cupboard itself; Count, being static, is found
    // from there only once FlattenHierarchy is added.
    const Case cases[] = {
        {"ReflectionTest.Shelf", "Tidy", kInstance, 3},
        {"ReflectionTest.Cupboard", "Open", kInstance, 2},
        {"ReflectionTest.Cupboard", "Open", kInstance | kDeclared, 0},
        {"ReflectionTest.Cupboard", "Tidy", kInstance, 0}, // a base's private method is not the class's
        {"ReflectionTest.Shelf", "Count", kStatic, 4},
        {"ReflectionTest.Cupboard", "Count", kStatic, 0},
        {"ReflectionTest.Cupboard", "Count", kStatic | kFlatten, 4},
    };
    auto* cupboard = Managed::New<Cupboard>();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " " + c.method + " " + std::to_string(c.flags));
        System::Type* type = TypeNamed(c.type);
        ASSERT_NE(nullptr, type);
        // Instance is bit 4, set in 308 but not in 312, so the static rows pass no target. The
        // Shelf row with an instance gets a Cupboard, which is also a Shelf.
        System::Object* target = (c.flags & static_cast<int32_t>(BindingFlags::Instance)) != 0 ? cupboard : nullptr;
        System::Object* result = nullptr;
        // The result is handed out through the capture, because CatchManaged returns only the
        // exception. It stays null when the call raises.
        System::Object* raised = CatchManaged(
            [&]()
            {
                result = type->InvokeMember(S(c.method), static_cast<BindingFlags>(c.flags), nullptr, target, nullptr,
                                            nullptr, nullptr, nullptr);
            });
        if (c.result == 0)
        {
            ASSERT_NE(nullptr, raised);
            EXPECT_EQ("System.MissingMethodException", Managed::GetClassFullName(raised->m_Class));
            continue;
        }
        EXPECT_EQ(nullptr, raised);
        ASSERT_NE(nullptr, result);
        EXPECT_EQ(c.result, Managed::UnboxValue<int32_t>(result));
    }
}

TEST_F(ReflectionFixture, InvocationConvertsBoxedArgumentsAndWrapsWhatTheMethodRaises)
{
    System::Type* panel = TypeNamed("ReflectionTest.Panel");
    Managed::Array<ConstructorInfo*>* constructors = panel->GetConstructors();
    ASSERT_EQ(1, constructors->Length());
    // The boxed arguments go in parameter order: level, then label. The array is used again below
    // as a list of the wrong length for Configure.
    System::ObjectArray* ctorArgs = System::ObjectArray::New(2);
    ctorArgs->Data()[0] = Managed::BoxValue<int32_t>(3);
    ctorArgs->Data()[1] = S("made");
    Panel* made = Managed::Cast<Panel>(constructors->Data()[0]->Invoke(ctorArgs));
    // After this collection the label is reached only through the new object's field, so reading
    // it back also checks that the field is traced.
    Managed::Collect();
    EXPECT_EQ(3, made->m_Level);
    EXPECT_EQ("made", Managed::ToUtf8(made->m_Label));

    System::ObjectArray* args = System::ObjectArray::New(5);
    args->Data()[0] = Managed::BoxValue<int32_t>(5);
    args->Data()[1] = S("five");
    args->Data()[2] = Managed::BoxValue<bool>(true);
    // Parse returns a boxed Tone, which is the form an enum parameter takes in the argument array.
    args->Data()[3] = System::Enum::Parse(TypeNamed("ReflectionTest.Tone"), S("High"));
    args->Data()[4] = nullptr; // a missing value argument is the default
    panel->GetMethod(S("Configure"))->Invoke(made, args);
    // 5 for the level, 100 for loud, and 0 for the gain left null.
    EXPECT_EQ(105, made->m_Level);
    EXPECT_EQ(Tone::High, made->m_Tone);

    const auto errorOf = [&](auto&& call) { return DescribeException(CatchManaged(call)); };
    // Two arguments for five parameters: the count is checked before the method runs.
    EXPECT_EQ("System.ArgumentException: Parameter count mismatch.",
              errorOf([&]() { panel->GetMethod(S("Configure"))->Invoke(made, ctorArgs); }));
    // Text in place of the int32_t. The error comes from converting the arguments, so it arrives
    // as an ArgumentException itself and not wrapped as an error of the method.
    args->Data()[0] = S("not a number");
    EXPECT_EQ(0u, errorOf([&]() { panel->GetMethod(S("Configure"))->Invoke(made, args); }).find("System.ArgumentException"));
    // Unlike InvokeMember above, Invoke wraps what the method raises; the original is kept as the
    // inner exception.
    System::Object* raised = CatchManaged([&]() { panel->GetMethod(S("Fail"))->Invoke(made, nullptr); });
    EXPECT_EQ(0u, DescribeException(raised).find("System.Reflection.TargetInvocationException"));
    EXPECT_EQ("System.InvalidOperationException: refused", DescribeException(Managed::GetInnerException(raised)));
}

TEST_F(ReflectionFixture, EnumerationsParseByExactNameOnly)
{
    System::Type* tone = TypeNamed("ReflectionTest.Tone");
    EXPECT_EQ(Tone::Low, Managed::UnboxValue<Tone>(System::Enum::Parse(tone, S("Low"))));
    // Text holding a number is taken as the value, so "4" gives High just as its name does.
    EXPECT_EQ(Tone::High, Managed::UnboxValue<Tone>(System::Enum::Parse(tone, S("4"))));
    // Wrong case, an unknown name and empty text must each raise an ArgumentException instead of
    // giving a default value.
    for (const char* bad : {"low", "Medium", ""})
    {
        System::Object* error = CatchManaged([&]() { System::Enum::Parse(tone, S(bad)); });
        EXPECT_TRUE(Managed::IsInstance<System::ArgumentException>(error)) << bad << ": " << DescribeException(error);
    }
    EXPECT_EQ("High", Managed::ToUtf8(System::Enum::ToString(Managed::BoxValue(Tone::High))));
    // 3 belongs to no enumerator: ToString falls back to the number, while GetName below answers
    // null.
    EXPECT_EQ("3", Managed::ToUtf8(System::Enum::ToString(Managed::BoxValue(static_cast<Tone>(3)))));
    EXPECT_EQ(nullptr, System::Enum::GetName(tone, Managed::BoxValue(static_cast<Tone>(3))));
    System::Object* notEnum = CatchManaged([&]() { System::Enum::Parse(TypeNamed("ReflectionTest.Panel"), S("Low")); });
    EXPECT_TRUE(Managed::IsInstance<System::ArgumentException>(notEnum)) << DescribeException(notEnum);
}

TEST_F(ReflectionFixture, DateTicksTextRoundTripsAndTheStopwatchOnlyMovesForward)
{
    System::DateTime now = System::DateTime::get_UtcNow();
    System::DateTime back;
    ASSERT_TRUE(System::DateTime::TryParse(now.ToString(), back)) << Managed::ToUtf8(now.ToString());
    // Ticks are 100 nanoseconds and the text carries seven decimals, so nothing may be lost on the
    // way through text.
    EXPECT_EQ(now.get_Ticks(), back.get_Ticks());
    // The last seven digits of the ticks, 1234567, are the fraction of the second. The date is a
    // leap day in its last second, where an error in the calendar arithmetic would show.
    EXPECT_EQ("2012-02-29T23:59:59.1234567Z",
              Managed::ToUtf8(System::DateTime::FromTicks(634661567991234567LL).ToString()));
    // 2012 + 13 is 2025, not a leap year, so 29 February becomes the 28th and the time of day is
    // kept.
    EXPECT_EQ("2025-02-28T23:59:59.1234567Z",
              Managed::ToUtf8(System::DateTime::FromTicks(634661567991234567LL).AddYears(13).ToString()));
    // Empty text, a day that does not exist, a space in place of the T with no fraction or zone,
    // and text that is no date at all.
    for (const char* bad : {"", "2012-02-30T00:00:00.0000000Z", "2012-02-29 23:59:59", "x"})
        EXPECT_FALSE(System::DateTime::TryParse(S(bad), back)) << bad;
    // This odd value lies far above 2^53, so a conversion through double would change its last
    // digits.
    EXPECT_EQ(634661567991234567LL, System::Int64::Parse(System::Int64::ToString(634661567991234567LL)));

    System::Diagnostics::Stopwatch* watch = System::Diagnostics::Stopwatch::StartNew();
    int64_t last = 0;
    for (int i = 0; i < 1000; ++i)
    {
        const int64_t ticks = watch->get_ElapsedTicks();
        // Equal readings are allowed, since two reads can fall within one step of the clock; only
        // going back is an error.
        EXPECT_GE(ticks, last);
        last = ticks;
    }
    watch->Stop();
    const int64_t stopped = watch->get_ElapsedTicks();
    // Once stopped, the watch must report the same value however much later it is read.
    EXPECT_EQ(stopped, watch->get_ElapsedTicks());
    EXPECT_FALSE(watch->get_IsRunning());
}
} // namespace
} // namespace RuntimeTest
