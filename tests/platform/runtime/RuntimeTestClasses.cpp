/*
 * Starts the managed runtime once per process and registers the classes shared by the runtime
 * tests. RuntimeFixture triggers this before a suite runs, and until then TestImage returns null.
 * Explode goes out through an internal call to a native function that raises, so tests can follow
 * an exception across that boundary.
 */
#include "tests/platform/runtime/RuntimeTestClasses.h"

#include <mutex>

namespace RuntimeTest
{
namespace
{
Managed::Image* s_TestImage = nullptr;

void RaiseArgumentFromNative(System::String* message)
{
    Managed::RaiseStandard(Managed::StandardException::Argument, Managed::ToUtf8(message).c_str());
}
} // namespace

void Mover::Explode(System::String* message)
{
    using Fn = void (*)(System::String*);
    // The name asked for includes the parameter list, while EnsureTestRuntime registers it without
    // one; the lookup has to match the two.
    ZZ_INTERNAL_CALL(Fn, "RuntimeTest.Mover::INTERNAL_Explode(System.String)")(message);
}

Managed::Enumerator Mover::Count(int32_t limit)
{
    for (int32_t i = 0; i < limit; ++i)
        co_yield Managed::BoxValue(i * static_cast<int32_t>(m_Speed));
}

void Fragile::Ctor()
{
    Managed::RaiseStandard(Managed::StandardException::InvalidOperation, "fragile");
}

void EnsureTestRuntime()
{
    static std::once_flag once;
    std::call_once(once,
                   []()
                   {
                       const char* argv[] = {""};
                       Managed::SetCommandLine(1, argv);
                       Managed::SetDirectories("Data/Managed", "Data/Managed");
                       // ASSERT leaves only this lambda, and s_TestImage then stays null.
                       ASSERT_NE(Managed::Initialize("AOT Root Domain"), nullptr);
                       Managed::RegisterInternalCall("RuntimeTest.Mover::INTERNAL_Explode", &RaiseArgumentFromNative);
                       s_TestImage = Managed::CreateImage("RuntimeTests.dll");
                       Managed::RegisterClass<Vector3>(s_TestImage);
                       Managed::RegisterClass<MarkerAttribute>(s_TestImage);
                       Managed::RegisterClass<ITicker>(s_TestImage);
                       // Base classes come before the classes derived from them, and ITicker
                       // before Mover, which implements it.
                       Managed::RegisterClass<EngineObject>(s_TestImage);
                       Managed::RegisterClass<Behaviour>(s_TestImage);
                       Managed::RegisterClass<Mover>(s_TestImage);
                       Managed::RegisterClass<Fragile>(s_TestImage);
                       Managed::RegisterClass<IntHandler>(s_TestImage);
                       Managed::AddClassToImage(s_TestImage, Managed::ClassOf<Mode>());
                   });
}

Managed::Image* TestImage()
{
    return s_TestImage;
}

std::string DescribeException(System::Object* exception)
{
    // Empty text lets a comparison report that nothing was raised.
    if (exception == nullptr)
        return std::string();
    return Managed::GetClassFullName(exception->m_Class) + ": " +
           Managed::ToUtf8(Managed::GetExceptionMessage(exception));
}
} // namespace RuntimeTest
