// The attribute queries the engine makes on script classes, and the value attributes.

#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/Attributes.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Collider2D.h"
#include "managed/engine/Component.h"
#include "managed/engine/Debug.h"
#include "managed/engine/EngineEnums.h"
#include "managed/engine/EngineExceptions.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Physics2D.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Rigidbody.h"
#include "managed/engine/TouchScreenKeyboard.h"
#include "managed/engine/UntypedStack.h"
#include "managed/engine/ZozezEngineAssembly.h"
#include "platform/runtime/Image.h"
#include "platform/runtime/Invoke.h"
#include "platform/runtime/ManagedException.h"
#include "tests/managed/engine/ManagedEngineTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace
{
// Checks what the managed metadata says about script and engine classes, and how a few small
// managed types behave when built directly. The suite setup starts the runtime, then registers the
// engine assembly, then prepares the test classes, because each step builds on the one before.
// Some tests turn a C++ type into its System::Type object and pass it to the attribute queries;
// others find a method by class, name and parameter count and read the attributes on it or on its
// parameters. The last tests call methods and constructors through the runtime, where a managed
// exception comes back in an out parameter instead of as a C++ throw.
class AttributeHelperEngineTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // A failed ASSERT leaves the setup at once, so the assembly is not registered with a
        // runtime that did not start.
        ASSERT_NE(Managed::Initialize("AOT Root Domain"), nullptr);
        ASSERT_NE(RegisterZozezEngineAssembly(), nullptr);
        EngineTests::PrepareEngineTestClasses();
    }
    template <class T> static System::Type* Type()
    {
        // The tests compare these objects by pointer, which relies on the runtime handing out the
        // same type object for a class each time.
        return static_cast<System::Type*>(Managed::GetTypeObject(Managed::ClassOf<T>()));
    }
    // A null array becomes an empty vector, so a missing result shows up as a failed comparison
    // and not as a crash.
    static std::vector<System::Type*> Elements(Managed::Array<System::Type*>* array)
    {
        return array != nullptr ? std::vector<System::Type*>(array->begin(), array->end())
                                : std::vector<System::Type*>();
    }
};

TEST_F(AttributeHelperEngineTest, RequiredComponents)
{
    using namespace EngineTests;
    using ZozezEngine::AttributeHelperEngine;
    // One requirement directly under MonoBehaviour: the three slots as declared.
    auto* single = AttributeHelperEngine::GetRequiredComponents(Type<NeedsBody>());
    // NeedsBody names one type, so the other two slots stay null; a caller walking this array must
    // expect null elements.
    EXPECT_EQ(Elements(single), (std::vector<System::Type*>{Type<Rigidbody>(), nullptr, nullptr}));
    // Otherwise only the named types, own attributes first, then the base's.
    auto* many = AttributeHelperEngine::GetRequiredComponents(Type<NeedsMore>());
    // In this form empty slots are dropped but duplicates are kept: Collider appears twice, and
    // Rigidbody comes last because it is inherited from NeedsBody.
    EXPECT_EQ(Elements(many),
              (std::vector<System::Type*>{Type<Collider>(), Type<Renderer>(), Type<Collider>(), Type<Rigidbody>()}));
    // Having no requirement gives null and not an empty array, and so does asking about
    // MonoBehaviour itself.
    EXPECT_EQ(AttributeHelperEngine::GetRequiredComponents(Type<Plain>()), nullptr);
    EXPECT_EQ(AttributeHelperEngine::GetRequiredComponents(Type<ZozezEngine::MonoBehaviour>()), nullptr);
}

TEST_F(AttributeHelperEngineTest, MostBasicClassDisallowingMultipleInstances)
{
    using namespace EngineTests;
    using ZozezEngine::AttributeHelperEngine;
    // The answer is the class that carries the restriction, which can be a base of the one asked
    // about. When no class in the hierarchy has it, or the type is null, the result is null.
    EXPECT_EQ(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(Type<NeedsMore>()), Type<NeedsBody>());
    EXPECT_EQ(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(Type<Plain>()), nullptr);
    EXPECT_EQ(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(nullptr), nullptr);
}

TEST_F(AttributeHelperEngineTest, EditModeIsFoundOnAnyClassOfTheHierarchy)
{
    using namespace EngineTests;
    using ZozezEngine::AttributeHelperEngine;
    EXPECT_TRUE(AttributeHelperEngine::CheckIsEditorScript(Type<NeedsMore>()));
    // The search goes from the given class towards its bases, so NeedsBody is not affected by what
    // a class derived from it carries.
    EXPECT_FALSE(AttributeHelperEngine::CheckIsEditorScript(Type<NeedsBody>()));
}

TEST_F(AttributeHelperEngineTest, DefaultValueEquality)
{
    using ZozezEngine::DefaultValueAttribute;
    // Construction takes two steps, New and then Ctor; a null text gives an attribute whose value
    // is null.
    auto make = [](const char* text)
    {
        auto* attribute = Managed::New<DefaultValueAttribute>();
        attribute->Ctor(text != nullptr ? Managed::NewString(text) : nullptr);
        return attribute;
    };
    DefaultValueAttribute* a = make("0.3F");
    // Each call of make builds a new attribute around a new string, so this equality is by content
    // and not by identity.
    EXPECT_TRUE(a->Equals(make("0.3F")));
    // Attributes that compare equal must hash alike, or a hash-based lookup would miss them.
    EXPECT_EQ(a->GetHashCode(), make("0.3F")->GetHashCode());
    EXPECT_FALSE(a->Equals(make("1.0F")));
    EXPECT_FALSE(a->Equals(make(nullptr)));
    // Two null values count as equal, while null against a text, checked just above, does not.
    EXPECT_TRUE(make(nullptr)->Equals(make(nullptr)));
    // The class counts too: a bare string is not equal to the attribute, even with the same text
    // as its value.
    EXPECT_FALSE(a->Equals(Managed::NewString("0.3F")));
    EXPECT_TRUE(Managed::StringEqualsUtf8(static_cast<System::String*>(a->get_Value()), "0.3F"));
}

TEST_F(AttributeHelperEngineTest, EngineParametersCarryTheTextOfTheirDefault)
{
    using namespace ZozezEngine;
    struct Row
    {
        Managed::Class* klass;
        const char* method;
        // Picks the overload, since the name is shared: AddForce with 2 parameters carries a
        // default, AddForce with 1 does not.
        int parameterCount;
        // Zero-based, so position 3 of the five-parameter Raycast is its fourth parameter.
        int position;
        const char* text; // null: the parameter carries no default
    };
    // The texts are source expressions and not evaluated values: "Time.deltaTime" stays a name and
    // is never turned into a number here.
    const Row rows[] = {
        {Managed::ClassOf<Physics>(), "Raycast", 5, 3, "Mathf.Infinity"},
        {Managed::ClassOf<Physics>(), "Raycast", 5, 4, "DefaultRaycastLayers"},
        {Managed::ClassOf<Physics>(), "Raycast", 5, 2, nullptr},
        {Managed::ClassOf<Physics2D>(), "Raycast", 6, 4, "-Mathf.Infinity"},
        {Managed::ClassOf<Rigidbody>(), "AddForce", 2, 1, "ForceMode.Force"},
        {Managed::ClassOf<Rigidbody>(), "AddForce", 1, 0, nullptr},
        {Managed::ClassOf<Component>(), "SendMessage", 3, 1, "null"},
        {Managed::ClassOf<Component>(), "SendMessage", 3, 2, "SendMessageOptions.RequireReceiver"},
        {Managed::ClassOf<Debug>(), "DrawLine", 5, 2, "Color.white"},
        {Managed::ClassOf<Mathf>(), "SmoothDamp", 6, 5, "Time.deltaTime"},
        {Managed::ClassOf<TouchScreenKeyboard>(), "Open", 7, 1, "TouchScreenKeyboardType.Default"},
        {Managed::ClassOf<TouchScreenKeyboard>(), "Open", 7, 6, "\"\""},
    };
    for (const Row& row : rows)
    {
        // Puts the method and position into each failure message, since the assertions below look
        // the same for every row.
        SCOPED_TRACE(std::string(row.method) + " " + std::to_string(row.position));
        const Managed::Method* method = Managed::FindMethod(row.klass, row.method, row.parameterCount, 0);
        ASSERT_NE(method, nullptr);
        // The result is null when the parameter carries no such attribute, and the cast passes
        // null through, so rows with and without a default share this lookup.
        auto* found = static_cast<DefaultValueAttribute*>(Managed::FindAttribute(
            Managed::GetParameterAttributes(method, row.position), Managed::ClassOf<DefaultValueAttribute>()));
        if (row.text == nullptr)
        {
            EXPECT_EQ(found, nullptr);
            // Rows without a default stop here, because the text comparison below needs a found
            // attribute.
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(Managed::ToUtf8(static_cast<System::String*>(found->get_Value())), row.text);
    }
    // The overloads that stand for the defaults are marked, the full forms are not.
    const std::tuple<Managed::Class*, const char*, int, bool> overloads[] = {
        {Managed::ClassOf<Rigidbody>(), "AddForce", 1, true},
        {Managed::ClassOf<Rigidbody>(), "AddForce", 2, false},
        {Managed::ClassOf<Debug>(), "DrawLine", 2, true},
        {Managed::ClassOf<TouchScreenKeyboard>(), "Open", 4, true},
        {Managed::ClassOf<TouchScreenKeyboard>(), "Open", 7, false},
    };
    for (const auto& [klass, name, count, marked] : overloads)
    {
        const Managed::Method* method = Managed::FindMethod(klass, name, count, 0);
        ASSERT_NE(method, nullptr) << name << count;
        // This reads the attributes of the method itself, where the loop above read those of a
        // single parameter.
        EXPECT_EQ(Managed::HasAttribute(method->m_Attributes, Managed::ClassOf<ExcludeFromDocsAttribute>()), marked)
            << name << count;
    }
}

TEST_F(AttributeHelperEngineTest, MethodsWhoseResultFollowsAnArgumentNameTheRule)
{
    using namespace ZozezEngine;
    const std::tuple<Managed::Class*, const char*, int, const char*> rows[] = {
        {Managed::ClassOf<GameObject>(), "AddComponent", 1, "TypeReferencedByFirstArgument"},
        {Managed::ClassOf<Resources>(), "Load", 2, "TypeReferencedBySecondArgument"},
        {Managed::ClassOf<Object>(), "FindObjectsOfType", 1, "ArrayOfTypeReferencedByFirstArgument"},
        {Managed::ClassOf<Object>(), "Instantiate", 3, "TypeOfFirstArgument"},
    };
    for (const auto& [klass, name, count, rule] : rows)
    {
        const Managed::Method* method = Managed::FindMethod(klass, name, count, 0);
        ASSERT_NE(method, nullptr) << name;
        // The rule is attached to the method and not to the argument it refers to, so the search
        // goes through the method's own attributes.
        auto* found = static_cast<EnumNameAttribute*>(
            Managed::FindAttribute(method->m_Attributes, Managed::ClassOf<EnumNameAttribute>()));
        ASSERT_NE(found, nullptr) << name;
        // The attribute holds the rule as a name, so the comparison is on text; the next test
        // shows the constructor turning a boxed enum value into that name.
        EXPECT_EQ(Managed::ToUtf8(found->get_Name()), rule);
    }
}

TEST_F(AttributeHelperEngineTest, EnumNamesAndTheUntypedStack)
{
    auto* name = Managed::New<ZozezEngine::EnumNameAttribute>();
    // The box keeps the enum's type along with its number, and the name is taken from that type.
    name->Ctor(Managed::BoxValue(ZozezEngine::KeyCode::Escape));
    EXPECT_TRUE(Managed::StringEqualsUtf8(name->get_Name(), "Escape"));

    ZozezEngine::UntypedStack* stack = ZozezEngine::UntypedStack::New();
    EXPECT_EQ(16, stack->get_Capacity());
    EXPECT_EQ(0, stack->get_Count());
    std::vector<System::Object*> pushed;
    for (int i = 0; i < 20; ++i) // past the first capacity
    {
        pushed.push_back(Managed::NewString(std::to_string(i).c_str()));
        // The push with i = 16 is the seventeenth and the first that does not fit a capacity of
        // 16, so the stack has to grow with its content intact.
        stack->Push(pushed.back());
    }
    // Peek leaves the element where it is: the first Pop below must return pushed[19] once more.
    EXPECT_EQ(pushed[19], stack->Peek());
    // Popping gives back the very objects that were pushed, last one first, which also covers
    // those stored before the growth.
    for (int i = 19; i >= 0; --i)
        EXPECT_EQ(pushed[size_t(i)], stack->Pop()) << i;
    bool raised = false;
    try
    {
        // All 20 elements are gone by now, so this Pop has to raise.
        stack->Pop();
    }
    catch (const Managed::ManagedException& empty)
    {
        // Pop is called directly and not through Invoke, so the managed exception arrives as a C++
        // one that wraps the managed object.
        raised =
            Managed::GetClassFullName(Managed::GetObjectClass(empty.Object())) == "System.InvalidOperationException";
    }
    EXPECT_TRUE(raised) << "popping an empty stack";
}

TEST_F(AttributeHelperEngineTest, DownloadedCodeIsNeverLoaded)
{
    // Called by name, as a script would: the player runs only the code it was built with.
    Managed::Class* security = Managed::FindClassInAnyImage("ZozezEngine", "Security");
    ASSERT_NE(nullptr, security);
    const Managed::Method* load = Managed::FindMethod(security, "LoadAssemblyFromBytes", 2, 0);
    ASSERT_NE(nullptr, load);
    Managed::Array<uint8_t>* bytes = Managed::Array<uint8_t>::New(4);
    void* args[] = {bytes, Managed::NewString("signed")};
    System::Object* failure = nullptr;
    // The refusal is a null result and not an exception, which is why failure is expected to stay
    // null as well.
    EXPECT_EQ(nullptr, Managed::Invoke(load, nullptr, args, &failure));
    EXPECT_EQ(nullptr, failure);
}
TEST_F(AttributeHelperEngineTest, EngineExceptionsSetTheirResultCodeUnlessRebuiltFromStoredData)
{
    using System::Runtime::Serialization::SerializationInfo;
    using System::Runtime::Serialization::StreamingContext;
    auto* plain = Managed::New<ZozezEngine::MissingObjectException>();
    plain->Ctor();
    EXPECT_EQ(plain->m_HResult, ZozezEngine::kEngineExceptionResult);
    EXPECT_EQ(Managed::ToUtf8(plain->m_Message), ZozezEngine::kEngineExceptionDefaultMessage);
    auto* chained = Managed::New<ZozezEngine::ZozezException>();
    // The new exception keeps plain as its inner one and still gets a result code of its own.
    chained->CtorInner(Managed::NewString("outer"), plain);
    EXPECT_EQ(chained->m_HResult, ZozezEngine::kEngineExceptionResult);
    EXPECT_EQ(chained->m_InnerException, plain);

    SerializationInfo* info = SerializationInfo::New();
    // The constructor finds the values by these names, so they must match exactly. The result code
    // 5 differs from the engine's, so a constructor that set its own code over the stored one
    // would be noticed.
    info->AddValue(Managed::NewString("Message"), Managed::NewString("stored"));
    info->AddValue(Managed::NewString("HResult"), Managed::BoxValue<int32_t>(5));
    info->AddValue(Managed::NewString("InnerException"), plain);
    for (Managed::Class* klass :
         {Managed::ClassOf<ZozezEngine::ZozezException>(), Managed::ClassOf<ZozezEngine::MissingObjectException>()})
    {
        // Found as the runtime finds a serialization constructor: by its parameter types.
        const Managed::Method* ctor = nullptr;
        // Name and parameter count do not decide this alone, since a message with an inner
        // exception also makes two parameters; the parameter types do.
        for (const Managed::Method* method : Managed::GetMethods(klass))
            if (method->m_Name == ".ctor" && method->ParameterCount() == 2 &&
                method->m_Parameters[0]->m_Class == Managed::ClassOf<SerializationInfo>() &&
                method->m_Parameters[1]->m_Class == Managed::ClassOf<StreamingContext>())
                ctor = method;
        ASSERT_NE(nullptr, ctor) << klass->m_Name;
        // Only creates the object; its constructor is run by the Invoke call below.
        auto* rebuilt = static_cast<System::Exception*>(Managed::NewObject(klass));
        StreamingContext context{};
        // A reference goes into the argument array as the object pointer itself, a value type as
        // the address of the value, hence &context.
        void* args[] = {info, &context};
        System::Object* failure = nullptr;
        Managed::Invoke(ctor, rebuilt, args, &failure);
        EXPECT_EQ(nullptr, failure);
        EXPECT_EQ(Managed::ToUtf8(rebuilt->m_Message), "stored");
        EXPECT_EQ(rebuilt->m_HResult, 5) << "the stored result code, not the engine's";
        EXPECT_EQ(rebuilt->m_InnerException, plain);

        void* noInfo[] = {nullptr, &context};
        // After the successful call above failure is still null, so a value in it now comes from
        // this call with the null info.
        Managed::Invoke(ctor, Managed::NewObject(klass), noInfo, &failure);
        ASSERT_NE(nullptr, failure);
        EXPECT_EQ(Managed::GetClassFullName(Managed::GetObjectClass(failure)), "System.ArgumentNullException");
    }
}
} // namespace
