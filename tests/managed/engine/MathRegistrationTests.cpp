// The math types as the runtime's metadata sees them: their classes in the engine's image,
// field layouts identical to the engine's records, and calls through the metadata.

#include "managed/engine/Bounds.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Matrix4x4.h"
#include "tests/managed/engine/MathTestSupport.h"

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3.h"

#include <cstddef>
#include <string>

namespace
{
using namespace MathTests;

class MathRegistrationTest : public MathTest
{
};

TEST_F(MathRegistrationTest, ValueTypesAreInTheImageWithTheEngineLayouts)
{
    Managed::Image* image = RegisterZozezEngineAssembly();
    for (const char* name : {"Vector2", "Vector3", "Vector4", "Quaternion", "Matrix4x4", "Bounds", "Rect", "Ray",
                             "Plane", "Color", "Color32"})
    {
        // Names the type in a failure message, since every pass of the loop runs the same checks.
        SCOPED_TRACE(name);
        Managed::Class* klass = Managed::FindClass(image, "ZozezEngine", name);
        ASSERT_NE(klass, nullptr);
        EXPECT_TRUE(klass->IsValueType());
    }
    // These two are checked for presence only; they are not part of the value-type list above.
    ASSERT_NE(Managed::FindClass(image, "ZozezEngine", "Mathf"), nullptr);
    ASSERT_NE(Managed::FindClass(image, "ZozezEngine", "Random"), nullptr);

    Managed::Class* vector3 = Managed::ClassOf<ZozezEngine::Vector3>();
    EXPECT_EQ(vector3->m_ValueSize, sizeof(Vector3f));
    const auto& fields = Managed::GetFields(vector3);
    // Must stop the test on a mismatch, because the indexing below relies on three fields.
    ASSERT_EQ(fields.size(), 3U);
    EXPECT_EQ(fields[0]->m_Name, "x");
    EXPECT_EQ(fields[2]->m_Name, "z");
    // Offsets count from the start of the value, not of a boxed object, so they can be compared
    // with offsetof directly: z follows two floats and sits at 8.
    EXPECT_EQ(fields[2]->m_Offset, static_cast<int32_t>(offsetof(Vector3f, z)));

    const auto& matrix = Managed::GetFields(Managed::ClassOf<ZozezEngine::Matrix4x4>());
    ASSERT_EQ(matrix.size(), 16U);
    // Storage runs down each column: m10 is at index 1 and offset 4, while m01 is at index 4 and
    // offset 16.
    const char* storageOrder[] = {"m00", "m10", "m20", "m30", "m01", "m11", "m21", "m31",
                                  "m02", "m12", "m22", "m32", "m03", "m13", "m23", "m33"};
    for (size_t i = 0; i < 16; ++i)
    {
        EXPECT_EQ(matrix[i]->m_Name, storageOrder[i]);
        EXPECT_EQ(matrix[i]->m_Offset, static_cast<int32_t>(i * sizeof(float)));
    }

    const auto& bounds = Managed::GetFields(Managed::ClassOf<ZozezEngine::Bounds>());
    ASSERT_EQ(bounds.size(), 2U);
    // The second field has to coincide with the extent in the engine's record, or values shared by
    // the two sides would be misread.
    EXPECT_EQ(bounds[1]->m_Offset, static_cast<int32_t>(offsetof(AABB, m_Extent)));
    // Compares class pointers: the field's type must resolve to the very class that ClassOf
    // returns, not merely to one of the same name.
    EXPECT_EQ(bounds[1]->m_Type->m_Class, vector3);
}

TEST_F(MathRegistrationTest, MembersAreCallableThroughTheMetadata)
{
    Managed::Class* vector3 = Managed::ClassOf<ZozezEngine::Vector3>();
    // The third argument is the parameter count: 2 for the operator, 0 for get_magnitude, 1 for
    // get_Item.
    const Managed::Method* add = Managed::FindMethod(vector3, "op_Addition", 2, 0);
    ASSERT_NE(add, nullptr);
    ZozezEngine::Vector3 a(1, 2, 3);
    ZozezEngine::Vector3 b(10, 20, 30);
    // Arguments go in as pointers to the values, so a and b must stay alive through the call. The
    // operator is static and therefore gets a null target.
    void* args[] = {&a, &b};
    System::Object* exception = nullptr;
    System::Object* sum = Managed::Invoke(add, nullptr, args, &exception);
    ASSERT_EQ(exception, nullptr);
    ExpectNear(Managed::UnboxValue<ZozezEngine::Vector3>(sum), {11, 22, 33}, 0);

    const Managed::Method* magnitude = Managed::FindMethod(vector3, "get_magnitude", 0, 0);
    ASSERT_NE(magnitude, nullptr);
    // An instance method on a value type takes a boxed value as its target; (3, 4, 0) has length
    // 5.
    System::Object* length =
        Managed::Invoke(magnitude, Managed::BoxValue(ZozezEngine::Vector3(3, 4, 0)), nullptr, &exception);
    EXPECT_EQ(Managed::UnboxValue<float>(length), 5.0F);

    // A raised exception reaches the caller's out value, not the engine.
    const Managed::Method* item = Managed::FindMethod(vector3, "get_Item", 1, 0);
    ASSERT_NE(item, nullptr);
    // A vector has three components, so 7 lies outside the valid indices 0 to 2.
    int32_t index = 7;
    void* itemArgs[] = {&index};
    EXPECT_EQ(Managed::Invoke(item, Managed::BoxValue(a), itemArgs, &exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(Managed::GetClassFullName(Managed::GetObjectClass(exception)), "System.IndexOutOfRangeException");

    const Managed::Method* ctor = Managed::FindMethod(vector3, ".ctor", 2, 0);
    ASSERT_NE(ctor, nullptr);
    System::Object* boxed = Managed::BoxValue(ZozezEngine::Vector3(9, 9, 9));
    float x = 4;
    float y = 5;
    void* ctorArgs[] = {&x, &y};
    // The constructor writes into the existing box. Starting from (9, 9, 9) shows that the
    // two-argument form also sets z to 0 instead of leaving it at 9.
    Managed::Invoke(ctor, boxed, ctorArgs, &exception);
    ExpectNear(Managed::UnboxValue<ZozezEngine::Vector3>(boxed), {4, 5, 0}, 0);

    const Managed::Method* next = Managed::FindMethod(Managed::ClassOf<ZozezEngine::Mathf>(), "NextPowerOfTwo", 1, 0);
    ASSERT_NE(next, nullptr);
    // 600 lies between 512 and 1024, so the next power is 1024.
    int32_t value = 600;
    void* nextArgs[] = {&value};
    EXPECT_EQ(Managed::UnboxValue<int32_t>(Managed::Invoke(next, nullptr, nextArgs, &exception)), 1024);
}
} // namespace
