// Class metadata: fields in declaration order, class and assembly lookup, method lookup
// with filters and overloads, subclass and interface tests, overrides and type names.

#include "tests/platform/runtime/RuntimeTestClasses.h"
#include "tests/support/LogCapture.h"

#include <cstddef>

using namespace Managed;

namespace RuntimeTest
{
namespace
{
// Asks the runtime for class metadata and compares the answers with the C++ declarations they
// describe. Expected classes come from ClassOf, and expected methods mostly from OwnMethod, which
// reads one class's method list directly, so FindMethod and GetVirtualMethod are measured against
// a result they did not produce. Many checks share the test classes Mover, Behaviour and ITicker.
// The registration and member-walk tests declare classes of their own, because a class that has
// already been prepared can no longer show its earlier state.
class MetadataTest : public RuntimeFixture
{
};

// Reads the list of klass itself and takes no step to its parent, which lets a test name the exact
// declaration it means. An index of 0 picks the first method of that name in declaration order, 1
// the second overload.
const Method* OwnMethod(Class* klass, const char* name, int index = 0)
{
    for (const Method* method : GetMethods(klass))
    {
        // The && short-circuits, so index drops on name matches and other methods leave it alone.
        // For "Fire" with index 1, the first Fire compares 1 with 0, fails and leaves 0; the
        // second Fire then matches.
        if (method->m_Name == name && index-- == 0)
            return method;
    }
    // Fewer matches than index asks for end here, so callers can get nullptr for a missing
    // overload as well as for a missing name.
    return nullptr;
}

TEST_F(MetadataTest, FieldsKeepDeclarationOrderTypesOffsetsFlagsAndAttributes)
{
    const std::vector<Field*>& fields = GetFields(ClassOf<Mover>());
    struct Expected
    {
        const char* name;
        ElementType code;
        Class* klass;
        uint32_t access;
    };
    // Rows follow Mover's declaration order, since the loop pairs them with the reflected fields
    // by position. Moving or adding a field in Mover means changing this table and the fixed
    // indexes further down.
    const Expected expected[] = {
        {"m_Speed", ElementType::R4, ClassOf<float>(), kFieldAttrPublic},
        {"m_Label", ElementType::String, ClassOf<System::String>(), kFieldAttrPublic},
        {"m_Position", ElementType::ValueType, ClassOf<Vector3>(), kFieldAttrPublic},
        {"m_Values", ElementType::SzArray, ClassOf<IntArray>(), kFieldAttrPublic},
        {"m_Names", ElementType::GenericInst, ClassOf<NameList>(), kFieldAttrPrivate},
        {"m_Mode", ElementType::ValueType, ClassOf<Mode>(), kFieldAttrPublic},
        {"s_Shared", ElementType::Object, ClassOf<System::Object>(), kFieldAttrPublic},
    };
    // Fatal on purpose: the loop indexes expected with the size of fields, and later lines read up
    // to fields[6], so a differing count must end the test before either is read out of range.
    ASSERT_EQ(fields.size(), std::size(expected));
    for (size_t i = 0; i < fields.size(); ++i)
    {
        EXPECT_EQ(fields[i]->m_Name, expected[i].name);
        EXPECT_EQ(fields[i]->m_Type->m_Code, expected[i].code) << expected[i].name;
        EXPECT_EQ(fields[i]->m_Type->m_Class, expected[i].klass) << expected[i].name;
        // The mask leaves the access bits alone in the comparison, so other flag bits cannot upset
        // it. m_Names is the one private row.
        EXPECT_EQ(fields[i]->m_Flags & kFieldAttrAccessMask, expected[i].access) << expected[i].name;
        EXPECT_EQ(fields[i]->m_Parent, ClassOf<Mover>());
    }
    // C++ supports offsetof only conditionally for classes that are not standard layout, so the
    // uses on Mover are kept between this pair of macros. The casts match the signed type the
    // offsets are compared in.
    ZZ_OFFSETOF_BEGIN
    EXPECT_EQ(fields[0]->m_Offset, static_cast<int32_t>(offsetof(Mover, m_Speed)));
    EXPECT_EQ(fields[2]->m_Offset, static_cast<int32_t>(offsetof(Mover, m_Position)));
    EXPECT_EQ(fields[5]->m_Offset, static_cast<int32_t>(offsetof(Mover, m_Mode)));
    ZZ_OFFSETOF_END
    EXPECT_TRUE(fields[6]->IsStatic());
    // A static field has no place inside an object, so its metadata has to lead to the C++
    // variable itself.
    EXPECT_EQ(fields[6]->m_StaticAddress, &Mover::s_Shared);
    // Checked in both directions: the marker sits on m_Label and on Mover, and must not show up on
    // the neighbouring m_Speed or on the base class Behaviour.
    EXPECT_TRUE(HasAttribute(fields[1]->m_Attributes, ClassOf<MarkerAttribute>()));
    EXPECT_FALSE(HasAttribute(fields[0]->m_Attributes, ClassOf<MarkerAttribute>()));
    EXPECT_TRUE(ClassHasAttribute(ClassOf<Mover>(), ClassOf<MarkerAttribute>()));
    EXPECT_FALSE(ClassHasAttribute(ClassOf<Behaviour>(), ClassOf<MarkerAttribute>()));
    // The search starts at Mover and reaches an inherited field. m_Parent then names the class
    // that declares it, not the class that was asked.
    EXPECT_EQ(FindField(ClassOf<Mover>(), "m_Calls")->m_Parent, ClassOf<Behaviour>());
}

// Classes no start-up list registers; each test names its own so classes stay fresh.
struct LatePoint
{
    ZZ_STRUCT(LatePoint);

public:
    ZZ_FIELD(float, x);
};
class LateBase : public System::Object
{
    ZZ_CLASS(LateBase, System::Object);

public:
    ZZ_FIELD(int32_t, m_Base);
};
class LateDerived : public LateBase
{
    ZZ_CLASS(LateDerived, LateBase);

public:
    // Held by value, which makes LatePoint part of this class's layout. The test registers
    // LateDerived alone and expects LatePoint to be ready through this field.
    ZZ_FIELD(LatePoint, m_Point);
    static int32_t Seven() { return 7; }
    ZZ_METHOD(Seven);
};

// The order of steps is the point here: LateDerived is queried, then registered, then queried
// again. Using the class in another test would prepare it early and break the first half.
TEST_F(MetadataTest, MembersComeWithRegistrationAndItsBasesAndValueTypes)
{
    LogCapture log;
    // Named before registration: no members yet, said once, and nothing is fixed in place.
    EXPECT_TRUE(GetFields(ClassOf<LateDerived>()).empty());
    EXPECT_EQ(FindMethod(ClassOf<LateDerived>(), "Seven", 0, 0), nullptr);
    // The field query and the method query both met the class without members, yet the message is
    // expected once for the pair.
    EXPECT_EQ(log.Count("Class RuntimeTest.LateDerived has no members yet"), 1) << log.Text();
    // Drops the expected message, so that the last check of this test sees just what was logged
    // after registration.
    log.Clear();

    Image* image = CreateImage("LateMembers.dll");
    // Registration must fill in the class object that ClassOf names and not create a second one,
    // or lookups through ClassOf would still find it empty.
    ASSERT_EQ(RegisterClass<LateDerived>(image), ClassOf<LateDerived>());
    ASSERT_EQ(GetFields(ClassOf<LateDerived>()).size(), 1u);
    EXPECT_EQ(GetFields(ClassOf<LateDerived>())[0]->m_Name, "m_Point");
    EXPECT_NE(FindMethod(ClassOf<LateDerived>(), "Seven", 0, 0), nullptr);
    // The base and the field's value type came with it, though neither was registered.
    ASSERT_EQ(GetFields(ClassOf<LateBase>()).size(), 1u);
    EXPECT_EQ(GetFields(ClassOf<LateBase>())[0]->m_Name, "m_Base");
    ASSERT_EQ(GetFields(ClassOf<LatePoint>()).size(), 1u);
    EXPECT_FALSE(log.Contains("has no members yet")) << log.Text();
}

// Member slots are numbered from __COUNTER__: anything else that counts between two members
// leaves unused numbers, and a run of kMaxMemberSlotGap of them ends the member walk.
#define ZZ_TEST_COUNT_1 __COUNTER__,
// Every expansion of __COUNTER__ takes the next number, and the comma after it makes the result a
// list element. This one takes 5 + 2 = 7 numbers.
#define ZZ_TEST_COUNT_7 ZZ_TEST_COUNT_1 ZZ_TEST_COUNT_1 ZZ_TEST_COUNT_1 ZZ_TEST_COUNT_1 ZZ_TEST_COUNT_1 \
    ZZ_TEST_COUNT_1 ZZ_TEST_COUNT_1
// Nine groups of seven take 9 * 7 = 63 numbers, one below the limit.
#define ZZ_TEST_COUNT_63 ZZ_TEST_COUNT_7 ZZ_TEST_COUNT_7 ZZ_TEST_COUNT_7 ZZ_TEST_COUNT_7 ZZ_TEST_COUNT_7 \
    ZZ_TEST_COUNT_7 ZZ_TEST_COUNT_7 ZZ_TEST_COUNT_7 ZZ_TEST_COUNT_7
// The two classes below are built for exactly this limit. If it changes, the build stops here, and
// the macros and gap sizes have to be worked out again.
static_assert(kMaxMemberSlotGap == 64);
class GapOfSixtyThree : public System::Object
{
    ZZ_CLASS(GapOfSixtyThree, System::Object);

public:
    ZZ_FIELD(int32_t, m_First);
    // Takes 63 numbers between m_First and m_Second, one short of the limit, so the walk goes on
    // to the members below. The closing 0 is an ordinary element and takes no number.
    static constexpr int kUnused[] = {ZZ_TEST_COUNT_63 0};
    ZZ_FIELD(int32_t, m_Second);
    static int32_t Eight() { return 8; }
    // A method after the gap shows that crossing it keeps methods reachable as well as fields.
    ZZ_METHOD(Eight);
};
class GapOfSixtyFour : public System::Object
{
    ZZ_CLASS(GapOfSixtyFour, System::Object);

public:
    ZZ_FIELD(int32_t, m_First);
    // 63 + 1 = 64 numbers reach the limit, so the walk ends before m_Second.
    static constexpr int kUnused[] = {ZZ_TEST_COUNT_63 ZZ_TEST_COUNT_1 0};
    ZZ_FIELD(int32_t, m_Second);
};
#undef ZZ_TEST_COUNT_63
#undef ZZ_TEST_COUNT_7
#undef ZZ_TEST_COUNT_1

TEST_F(MetadataTest, MemberWalkCrossesGapsShorterThanTheLimitAndStopsAtIt)
{
    const std::vector<Field*>& crossed = GetFields(PrepareClass<GapOfSixtyThree>());
    ASSERT_EQ(crossed.size(), 2u);
    EXPECT_EQ(crossed[0]->m_Name, "m_First");
    EXPECT_EQ(crossed[1]->m_Name, "m_Second");
    const Method* eight = FindMethod(ClassOf<GapOfSixtyThree>(), "Eight", 0, 0);
    ASSERT_NE(eight, nullptr);
    // Eight is static and takes no arguments, hence the null instance and argument list. The
    // int32_t comes back boxed and has to be unboxed before comparing.
    EXPECT_EQ(UnboxValue<int32_t>(Invoke(eight, nullptr, nullptr, nullptr)), 8);

    const std::vector<Field*>& stopped = GetFields(PrepareClass<GapOfSixtyFour>());
    // m_Second is declared but absent from the metadata. When a field goes missing in a real
    // class, counter use between its members is one thing to look for.
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(stopped[0]->m_Name, "m_First");
}

TEST_F(MetadataTest, ValueTypeAndEnumDescribeTheirValues)
{
    Class* vector = ClassOf<Vector3>();
    EXPECT_TRUE(vector->IsValueType());
    // Both sizes equal the plain C++ size, so a value stored in an array element takes no more
    // room than the struct itself.
    EXPECT_EQ(vector->m_ValueSize, sizeof(Vector3));
    EXPECT_EQ(vector->m_ElementSize, sizeof(Vector3));
    // z is the third field, index 2, and its offset is measured from the start of the struct.
    EXPECT_EQ(GetFields(vector)[2]->m_Offset, static_cast<int32_t>(offsetof(Vector3, z)));
    EXPECT_EQ(vector->m_Parent, ClassOf<System::ValueType>());

    Class* mode = ClassOf<Mode>();
    EXPECT_TRUE(mode->IsEnum());
    EXPECT_EQ(mode->m_EnumBase, ClassOf<int16_t>());
    // The size follows the underlying type: an enum over int16_t takes 2 bytes.
    EXPECT_EQ(mode->m_ValueSize, 2u);
    EXPECT_EQ(mode->m_Parent, ClassOf<System::Enum>());
}

TEST_F(MetadataTest, ClassesAndAssembliesAreFoundByExactName)
{
    EXPECT_EQ(FindClass(TestImage(), "RuntimeTest", "Mover"), ClassOf<Mover>());
    // One changed letter case is enough to miss. On the next line an empty namespace is taken
    // literally and does not act as a wildcard.
    EXPECT_EQ(FindClass(TestImage(), "RuntimeTest", "mover"), nullptr);
    EXPECT_EQ(FindClass(TestImage(), "", "Mover"), nullptr);
    EXPECT_EQ(FindClass(GetCoreLibrary(), "System", "Int32"), ClassOf<int32_t>());
    EXPECT_EQ(FindClassInAnyImage("RuntimeTest", "Behaviour"), ClassOf<Behaviour>());
    // A nested namespace is passed as one dotted string, not level by level.
    EXPECT_EQ(FindClassInAnyImage("System.Security", "SecurityException"),
              ClassOf<System::Security::SecurityException>());

    // The name matches with .dll, with .exe or with no extension, but its letter case must be
    // exact, as the lower-case row shows.
    EXPECT_EQ(OpenAssembly("RuntimeTests.dll"), TestImage());
    EXPECT_EQ(OpenAssembly("RuntimeTests"), TestImage());
    EXPECT_EQ(OpenAssembly("RuntimeTests.exe"), TestImage());
    EXPECT_EQ(OpenAssembly("runtimetests.dll"), nullptr);
    EXPECT_EQ(OpenAssembly("mscorlib.dll"), GetCoreLibrary());
    EXPECT_STREQ(GetAssemblyName(ClassOf<Mover>()), "RuntimeTests");
    EXPECT_STREQ(GetAssemblyName(ClassOf<int32_t>()), "mscorlib");
}

TEST_F(MetadataTest, MethodLookupAppliesCountFiltersAndDeclarationOrder)
{
    Class* mover = ClassOf<Mover>();
    const Method* baseUpdate = OwnMethod(ClassOf<Behaviour>(), "Update");
    const Method* fireNoArgs = OwnMethod(mover, "Fire", 0);
    const Method* fireWithPower = OwnMethod(mover, "Fire", 1);
    const Method* add = OwnMethod(mover, "Add");
    const Method* moverTick = OwnMethod(mover, "Tick");
    // nullptr is also a valid expectation in the table below. If one of these were missing, a
    // failed lookup would equal it and the row would pass for the wrong reason.
    ASSERT_TRUE(baseUpdate && fireNoArgs && fireWithPower && add && moverTick);
    EXPECT_EQ(fireWithPower->ParameterCount(), 1);
    struct Case
    {
        const char* name;
        int argumentCount;
        int filter;
        const Method* expected;
    };
    // An argument count of -1 leaves the count open, so "Fire" gives the first declared overload;
    // 1 gives the second and 2 gives nothing although the name exists. Update lives in Behaviour,
    // so the filter against base classes hides it. Add is static and Fire is not, which is what
    // the static and instance filters tell apart.
    const Case cases[] = {
        {"Update", -1, kMethodFilterNoBaseClasses, nullptr},
        {"Update", -1, 0, baseUpdate},
        {"Fire", -1, 0, fireNoArgs},
        {"Fire", 1, 0, fireWithPower},
        {"Fire", 2, 0, nullptr},
        {"Fire", -1, kMethodFilterNoArguments, fireNoArgs},
        {"Add", -1, kMethodFilterNoStatic, nullptr},
        {"Add", -1, kMethodFilterNoInstance, add},
        {"Fire", -1, kMethodFilterNoInstance, nullptr},
        {"Tick", 1, kMethodFilterNoStatic, moverTick},
        {"fire", -1, 0, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindMethod(mover, c.name, c.argumentCount, c.filter), c.expected)
            << c.name << " " << c.argumentCount << " " << c.filter;
}

TEST_F(MetadataTest, MethodLookupSkipsUninstantiatedGenericDefinitions)
{
    ClassDesc desc;
    desc.name = "Factory";
    desc.nameSpace = "RuntimeTest";
    desc.parent = ClassOf<System::Object>();
    desc.size = sizeof(System::Object);
    desc.registerMembers = [](ClassBuilder& builder)
    {
        // The two entries differ just in the final true, which marks this one as a generic
        // definition. It is added first, so a lookup that took the first name match would return
        // it.
        builder.AddMethod("Make", TypeOf<System::Object*>(), {}, kMethodAttrPublic | kMethodAttrStatic, nullptr, true);
        builder.AddMethod("Make", TypeOf<System::Object*>(), {}, kMethodAttrPublic | kMethodAttrStatic, nullptr);
    };
    Class* factory = CreateClass(desc);
    // Index 1 is the ordinary Make, the second one added.
    EXPECT_EQ(FindMethod(factory, "Make", -1, 0), GetMethods(factory)[1]);
}

TEST_F(MetadataTest, CollectedMethodsListTheClassBeforeItsBases)
{
    std::vector<const Method*> methods;
    CollectMethods(ClassOf<Mover>(), methods, kMethodFilterNoStatic);
    std::vector<std::string> names;
    for (const Method* method : methods)
        names.push_back(GetMethodFullName(method));
    // Fire appears twice because overloads are listed separately, and Tick appears under both
    // classes because an override does not remove the base entry. Add and Swap are static and
    // therefore filtered out.
    const std::vector<std::string> expected = {
        "RuntimeTest.Mover::Fire",     "RuntimeTest.Mover::Fire",  "RuntimeTest.Mover::Scale",
        "RuntimeTest.Mover::Offset",   "RuntimeTest.Mover::Tick",  "RuntimeTest.Mover::Explode",
        "RuntimeTest.Mover::.ctor",    "RuntimeTest.Mover::Count", "RuntimeTest.Behaviour::Update",
        "RuntimeTest.Behaviour::Tick",
    };
    EXPECT_EQ(names, expected);
}

TEST_F(MetadataTest, SubclassTestsFollowParentsAndInterfaces)
{
    // A class counts as a subclass of itself.
    EXPECT_TRUE(IsSubclassOf(ClassOf<Mover>(), ClassOf<Mover>()));
    EXPECT_TRUE(IsSubclassOf(ClassOf<Mover>(), ClassOf<Behaviour>()));
    EXPECT_TRUE(IsSubclassOf(ClassOf<Mover>(), ClassOf<System::Object>()));
    EXPECT_TRUE(IsSubclassOf(ClassOf<Mover>(), ClassOf<ITicker>()));
    // The interface belongs to Mover and must not leak up to its base.
    EXPECT_FALSE(IsSubclassOf(ClassOf<Behaviour>(), ClassOf<ITicker>()));
    EXPECT_FALSE(IsSubclassOf(ClassOf<Behaviour>(), ClassOf<Mover>()));
    EXPECT_TRUE(IsSubclassOf(ClassOf<IntArray>(), ClassOf<System::Array>()));
    EXPECT_TRUE(IsSubclassOf(ClassOf<System::OverflowException>(), ClassOf<System::ArithmeticException>()));
    EXPECT_TRUE(ClassOf<ITicker>()->IsInterface());
    // An interface cannot be instantiated; the request yields nullptr and no exception.
    EXPECT_EQ(NewObject(ClassOf<ITicker>()), nullptr);
}

TEST_F(MetadataTest, VirtualLookupFindsTheNearestOverride)
{
    const Method* baseTick = OwnMethod(ClassOf<Behaviour>(), "Tick");
    const Method* moverTick = OwnMethod(ClassOf<Mover>(), "Tick");
    const Method* interfaceTick = OwnMethod(ClassOf<ITicker>(), "Tick");
    // The lookup takes the object's class and a declaration from higher up, and answers with the
    // override nearest to that class. Asked for Behaviour itself, the same declaration stays as it
    // is.
    EXPECT_EQ(GetVirtualMethod(ClassOf<Mover>(), baseTick), moverTick);
    EXPECT_EQ(GetVirtualMethod(ClassOf<Behaviour>(), baseTick), baseTick);
    // An interface declaration resolves to the implementing method too, although ITicker is not in
    // the chain of parent classes.
    EXPECT_EQ(GetVirtualMethod(ClassOf<Mover>(), interfaceTick), moverTick);
    const Method* add = OwnMethod(ClassOf<Mover>(), "Add");
    // Add is static, so there is nothing to override and it comes back unchanged.
    EXPECT_EQ(GetVirtualMethod(ClassOf<Mover>(), add), add);
}

TEST_F(MetadataTest, SignaturesCarryTypesAndByReferenceMarks)
{
    const Method* swap = OwnMethod(ClassOf<Mover>(), "Swap");
    ASSERT_NE(swap, nullptr);
    EXPECT_TRUE(swap->IsStatic());
    // Fatal because parameters 0 and 1 are indexed next.
    ASSERT_EQ(swap->ParameterCount(), 2);
    // The trailing & marks a parameter passed by reference; the type name before it is unchanged.
    EXPECT_EQ(GetTypeName(swap->m_Parameters[0]), "System.Object&");
    EXPECT_EQ(GetTypeName(swap->m_Parameters[1]), "System.Int32&");
    EXPECT_EQ(swap->m_ReturnType->m_Code, ElementType::Void);

    const Method* offset = OwnMethod(ClassOf<Mover>(), "Offset");
    EXPECT_EQ(GetTypeName(offset->m_Parameters[0]), "RuntimeTest.Vector3");
    EXPECT_TRUE(OwnMethod(ClassOf<Mover>(), "Scale")->IsInstance());
    EXPECT_EQ(OwnMethod(ClassOf<Mover>(), "Count")->m_ReturnType->m_Class, ClassOf<System::Collections::IEnumerator>());
    // The `1 gives the number of generic parameters, and the brackets hold the actual argument.
    EXPECT_EQ(GetTypeName(&ClassOf<NameList>()->m_ByValType), "System.Collections.Generic.List`1[System.String]");
    EXPECT_EQ(GetTypeName(&ClassOf<IntArray>()->m_ByValType), "System.Int32[]");
}

TEST_F(MetadataTest, GenericListIsACoreLibraryInstanceWhoseSecondFieldIsTheItemArray)
{
    Class* list = ClassOf<NameList>();
    EXPECT_EQ(list->m_Name, "List`1");
    EXPECT_EQ(list->m_Namespace, "System.Collections.Generic");
    EXPECT_EQ(list->m_Image, GetCoreLibrary());
    EXPECT_FALSE(list->m_IsGenericDefinition);
    // The instance and its definition share name and namespace. A lookup by name gives the
    // definition, so the instance has to be reached through its C++ type.
    EXPECT_EQ(list->m_GenericDefinition, FindClass(GetCoreLibrary(), "System.Collections.Generic", "List`1"));
    EXPECT_TRUE(list->m_GenericDefinition->m_IsGenericDefinition);
    ASSERT_GE(GetFields(list).size(), 2u);
    EXPECT_EQ(GetFields(list)[1]->m_Type->m_Class, ClassOf<Array<System::String*>>());
    EXPECT_EQ(ClassOf<System::Collections::Generic::List<int32_t>>()->m_GenericArguments[0], ClassOf<int32_t>());
}

TEST_F(MetadataTest, TypeObjectsAreUniquePerClassAndMapBack)
{
    System::Object* type = GetTypeObject(ClassOf<Mover>());
    // Asking twice gives the same object, so type objects can be compared by address.
    EXPECT_EQ(type, GetTypeObject(ClassOf<Mover>()));
    EXPECT_EQ(GetClassFromTypeObject(type), ClassOf<Mover>());
    // An object that is not a type object is answered with nullptr, as is a null class on the next
    // line.
    EXPECT_EQ(GetClassFromTypeObject(NewString("not a type")), nullptr);
    EXPECT_EQ(GetTypeObject(nullptr), nullptr);
    System::Object* exception = nullptr;
    // The getter is looked up on the type object's own class, not on Mover, and runs with the type
    // object as its instance.
    System::Object* name = Invoke(FindMethod(type->m_Class, "get_FullName", 0, 0), type, nullptr, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(ToUtf8(static_cast<System::String*>(name)), "RuntimeTest.Mover");
}
} // namespace
} // namespace RuntimeTest
