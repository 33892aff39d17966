/*
 * Starts the managed runtime once per process and gives the binding's tests helpers for strings
 * and exceptions. EnsureBindingRuntime sets the image that TestImage returns, so test classes can
 * be registered only after it has run. Describe and ParamNameOf turn an exception into text that
 * tests can compare.
 */
#include "tests/bindings/managed/BindingFixture.h"

#include "bindings/native/BindingRuntime.h"

#include <mutex>

namespace BindingTest
{
namespace
{
Managed::Image* s_Image = nullptr;
} // namespace

void EnsureBindingRuntime()
{
    static std::once_flag once;
    std::call_once(once,
                   []()
                   {
                       const char* argv[] = {""};
                       Managed::SetCommandLine(1, argv);
                       ASSERT_NE(Managed::Initialize("AOT Root Domain"), nullptr);
                       s_Image = Bml::RegisterBmlAssembly();
                       Bml::BmlModule::EnsureInitialized();
                   });
}

Managed::Image* TestImage()
{
    return s_Image;
}

std::string Describe(System::Object* exception)
{
    if (exception == nullptr)
        return "";
    std::string text = Managed::GetClassFullName(Managed::GetObjectClass(exception));
    return text + ": " + Managed::ToUtf8(Managed::GetExceptionMessage(exception));
}

std::string ParamNameOf(System::Object* exception)
{
    // Checked before the cast, because the field read below exists only in ArgumentException and
    // classes derived from it.
    if (!Managed::IsInstanceOf(exception, Managed::ClassOf<System::ArgumentException>()))
        return "<none>";
    System::String* name = static_cast<System::ArgumentException*>(exception)->m_ParamName;
    return name != nullptr ? Managed::ToUtf8(name) : "<none>";
}

System::String* S(const char* text)
{
    return Managed::NewString(text);
}

void ExpectPendingErrorsKeptOrThrown(const std::vector<PendingCase>& cases)
{
    const std::string leftOver = "System.ApplicationException: left over";
    for (const PendingCase& c : cases)
    {
        // Set again for each case, since each one uses the error up: a testing member throws it,
        // and otherwise Retrieve takes it below.
        Swig::SetPendingException(Swig::ExceptionCode::Application, "left over");
        System::Object* raised = Raised(c.call);
        if (c.tests)
        {
            EXPECT_EQ(Describe(raised), leftOver) << c.what;
            continue;
        }
        EXPECT_EQ(raised, nullptr) << c.what << ": " << Describe(raised);
        EXPECT_EQ(Describe(Bml::SWIGPendingException::Retrieve()), leftOver) << c.what;
    }
    EXPECT_FALSE(Bml::SWIGPendingException::get_Pending());
}

} // namespace BindingTest
