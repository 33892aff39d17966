// Calls by name on script objects and classes.

#include "managed/engine/SetupCoroutine.h"
#include "managed/engine/ZozezEngineAssembly.h"
#include "tests/managed/engine/ManagedEngineTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class SetupCoroutineTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NE(Managed::Initialize("AOT Root Domain"), nullptr);
        ASSERT_NE(RegisterZozezEngineAssembly(), nullptr);
        EngineTests::PrepareEngineTestClasses();
    }
    static System::Object* Raised(System::Object* (*call)(System::Object*), System::Object* argument)
    {
        try
        {
            call(argument);
        }
        catch (const Managed::ManagedException& e)
        {
            return e.Object();
        }
        return nullptr;
    }
};

using ZozezEngine::SetupCoroutine;

TEST_F(SetupCoroutineTest, InvokeMemberPicksTheOverloadByArgument)
{
    auto* plain = Managed::New<EngineTests::Plain>();
    SetupCoroutine::InvokeMember(plain, Managed::NewString("Ping"), nullptr);
    EXPECT_EQ(plain->m_Calls, 1);
    SetupCoroutine::InvokeMember(plain, Managed::NewString("Ping"), Managed::BoxValue<int32_t>(9));
    EXPECT_EQ(plain->m_Calls, 2);
    EXPECT_EQ(plain->m_Last, 9);
    System::Object* result =
        SetupCoroutine::InvokeMember(plain, Managed::NewString("Twice"), Managed::BoxValue<int32_t>(21));
    EXPECT_EQ(Managed::UnboxValue<int32_t>(result), 42);
    System::Object* square = SetupCoroutine::InvokeStatic(
        static_cast<System::Type*>(Managed::GetTypeObject(Managed::ClassOf<EngineTests::Plain>())),
        Managed::NewString("Square"), Managed::BoxValue<int32_t>(7));
    EXPECT_EQ(Managed::UnboxValue<int32_t>(square), 49);
}

TEST_F(SetupCoroutineTest, FailuresReachTheCaller)
{
    struct Case
    {
        System::Object* (*call)(System::Object*);
        const char* exceptionClass;
    };
    const Case cases[] = {
        {[](System::Object* o) { return SetupCoroutine::InvokeMember(o, Managed::NewString("Fail"), nullptr); },
         "System.InvalidOperationException"},
        {[](System::Object* o) { return SetupCoroutine::InvokeMember(o, Managed::NewString("Nope"), nullptr); },
         "System.MissingMethodException"},
        {[](System::Object*) { return SetupCoroutine::InvokeMember(nullptr, Managed::NewString("Ping"), nullptr); },
         "System.NullReferenceException"},
        // A static method is not a member of the object.
        {[](System::Object* o)
         { return SetupCoroutine::InvokeMember(o, Managed::NewString("Square"), Managed::BoxValue<int32_t>(2)); },
         "System.MissingMethodException"},
    };
    auto* plain = Managed::New<EngineTests::Plain>();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.exceptionClass);
        System::Object* raised = Raised(c.call, plain);
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(Managed::GetClassFullName(raised->m_Class), c.exceptionClass);
    }
}
} // namespace
