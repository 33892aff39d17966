// Method and type bindings over real components: parameter lists built and merged, stored
// values converted to arguments (enumerations by name, unsupported kinds as null), the
// validity checks and calls, typed argument reads with their errors, and objects made for
// a type's registered factory. Full collections run between steps.

#include "game/savedata/MethodBinding.h"
#include "game/savedata/TypeBinding.h"
#include "platform/runtime/Objects.h"
#include "platform/runtime/Strings.h"
#include "tests/game/savedata/SaveDataEngineSupport.h"

namespace SaveDataTest
{
namespace
{
using ZozezEngine::GameObject;
// Renders a boxed argument array as one line, so a test can compare kinds and values together: 3
// and "three" give 3 'three'. The quotes keep an empty string apart from null.
std::string ShowArguments(System::ObjectArray* arguments)
{
    std::string out;
    for (int32_t i = 0; i < arguments->Length(); ++i)
    {
        // The order of the tests matters: null has no class to ask for, and the last branch
        // unboxes whatever is left as an int32. A new kind of argument needs its own branch before
        // that one.
        System::Object* value = (*arguments)[i];
        out += i > 0 ? " " : "";
        if (value == nullptr)
            out += "null";
        else if (Managed::IsInstance<System::String>(value))
            out += "'" + Managed::ToUtf8(static_cast<System::String*>(value)) + "'";
        else if (Managed::GetObjectClass(value) == Managed::ClassOf<Tint>())
            out += "Tint." + Managed::ToUtf8(System::Enum::ToString(value));
        else if (Managed::GetObjectClass(value) == Managed::ClassOf<bool>())
            out += Managed::UnboxValue<bool>(value) ? "true" : "false";
        else
            out += std::to_string(Managed::UnboxValue<int32_t>(value));
    }
    return out;
}

class BindingTest : public SaveDataEngineTest
{
protected:
    // Each call makes a new object with one Bound component. Tests pass the component to Set, and
    // the binding then reports its game object as the target and the component by name.
    Bound* MakeBound()
    {
        GameObject* gameObject = Make("Bound");
        return gameObject->AddComponent<Bound>();
    }
};

TEST_F(BindingTest, StoredValuesBecomeTheArgumentsOfTheCall)
{
    Bound* bound = MakeBound();
    MethodBinding* binding = MethodBinding::New();
    EXPECT_TRUE(binding->Set(bound, Str("Take"), Objects({Managed::BoxValue(int32_t{3}), Str("three")})));
    // From here the stored values have to survive through the binding alone, since the test keeps
    // no other reference to the boxed number or the string.
    Managed::Collect();
    EXPECT_EQ("Bound", Managed::ToUtf8(binding->get_ComponentName()));
    EXPECT_TRUE(ZozezEngine::Object::op_Equality(bound->get_gameObject(), binding->get_Target()));
    MethodBinding::ParameterList* parameters = binding->get_Parameters();
    ASSERT_EQ(2, parameters->get_Count());
    EXPECT_EQ("System.Int32 count", Managed::ToUtf8(parameters->get_Item(0)->typeName) + " " +
                                        Managed::ToUtf8(parameters->get_Item(0)->name));
    EXPECT_EQ("System.String label", Managed::ToUtf8(parameters->get_Item(1)->typeName) + " " +
                                         Managed::ToUtf8(parameters->get_Item(1)->name));
    EXPECT_EQ("3 'three'", ShowArguments(binding->BuildArguments()));
    EXPECT_EQ(3, binding->GetArgument<int32_t>(0));
    EXPECT_EQ("three", Managed::ToUtf8(binding->GetArgument<System::String*>(1)));

    // Invoking twice shows that a call doesn't use up the stored arguments.
    binding->Invoke();
    binding->Invoke();
    EXPECT_EQ((std::vector<std::string>{"Take 3 three", "Take 3 three"}), Events());

    MethodBinding* sum = MethodBinding::New();
    ASSERT_TRUE(sum->Set(bound, Str("Sum"), Objects({Managed::BoxValue(int32_t{2}), Managed::BoxValue(int32_t{5})})));
    // Invoke hands back the method's result boxed, here 2 + 5 = 7.
    EXPECT_EQ(7, Managed::UnboxValue<int32_t>(sum->Invoke()));
}

TEST_F(BindingTest, EnumerationsGoByNameAndOtherKindsGetNoArgument)
{
    Bound* bound = MakeBound();
    MethodBinding* paint = MethodBinding::New();
    // Before a name is stored the binding is not valid yet, and setting it does not fail.
    EXPECT_FALSE(paint->Set(bound, Str("Paint")));
    // RaisedBy returns the error as text beginning with the exception's type, so a find result of
    // 0 checks the type and leaves the message open.
    EXPECT_EQ(0u, RaisedBy([&] { paint->Invoke(); }).find("System.NullReferenceException"));
    ASSERT_TRUE(paint->Set(bound, Str("Paint"), Objects({Managed::BoxValue(Tint::Green), Managed::BoxValue(true)})));
    // The enumeration is stored as its name in the string slot, and BuildArguments turns that name
    // back into a boxed Tint.
    EXPECT_EQ("Green", Managed::ToUtf8(paint->get_Parameters()->get_Item(0)->stringValue));
    EXPECT_EQ("Tint.Green true", ShowArguments(paint->BuildArguments()));
    EXPECT_EQ(Tint::Green, paint->GetArgument<Tint>(0));
    paint->Invoke();
    EXPECT_EQ("Paint 1 twice", Events().back());

    // The three differ from the real name by case, by being a number and by a leading space. The
    // usual System.Enum.Parse would accept the last two, so the binding's own lookup is stricter.
    for (const char* stored : {"green", "1", " Green"})
    {
        paint->get_Parameters()->get_Item(0)->stringValue = Str(stored);
        EXPECT_EQ(0u, RaisedBy([&] { paint->BuildArguments(); }).find("System.ArgumentException"))
            << "names match exactly: '" << stored << "'";
    }
    // The last bad name is still stored. IsValid answers false for it, where BuildArguments
    // raises.
    EXPECT_FALSE(paint->IsValid());

    MethodBinding* scale = MethodBinding::New();
    // A float is not a supported kind. Set still succeeds, but the value is dropped: the built
    // argument is null and a typed read raises.
    EXPECT_TRUE(scale->Set(bound, Str("Scale"), Managed::BoxValue(2.0F)));
    EXPECT_EQ("null", ShowArguments(scale->BuildArguments()));
    // The 18 characters cut off are "System.Exception: ", which leaves the bare message to compare
    // with the constant.
    EXPECT_EQ(MethodBinding::kUnsupportedArgumentType, RaisedBy([&] { scale->GetArgument<float>(0); }).substr(18));
}

TEST_F(BindingTest, MismatchedValuesAreIgnoredAndWrongReadsRaiseTheComposedMessage)
{
    Bound* bound = MakeBound();
    MethodBinding* binding = MethodBinding::New();
    // The values are in the wrong order, a bool for the int32 and an int32 for the string. Neither
    // fits, so both entries keep their defaults, 0 and an empty string, and Set still returns
    // true.
    EXPECT_TRUE(binding->Set(bound, Str("Take"), Objects({Managed::BoxValue(true), Managed::BoxValue(int32_t{4})})));
    EXPECT_EQ("0 ''", ShowArguments(binding->BuildArguments()));
    EXPECT_EQ("System.Exception: No argument of that type at index 0 for method Take",
              RaisedBy([&] { binding->GetArgument<bool>(0); }));
    // An index past the end gives the same composed message as a wrong type, while a negative one
    // gets through to the list and raises the list's own range error.
    EXPECT_EQ("System.Exception: No argument of that type at index 5 for method Take",
              RaisedBy([&] { binding->GetArgument<int32_t>(5); }));
    EXPECT_EQ(0u, RaisedBy([&] { binding->GetArgument<int32_t>(-1); }).find("System.ArgumentOutOfRangeException"))
        << "a negative index reads the list";
    // Take has two entries, so a third value is out of range even when it is null. Surplus values
    // raise, unlike values of the wrong type, which are ignored.
    EXPECT_EQ(0u, RaisedBy([&] { binding->SetArguments(Objects({nullptr, nullptr, nullptr})); })
                      .find("System.ArgumentOutOfRangeException"));

    MethodBinding* nothing = MethodBinding::New();
    EXPECT_TRUE(nothing->Set(bound, Str("Nothing")));
    // A method without parameters has no first entry for a single value to go into.
    EXPECT_EQ(0u, RaisedBy([&] { nothing->SetArgument(Managed::BoxValue(int32_t{1})); })
                      .find("System.ArgumentOutOfRangeException"));
}

TEST_F(BindingTest, RebindingToFewerParametersKeepsFittingValuesAndUntypesTheRest)
{
    Bound* bound = MakeBound();
    MethodBinding* binding = MethodBinding::New();
    ASSERT_TRUE(binding->Set(bound, Str("Take"), Objects({Managed::BoxValue(int32_t{9}), Str("nine")})));
    // Writing the field directly, instead of calling Set, keeps the target and the stored entries.
    // GetParameters then has to fit the two old entries to One's single parameter.
    binding->methodName = Str("One");
    Managed::Collect();
    MethodBinding::ParameterList* parameters = binding->GetParameters();
    ASSERT_EQ(2, parameters->get_Count());
    // A null type marks an entry as surplus. BuildArguments leaves such entries out, so just the 9
    // is passed although two entries are stored.
    EXPECT_EQ(nullptr, parameters->get_Item(1)->type);
    EXPECT_EQ("nine", Managed::ToUtf8(parameters->get_Item(1)->stringValue)) << "the surplus entry keeps its value";
    EXPECT_EQ("9", ShowArguments(binding->BuildArguments()));
    EXPECT_EQ(1, binding->get_ParameterCount()) << "the method's own count, not the stored entries'";
    ASSERT_TRUE(binding->IsValid());
    binding->Invoke();
    EXPECT_EQ("One 9", Events().back());

    // Back to the longer method: the surplus entry is typed again with its old value.
    binding->methodName = Str("Take");
    // BuildArguments fits the entries to the current method itself, so no call to GetParameters is
    // needed after the name changes.
    EXPECT_EQ("9 'nine'", ShowArguments(binding->BuildArguments()));
    EXPECT_EQ(2, binding->get_ParameterCount());

    // A name no method has gives a new empty list, counts no parameters and leaves the stored
    // one as it was.
    binding->methodName = Str("NoSuchMethod");
    EXPECT_EQ(0, binding->GetParameters()->get_Count());
    EXPECT_EQ(0, binding->get_ParameterCount());
    // The same list object is still stored, so a mistyped method name doesn't lose the values, and
    // the right name brings them back.
    EXPECT_EQ(parameters, binding->parameters);
    binding->methodName = Str("Take");
    EXPECT_EQ("9 'nine'", ShowArguments(binding->BuildArguments()));
}

TEST_F(BindingTest, InvalidBindingsReportFalseAndCannotBeCalled)
{
    Bound* bound = MakeBound();
    MethodBinding* binding = MethodBinding::New();
    EXPECT_FALSE(binding->IsValid());
    // With no target or method chosen, IsValid answers false while GetParameters and Invoke raise,
    // so callers have to ask IsValid first.
    EXPECT_EQ(0u, RaisedBy([&] { binding->GetParameters(); }).find("System.NullReferenceException"));
    EXPECT_EQ(0u, RaisedBy([&] { binding->Invoke(); }).find("System.NullReferenceException"));

    // An unknown method on a real component makes Set return false, yet GetParameters now gives an
    // empty list instead of raising.
    EXPECT_FALSE(binding->Set(bound, Str("NoSuchMethod")));
    EXPECT_EQ(0, binding->GetParameters()->get_Count());
    EXPECT_EQ(0u, RaisedBy([&] { binding->Invoke(); }).find("System.NullReferenceException"));
    // Here it is the component that can't be found. The method name is a real one, but
    // GetParameters raises again, unlike the case of an unknown method.
    binding->SetComponentName(Str("NoSuchScript"));
    binding->methodName = Str("Nothing");
    EXPECT_FALSE(binding->IsValid());
    EXPECT_EQ(0u, RaisedBy([&] { binding->GetParameters(); }).find("System.NullReferenceException"));
    binding->SetComponentName(Str(""));
    EXPECT_FALSE(binding->IsValid());

    // Setting the target or the component name forgets what was chosen after it.
    MethodBinding* chosen = MethodBinding::New();
    ASSERT_TRUE(chosen->Set(bound, Str("Take"), Objects({Managed::BoxValue(int32_t{1}), Str("one")})));
    ASSERT_NE(nullptr, chosen->parameters);
    // The name is the one already stored, and the choice of method is dropped all the same. The
    // component name itself stays.
    chosen->SetComponentName(Str("Bound"));
    EXPECT_EQ("Bound", Managed::ToUtf8(chosen->get_ComponentName()));
    EXPECT_EQ(nullptr, chosen->get_MethodName());
    EXPECT_EQ(nullptr, chosen->parameters);
    EXPECT_EQ(nullptr, chosen->method);
    ASSERT_TRUE(chosen->Set(bound, Str("Take"), Objects({Managed::BoxValue(int32_t{1}), Str("one")})));
    // The choices run from target to component to method to arguments, and setting one clears
    // those after it. Setting the target therefore drops the component name too, even when the
    // target is the same object.
    chosen->SetTarget(bound->get_gameObject());
    EXPECT_TRUE(ZozezEngine::Object::op_Equality(bound->get_gameObject(), chosen->get_Target()));
    EXPECT_EQ(nullptr, chosen->get_ComponentName());
    EXPECT_EQ(nullptr, chosen->get_MethodName());
    EXPECT_EQ(nullptr, chosen->parameters);
    EXPECT_EQ(nullptr, chosen->method);
    ASSERT_TRUE(chosen->Set(bound, Str("Take")));
    chosen->Clear();
    EXPECT_EQ(nullptr, chosen->get_ComponentName());
    EXPECT_EQ(nullptr, chosen->parameters);
    EXPECT_EQ(nullptr, chosen->method);

    // A binding that was valid stops being valid when its target goes.
    MethodBinding* valid = MethodBinding::New();
    ASSERT_TRUE(valid->Set(bound, Str("Nothing")));
    // The binding still holds its reference to the object, so IsValid has to notice the
    // destruction and not just compare with null.
    ZozezEngine::Object::DestroyImmediate(bound->get_gameObject(), false);
    EXPECT_FALSE(valid->IsValid());
    // Clear must also work on a binding whose target is already destroyed, and it leaves true null
    // pointers behind.
    valid->Clear();
    EXPECT_EQ(nullptr, valid->get_Target());
    EXPECT_EQ(nullptr, valid->get_MethodName());
}

TEST_F(BindingTest, TypeBindingsMakeObjectsForTheRegisteredFactory)
{
    TypeReference* placeholder = TypeReference::New();
    // A new reference carries a placeholder name that resolves to no type, so an unset type reads
    // as null.
    EXPECT_EQ(nullptr, placeholder->GetType());
    EXPECT_EQ(TypeReference::kPlaceholderTypeName, Managed::ToUtf8(placeholder->typeName));

    TypeBinding* binding = TypeBinding::New();
    EXPECT_FALSE(binding->IsValid());
    // An invalid type binding does nothing when invoked, whereas an invalid method binding raises.
    binding->Invoke();
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(0, binding->GetParameters()->get_Count());
    EXPECT_EQ(nullptr, binding->parameters) << "nothing is stored for a type that is not found";

    // Passing null for the arguments leaves the values unset. The two entries come from the type
    // itself and are filled in one by one below.
    binding->Set(Str("SaveDataTests.Made"), nullptr);
    ASSERT_TRUE(binding->IsValid());
    TypeBinding::ParameterList* parameters = binding->GetParameters();
    ASSERT_EQ(2, parameters->get_Count());
    parameters->get_Item(0)->SetValue(Managed::BoxValue(int32_t{5}));
    parameters->get_Item(1)->SetValue(Str("five"));
    Managed::Collect();
    // Values written straight into the entries are used by Invoke without another call to Set.
    binding->Invoke();
    binding->Invoke();
    EXPECT_EQ((std::vector<std::string>{"Use 5 five", "Use 5 five"}), Events());

    // A type without public constructors: the stored entries lose their types, keep their values.
    binding->typeReference->typeName = Str("SaveDataTests.Bound");
    parameters = binding->GetParameters();
    ASSERT_EQ(2, parameters->get_Count());
    EXPECT_EQ(nullptr, parameters->get_Item(0)->type);
    EXPECT_EQ(nullptr, parameters->get_Item(1)->type);
    EXPECT_EQ(5, parameters->get_Item(0)->intValue);
    // Both entries are now untyped, so no argument is built, even though the 5 is still stored.
    EXPECT_EQ(0, binding->BuildArguments()->Length());

    // Names outside the game's own types are looked up among all types.
    TypeReference* library = TypeReference::New();
    library->typeName = Str("System.String");
    EXPECT_EQ(Managed::GetTypeObject(Managed::ClassOf<System::String>()), library->GetType());

    TypeBinding* unregistered = TypeBinding::New();
    unregistered->Set(Str("SaveDataTests.Bound"), nullptr);
    // Being valid means that the type is found. A missing factory shows up only when Invoke needs
    // it.
    EXPECT_TRUE(unregistered->IsValid());
    EXPECT_EQ("System.InvalidOperationException: No factory is registered for SaveDataTests.Bound",
              RaisedBy([&] { unregistered->Invoke(); }));
    unregistered->Set(Str("NoSuchType"), nullptr);
    EXPECT_FALSE(unregistered->IsValid());
}
} // namespace
} // namespace SaveDataTest
