// Which script fields the compiled commands serialize: the attribute rules, the nesting depth
// limit, the serialization callbacks (on classes and on structs held in place), enumerations
// the serializer does not store and fields of types it cannot store here.
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptFieldSerialization.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeGenerator.h"
#include "managed/engine/Attributes.h"
#include "managed/engine/Event.h"
#include "tests/Runtime/Mono/MonoTestSupport.h"
#include "tests/Runtime/Mono/ScriptTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectBytes.h"

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace SelectionTests
{
ZZ_MANAGED_NAMESPACE("SelectionTests");

class Link : public System::Object
{
    ZZ_CLASS_EX(Link, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    // A class may not contain itself: this field is left out.
    ZZ_FIELD(Link*, m_Next);
    ZZ_FIELD(int32_t, m_Value);
};

// Each field stands for one selection rule, and the declaration order is the order expected in the
// type tree. Of all these fields m_Public, m_Marked, m_Self and m_Link are kept.
class Rules : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Rules, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(int32_t, m_Public);
    ZZ_STATIC_FIELD(int32_t, s_Static);
    ZZ_FIELD_FLAGS(int32_t, m_ReadOnly, Managed::kFieldAttrPublic | Managed::kFieldAttrInitOnly);
    ZZ_FIELD_FLAGS(int32_t, m_NotSerialized, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_PRIVATE_FIELD(int32_t, m_Hidden);
    ZZ_PRIVATE_FIELD(int32_t, m_Marked);
    // The attribute applies to the field declared just above it, so it must stay directly below
    // m_Marked. Moved under m_Hidden, it would mark that field instead.
    ZZ_ATTRIBUTE(ZozezEngine::SerializeField);
    // A public field whose name holds a dot.
    int32_t m_Dotted;
    // ZZ_FIELD takes the member's own name, which cannot contain a dot, so this field is
    // registered by hand with its offset and a separate name.
    ZZ_DETAIL_SLOT(__COUNTER__,
                   ZZ_OFFSETOF_BEGIN zzBuilder.AddField("m.Dotted", ::Managed::TypeOf<int32_t>(),
                                                        offsetof(ZzSelf, m_Dotted), ::Managed::kFieldAttrPublic);
                   ZZ_OFFSETOF_END);
    // Engine objects, the own class among them, are references.
    ZZ_FIELD(Rules*, m_Self);
    ZZ_FIELD(Link*, m_Link);
};

// Both fields are private, so the class attribute is the reason m_Hidden is kept, while the
// not-serialized flag still shuts out the other.
class OpenRules : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(OpenRules, ZozezEngine::MonoBehaviour);
    ZZ_CLASS_ATTRIBUTE(ZozezEngine::SerializePrivateVariables);

public:
    ZZ_PRIVATE_FIELD(int32_t, m_Hidden);
    ZZ_FIELD_FLAGS(int32_t, m_NotSerialized, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
};

// Two classes that hold each other: nesting goes on until the depth limit stops it.
class Odd;
// Neither Even nor Odd holds its own type directly, so the rule that drops Link's m_Next does not
// apply to them, and only the depth limit ends the chain.
class Even : public System::Object
{
    ZZ_CLASS_EX(Even, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    // The nested field comes ahead of the int, and the depth test relies on it: it follows the
    // first child of each level.
    ZZ_FIELD(Odd*, m_Next);
    ZZ_FIELD(int32_t, m_Level);
};

class Odd : public System::Object
{
    ZZ_CLASS_EX(Odd, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(Even*, m_Next);
    ZZ_FIELD(int32_t, m_Level);
};

class Deep : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Deep, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(Even*, m_Head);
};

// The before-callback overwrites the field that is then stored, so finding 42 in the bytes proves
// that it ran before the field was read. The counters are private and unmarked, which keeps them
// out of the data.
class Inner : public System::Object
{
    ZZ_CLASS_EX(Inner, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);
    ZZ_IMPLEMENTS(ZozezEngine::ISerializationCallbackReceiver);

public:
    ZZ_FIELD(int32_t, m_Value);
    ZZ_PRIVATE_FIELD(int32_t, m_BeforeCalls);
    ZZ_PRIVATE_FIELD(int32_t, m_AfterCalls);
    void OnBeforeSerialize()
    {
        m_Value = 42;
        ++m_BeforeCalls;
    }
    ZZ_METHOD(OnBeforeSerialize);
    void OnAfterDeserialize() { ++m_AfterCalls; }
    ZZ_METHOD(OnAfterDeserialize);
};

// Puts a stored field in a base class that has no callbacks, so the test can see whether the
// derived class's callback runs before the inherited fields are written.
class ReceiverBase : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ReceiverBase, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(int32_t, m_Base);
};

class Receiver : public ReceiverBase
{
    ZZ_CLASS(Receiver, ReceiverBase);
    ZZ_IMPLEMENTS(ZozezEngine::ISerializationCallbackReceiver);

public:
    ZZ_FIELD(Inner*, m_Inner);
    ZZ_PRIVATE_FIELD(int32_t, m_BeforeCalls);
    ZZ_PRIVATE_FIELD(int32_t, m_AfterCalls);
    void OnBeforeSerialize()
    {
        // Sets the inherited field, not one of its own: 17 reaches the bytes only if this runs
        // before the base class is transferred.
        m_Base = 17;
        ++m_BeforeCalls;
    }
    ZZ_METHOD(OnBeforeSerialize);
    void OnAfterDeserialize() { ++m_AfterCalls; }
    ZZ_METHOD(OnAfterDeserialize);
};

// A value type scripts' fields store, with the callbacks of its own.
struct Tally
{
    ZZ_DETAIL_CLASS_COMMON(Tally);
    // Fills in the description by hand. The ValueType parent, kind and code mark the struct as
    // held in place inside its owner, and the Serializable flag goes with them as it does for the
    // nested classes.
    static void ZzDescribe(::Managed::ClassDesc& zzDesc)
    {
        zzDesc.name = "Tally";
        zzDesc.nameSpace = kZzManagedNamespace;
        zzDesc.parent = ::Managed::ClassOf<::System::ValueType>();
        zzDesc.kind = ::Managed::ClassKind::ValueType;
        zzDesc.code = ::Managed::ElementType::ValueType;
        zzDesc.flags = ::Managed::kTypeAttrPublic | ::Managed::kTypeAttrSealed | ::Managed::kTypeAttrSerializable;
    }
    ZZ_IMPLEMENTS(ZozezEngine::ISerializationCallbackReceiver);

public:
    ZZ_FIELD(int32_t, m_Value);
    ZZ_PRIVATE_FIELD(int32_t, m_AfterCalls);
    // Changes the struct itself, so the 5 is stored only if the call acts on the struct in its
    // owner, not on a copy of it.
    void OnBeforeSerialize() { m_Value = 5; }
    ZZ_METHOD(OnBeforeSerialize);
    void OnAfterDeserialize() { ++m_AfterCalls; }
    ZZ_METHOD(OnAfterDeserialize);
};

// m_After sits right behind the struct and is checked as well, so a callback that wrote beyond the
// struct would be noticed.
class TallyHolder : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(TallyHolder, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(Tally, m_Tally);
    ZZ_FIELD(int32_t, m_After);
};

// The 64-bit underlying type is what makes this enumeration one that the serializer leaves out.
enum class Wide : int64_t
{
    Near = 1,
};
ZZ_ENUM(Wide);
using WideArray = Managed::Array<Wide>;
using WideList = System::Collections::Generic::List<Wide>;

// Uses the enumeration directly, in an array and in a list, as each way must be refused by itself.
// The trailing int shows that the fields after them are still stored.
class Widened : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Widened, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(Wide, m_One);
    ZZ_FIELD(WideArray*, m_Many);
    ZZ_FIELD(WideList*, m_Listed);
    ZZ_FIELD(int32_t, m_After);
};

using StyleArray = Managed::Array<ZozezEngine::GUIStyle*>;

// Has the unsupported type twice, alone and in an array, so that a single warning for the class
// can be told from one per field.
class Styled : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Styled, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::GUIStyle*, m_Style);
    ZZ_FIELD(StyleArray*, m_Styles);
    ZZ_FIELD(int32_t, m_After);
};
} // namespace SelectionTests

void RegisterFieldSelectionTestClasses(Managed::Image* image)
{
    Managed::RegisterClass<SelectionTests::Link>(image);
    Managed::RegisterClass<SelectionTests::Rules>(image);
    Managed::RegisterClass<SelectionTests::OpenRules>(image);
    Managed::RegisterClass<SelectionTests::Even>(image);
    Managed::RegisterClass<SelectionTests::Odd>(image);
    Managed::RegisterClass<SelectionTests::Deep>(image);
    Managed::RegisterClass<SelectionTests::Inner>(image);
    Managed::RegisterClass<SelectionTests::ReceiverBase>(image);
    Managed::RegisterClass<SelectionTests::Receiver>(image);
    Managed::RegisterClass<SelectionTests::Styled>(image);
    Managed::RegisterClass<SelectionTests::Tally>(image);
    Managed::RegisterClass<SelectionTests::TallyHolder>(image);
    Managed::RegisterClass<SelectionTests::Widened>(image);
}

namespace
{
class ScriptFieldSelectionTest : public BridgeTest
{
protected:
    // Makes a managed instance straight from the class without adding a component to a game
    // object, so the transfers below work on the object's fields alone.
    template <class T> static T* NewScript() { return static_cast<T*>(scripting_object_new(Managed::ClassOf<T>())); }

    // The type tree of the fields; a record makes the four command lists at once.
    template <class T> static TypeTree FieldTree(T* object, MonoScriptCache* record = nullptr)
    {
        TypeTree tree;
        TypeTreeGenerator generator(0, tree, object, 0);
        // Opens the root node. The script's fields become its children only while it is open, so
        // the transfer must sit between this call and EndTransfer.
        generator.BeginTransfer("Base", "MonoBehaviour", object, 0);
        TransferScriptFields(generator, object, Managed::ClassOf<T>(), record);
        generator.EndTransfer();
        return tree;
    }

    // Writing can change the object, because its before-callbacks run on it first. Tests look at
    // the bytes and at the source afterwards.
    template <class T> static std::vector<uint8_t> Write(T* object)
    {
        return WriteTransferBytes([object](StreamedBinaryWrite& transfer)
                                  { TransferScriptFields(transfer, object, Managed::ClassOf<T>(), nullptr); });
    }

    // Reads into an existing instance, with the class's fields deciding how the bytes are split,
    // so the bytes must come from Write on the same class.
    template <class T> static void Read(T* object, const std::vector<uint8_t>& bytes)
    {
        ReadTransferBytes(bytes, [object](StreamedBinaryRead& transfer)
                          { TransferScriptFields(transfer, object, Managed::ClassOf<T>(), nullptr); });
    }

    // Walks the object's references. writeBack tells whether results are stored in the object, and
    // the callback test compares both settings.
    template <class T> static void Remap(T* object, bool writeBack)
    {
        RemapPPtrTransfer transfer(0, writeBack);
        TransferScriptFields(transfer, object, Managed::ClassOf<T>(), nullptr);
    }

    // Lists just the direct children, in stored order, so nested classes need a call of their own.
    static std::vector<std::string> ChildNames(const TypeTree& node)
    {
        std::vector<std::string> names;
        for (const TypeTree& child : node.m_Children)
            names.push_back(child.m_Name);
        return names;
    }
};

TEST_F(ScriptFieldSelectionTest, AttributesDecideWhichFieldsAreSerialized)
{
    const TypeTree rules = FieldTree(NewScript<SelectionTests::Rules>());
    // Static, init-only, not-serialized, private unmarked and dotted fields are left out.
    EXPECT_EQ(ChildNames(rules), (std::vector<std::string>{"m_Public", "m_Marked", "m_Self", "m_Link"}));
    ASSERT_EQ(rules.m_Children.size(), 4U);
    // Child 2 is m_Self. The pointer type shows a field of the script's own class stored as a
    // reference, whereas Link below is stored in place.
    EXPECT_EQ(std::next(rules.m_Children.begin(), 2)->m_Type, "PPtr<$Rules>");
    const TypeTree& link = rules.m_Children.back();
    EXPECT_EQ(link.m_Type, "Link");
    EXPECT_EQ(ChildNames(link), (std::vector<std::string>{"m_Value"}));

    // The class-wide attribute opens private fields, but not-serialized still wins.
    const TypeTree open = FieldTree(NewScript<SelectionTests::OpenRules>());
    EXPECT_EQ(ChildNames(open), (std::vector<std::string>{"m_Hidden"}));
}

TEST_F(ScriptFieldSelectionTest, NestingStopsAtTheDepthLimitAndIsReportedOncePerClass)
{
    // The record receives the command lists for all transfer kinds. Its class is set by hand
    // before it is passed on, as no script asset fills it here.
    MonoScriptCache record;
    record.klass = Managed::ClassOf<SelectionTests::Deep>();
    // The message appears while the commands are being built, so capturing has to start before
    // FieldTree.
    LogCapture capture;
    const TypeTree tree = FieldTree(NewScript<SelectionTests::Deep>(), &record);
    // Built for all four transfer kinds, reported once.
    EXPECT_EQ(capture.Count("Serialization depth limit exceeded at 'SelectionTests::Deep'. There may be an object "
                            "composition cycle in one or more of your serialized classes."),
              1);
    // The record is local to the test, so its commands are freed here. The tree is a separate
    // value and can still be read afterwards.
    FreeScriptFieldCommandCache(record.fieldCommandCache);
    record.fieldCommandCache = nullptr;

    // m_Head and seven m_Next levels nest; the class field at depth 8 is dropped, its int stays.
    ASSERT_FALSE(tree.m_Children.empty());
    const TypeTree* node = &tree.m_Children.front();
    // Counting starts at 1 for m_Head itself. A level with two children holds both a nested object
    // and an int; the loop goes down until just the int is left, seven steps later, which makes 8.
    int nestedLevels = 1;
    while (node->m_Children.size() == 2)
    {
        EXPECT_EQ(node->m_Children.front().m_Name, "m_Next");
        node = &node->m_Children.front();
        ++nestedLevels;
    }
    EXPECT_EQ(nestedLevels, 8);
    EXPECT_EQ(ChildNames(*node), (std::vector<std::string>{"m_Level"}));
}

TEST_F(ScriptFieldSelectionTest, SerializationCallbacksRunAroundTheirKinds)
{
    auto* source = NewScript<SelectionTests::Receiver>();
    // Eight bytes are two ints: m_Base, then the nested m_Value. The private counters add nothing.
    const std::vector<uint8_t> bytes = Write(source);
    // The before-callback runs ahead of the base class's fields; the nested instance gets its own.
    ASSERT_EQ(bytes.size(), 8U);
    int32_t written[2] = {};
    std::memcpy(written, bytes.data(), sizeof(written));
    EXPECT_EQ(written[0], 17);
    EXPECT_EQ(written[1], 42);
    EXPECT_EQ(source->m_BeforeCalls, 1);
    EXPECT_EQ(source->m_AfterCalls, 0);
    // Nobody assigned m_Inner, so the nested object was created during the write; a null one is
    // not stored as missing.
    ASSERT_NE(source->m_Inner, nullptr);
    EXPECT_EQ(source->m_Inner->m_BeforeCalls, 1);

    auto* target = NewScript<SelectionTests::Receiver>();
    Read(target, bytes);
    EXPECT_EQ(target->m_BeforeCalls, 0);
    EXPECT_EQ(target->m_AfterCalls, 1);
    ASSERT_NE(target->m_Inner, nullptr);
    EXPECT_EQ(target->m_Inner->m_AfterCalls, 1);
    // Reading runs no before-callback, so the 42 comes from the bytes.
    EXPECT_EQ(target->m_Inner->m_Value, 42);

    // Type trees run neither; remapping runs the before-callback, and the after-callback only
    // when results are written back.
    FieldTree(target);
    EXPECT_EQ(target->m_BeforeCalls, 0);
    EXPECT_EQ(target->m_AfterCalls, 1);
    // The counters carry on from the read above, so each step is seen as a rise of one or as no
    // change.
    Remap(target, false);
    EXPECT_EQ(target->m_BeforeCalls, 1);
    EXPECT_EQ(target->m_AfterCalls, 1);
    Remap(target, true);
    EXPECT_EQ(target->m_BeforeCalls, 2);
    EXPECT_EQ(target->m_AfterCalls, 2);
}

TEST_F(ScriptFieldSelectionTest, AStructsCallbacksRunOnTheStructInPlace)
{
    auto* source = NewScript<SelectionTests::TallyHolder>();
    source->m_After = 9;
    const std::vector<uint8_t> bytes = Write(source);
    // Again two ints, the struct's m_Value and the holder's m_After; the struct's private counter
    // is not stored.
    ASSERT_EQ(bytes.size(), 8U);
    int32_t written[2] = {};
    std::memcpy(written, bytes.data(), sizeof(written));
    EXPECT_EQ(written[0], 5);
    EXPECT_EQ(written[1], 9);

    auto* target = NewScript<SelectionTests::TallyHolder>();
    Read(target, bytes);
    EXPECT_EQ(target->m_Tally.m_Value, 5);
    // Had the after-callback run on a boxed copy, the counter in the holder's own struct would
    // still be 0.
    EXPECT_EQ(target->m_Tally.m_AfterCalls, 1);
    EXPECT_EQ(target->m_After, 9) << "the callback wrote into the struct, not past it";
}

TEST_F(ScriptFieldSelectionTest, EnumerationsOverOtherTypesAreLeftOutNamingTheEnumeration)
{
    auto* widened = NewScript<SelectionTests::Widened>();
    // Four different bytes, stored lowest first as 4, 3, 2, 1. Matching exactly these four proves
    // that the fields left out took up no room.
    widened->m_After = 0x01020304;
    LogCapture capture;
    EXPECT_EQ(Write(widened), (std::vector<uint8_t>{4, 3, 2, 1}));
    // The array and list fields are reported under the name of the enumeration they hold, once for
    // each field.
    for (const char* field : {"m_One", "m_Many", "m_Listed"})
        EXPECT_EQ(capture.Count(std::string("Unsupported enum type 'SelectionTests.Wide' used for field '") + field +
                                "' in class 'Widened'"),
                  1)
            << field;
}

TEST_F(ScriptFieldSelectionTest, StyleFieldsAreLeftOutWithOneWarningPerClass)
{
    auto* styled = NewScript<SelectionTests::Styled>();
    styled->m_After = 0x01020304;
    LogCapture capture;
    // Writing twice shows that the warning does not repeat with each transfer and that the bytes
    // stay the same.
    const std::vector<uint8_t> first = Write(styled);
    const std::vector<uint8_t> second = Write(styled);
    EXPECT_EQ(first, (std::vector<uint8_t>{4, 3, 2, 1}));
    EXPECT_EQ(second, first);
    EXPECT_EQ(capture.Count("is not serialized"), 1);
    // The one warning names the first field of the unsupported type; m_Styles is dropped without a
    // message of its own.
    EXPECT_TRUE(capture.Contains("Field 'm_Style' of type 'GUIStyle' in class 'SelectionTests::Styled'"));
    // The type tree must leave out the same fields as the written data, or the tree would describe
    // bytes that are not there.
    EXPECT_EQ(ChildNames(FieldTree(styled)), (std::vector<std::string>{"m_After"}));
}
} // namespace
