#pragma once
// The managed runtime with the binding's classes registered and its callbacks installed,
// shared by the binding's tests.

#include "bindings/managed/BmlModule.h"
#include "platform/runtime/Managed.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace BindingTest
{
ZZ_MANAGED_NAMESPACE("BindingTest");

// Starts the runtime, registers the binding into "Bml.dll" and runs the module's set-up. Once.
void EnsureBindingRuntime();
Managed::Image* TestImage();

// Runs fn and returns the managed exception it raised (null when none).
template <class Fn> System::Object* Raised(Fn&& fn)
{
    try
    {
        fn();
    }
    catch (const Managed::ManagedException& e)
    {
        return e.Object();
    }
    return nullptr;
}

// "Namespace.Class: message", "" for null.
std::string Describe(System::Object* exception);
// The parameter name of an argument exception; "<none>" when it has none.
std::string ParamNameOf(System::Object* exception);
System::String* S(const char* text);

// A member called with an error left pending: one that can fail checks first and throws it
// (tests), one that cannot leaves it pending for the caller.
struct PendingCase
{
    const char* what;
    std::function<void()> call;
    bool tests;
};
void ExpectPendingErrorsKeptOrThrown(const std::vector<PendingCase>& cases);

class BindingFixture : public testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureBindingRuntime(); }
    void TearDown() override { EXPECT_FALSE(Bml::SWIGPendingException::get_Pending()) << "an exception was left pending"; }
};

} // namespace BindingTest
