// Memory layout of strings, arrays, boxed values and engine objects, read at the
// offsets the shared layout structs give, and the UTF-8 / UTF-16 conversions.

#include "tests/platform/runtime/RuntimeTestClasses.h"
#include "tests/support/LogCapture.h"

#include <cstring>

using namespace Managed;

namespace RuntimeTest
{
namespace
{
class ObjectLayoutTest : public RuntimeFixture
{
};

// Copies sizeof(T) bytes out with memcpy, so the offset needs no alignment for T and no typed
// pointer into the object is formed. T must be trivially copyable, and the caller must keep offset
// + sizeof(T) inside the object, since neither is checked here.
template <class T> T ReadAt(const void* object, size_t offset)
{
    T value;
    std::memcpy(&value, static_cast<const char*>(object) + offset, sizeof(T));
    return value;
}

TEST_F(ObjectLayoutTest, StringKeepsLengthAndZeroTerminatedUnitsAtLayoutOffsets)
{
    // C3 A9 is the two-byte UTF-8 form of U+00E9, so six input bytes become five UTF-16 units,
    // with the accented letter at unit 1.
    System::String* text = NewString("h\xC3\xA9llo");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(ReadAt<Class*>(text, kObjectClassOffset), ClassOf<System::String>());
    EXPECT_EQ(ReadAt<int32_t>(text, kStringLengthOffset), 5);
    EXPECT_EQ(ReadAt<char16_t>(text, kStringCharsOffset + 1 * sizeof(char16_t)), u'\u00e9');
    // Unit 5 is one past the last character. The terminator is stored but not counted in the
    // length.
    EXPECT_EQ(ReadAt<char16_t>(text, kStringCharsOffset + 5 * sizeof(char16_t)), u'\0');
}

TEST_F(ObjectLayoutTest, Utf8ConversionsRoundTripAndReplaceInvalidInput)
{
    struct Case
    {
        const char* input;
        int32_t units;
        const char* back;
    };
    const Case cases[] = {
        {"abc", 3, "abc"},
        {"", 0, ""},
        {"\xF0\x9F\x98\x80", 2, "\xF0\x9F\x98\x80"}, // outside the basic plane: a surrogate pair
        {"a\xFFz", 3, "a\xEF\xBF\xBDz"},             // invalid byte becomes U+FFFD
        {"\xE2\x82", 1, "\xEF\xBF\xBD"},             // truncated sequence
    };
    // Starts out longer than every expected result, so the overload that fills an existing string
    // must replace the whole content; an append or a leftover tail would show at once.
    std::string reused = "a longer text than any case";
    for (const Case& c : cases)
    {
        System::String* s = NewString(c.input);
        ASSERT_NE(s, nullptr) << c.input;
        EXPECT_EQ(GetStringLength(s), c.units) << c.input;
        EXPECT_EQ(ToUtf8(s), c.back) << c.input;
        ToUtf8(s, reused);
        EXPECT_EQ(reused, c.back) << c.input;
    }
    // A high surrogate followed by an ordinary letter forms no pair. It alone becomes U+FFFD and
    // the letter after it is kept. The array has no terminator, so its length of 2 is passed.
    const char16_t unpaired[] = {0xD800, u'x'};
    EXPECT_EQ(ToUtf8(NewStringUtf16(unpaired, 2)), "\xEF\xBF\xBDx");
    EXPECT_EQ(ToUtf8(nullptr), "");
    EXPECT_EQ(NewString(nullptr), nullptr);
    // An explicit length cuts the input before its terminator: 3 of the 6 bytes are taken.
    EXPECT_EQ(ToUtf8(NewString("abcdef", 3)), "abc");
}

TEST_F(ObjectLayoutTest, ArrayKeepsLengthAndElementsAtLayoutOffsets)
{
    IntArray* values = IntArray::New(3);
    (*values)[2] = 77;
    EXPECT_EQ(ReadAt<int32_t>(values, kArrayLengthOffset), 3);
    EXPECT_EQ(ReadAt<void*>(values, kArrayBoundsOffset), nullptr);
    // Element 2 of 4-byte integers starts 2 * 4 = 8 bytes after the first element.
    EXPECT_EQ(ReadAt<int32_t>(values, kArrayElementsOffset + 2 * sizeof(int32_t)), 77);
    EXPECT_EQ(GetArrayElementAddress(values, 2, sizeof(int32_t)),
              reinterpret_cast<char*>(values) + kArrayElementsOffset + 2 * sizeof(int32_t));
    EXPECT_EQ(GetArrayLength(nullptr), 0);

    // With length 3 the valid indexes are 0 to 2, so 3 is the first one the bounds check must
    // refuse.
    System::Object* outOfRange = CatchManaged([&]() { (*values)[3] = 1; });
    EXPECT_EQ(DescribeException(outOfRange), "System.IndexOutOfRangeException: Array index is out of range.");
    EXPECT_EQ(DescribeException(CatchManaged([]() { IntArray::New(-1); })),
              "System.OverflowException: Arithmetic operation resulted in an overflow.");
}

TEST_F(ObjectLayoutTest, ArrayElementSizesFollowTheElementClass)
{
    // Value types are stored inline, so their own size counts; a reference element takes one
    // pointer whatever it points to.
    EXPECT_EQ(GetArrayElementSize(ClassOf<IntArray>()), sizeof(int32_t));
    EXPECT_EQ(GetArrayElementSize(ClassOf<Array<Vector3>>()), sizeof(Vector3));
    EXPECT_EQ(GetArrayElementSize(ClassOf<Array<System::String*>>()), sizeof(void*));
    // Compared by pointer: the array class reached through the C++ type and the one looked up from
    // the element class must be one and the same object.
    EXPECT_EQ(ClassOf<IntArray>(), GetArrayClass(ClassOf<int32_t>()));
    EXPECT_EQ(ClassOf<IntArray>()->m_ByValType.m_Code, ElementType::SzArray);
    // Created ahead of the rank 2 request, so that the message explaining the null result can be
    // checked.
    LogCapture log;
    EXPECT_EQ(GetArrayClass(ClassOf<int32_t>(), 2), nullptr);
    EXPECT_TRUE(log.Contains("Only one-dimensional arrays are supported"));
}

TEST_F(ObjectLayoutTest, BoxedValueFollowsTheHeaderAndUnboxesOnlyAsItsClass)
{
    System::Object* boxed = BoxValue<int32_t>(-12);
    EXPECT_EQ(ReadAt<int32_t>(boxed, kBoxedValueOffset), -12);
    // Unboxing yields an address inside the box rather than a copy of the value.
    EXPECT_EQ(Unbox(boxed, ClassOf<int32_t>()), reinterpret_cast<char*>(boxed) + kBoxedValueOffset);
    EXPECT_EQ(DescribeException(CatchManaged([&]() { UnboxValue<float>(boxed); })),
              "System.InvalidCastException: Cannot cast from source type to destination type.");
    // rfind with position 0 can match only at the start, which makes this a prefix test that
    // leaves the message text open.
    EXPECT_EQ(DescribeException(CatchManaged([]() { UnboxValue<int32_t>(nullptr); }))
                  .rfind("System.NullReferenceException", 0),
              0u);

    // The box carries the enum's class, yet it can be read as int16_t, the underlying type of
    // Mode; Running is the second enumerator and so 1.
    System::Object* mode = BoxValue(Mode::Running);
    EXPECT_EQ(UnboxValue<int16_t>(mode), 1);
    System::Object* vector = BoxValue(Vector3{1, 2, 3});
    EXPECT_EQ(UnboxValue<Vector3>(vector).z, 3.0f);
    // Three floats take 12 bytes, but the instance size counts 16 after the header, so the size
    // includes padding.
    EXPECT_EQ(vector->m_Class->m_InstanceSize, kBoxedValueOffset + 16);
}

TEST_F(ObjectLayoutTest, EngineObjectFieldsSitAtTheSharedLayoutOffsets)
{
    Mover* mover = New<Mover>();
    mover->m_InstanceID = -42;
    // The address of the local pointer serves as a distinct non-null value to find again; nothing
    // here reads through it.
    mover->m_CachedPtr = &mover;
    // Both fields are declared on a base class, so the lookup has to climb from Mover; m_Parent
    // then names the declaring class, not the one searched.
    Field* id = FindField(ClassOf<Mover>(), "m_InstanceID");
    Field* cached = FindField(ClassOf<Mover>(), "m_CachedPtr");
    ASSERT_NE(id, nullptr);
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(id->m_Offset, static_cast<int32_t>(kEngineObjectInstanceIDOffset));
    EXPECT_EQ(cached->m_Offset, static_cast<int32_t>(kEngineObjectCachedPtrOffset));
    EXPECT_EQ(id->m_Parent, ClassOf<EngineObject>());
    EXPECT_EQ(ReadAt<int32_t>(mover, kEngineObjectInstanceIDOffset), -42);
    EXPECT_EQ(ReadAt<void*>(mover, kEngineObjectCachedPtrOffset), &mover);
    // In C++ EngineObject derives from a layout struct, but that struct must not appear as a class
    // in the managed hierarchy.
    EXPECT_EQ(ClassOf<EngineObject>()->m_Parent, ClassOf<System::Object>());
}
} // namespace
} // namespace RuntimeTest
