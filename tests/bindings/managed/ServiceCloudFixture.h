#pragma once
// A managed service manager over the cloud stand-in, shared by the round trips of the
// services it hands out: the manager from parameters, its identity signed in on request, a
// pump through Bml.Cloud.Update and delegates over the static methods of a test's class.

#include "tests/bindings/managed/BindingFixture.h"

#include "tests/source/talmor/identity/IdentityStandIn.h"

#include <functional>
#include <string>
#include <vector>

namespace bml
{
class Service;
}

namespace BindingTest
{
// What the test's callbacks heard, in order (main thread); cleared before each test.
std::vector<std::string>& HeardLines();

class ServiceCloudFixture : public IdentityStandInTest
{
protected:
    static void SetUpTestSuite() { EnsureBindingRuntime(); }
    void SetUp() override;
    void TearDown() override;

    static std::vector<std::string>& Lines() { return HeardLines(); }
    // A new account signed in through the managed identity (the fixture's manager's by
    // default); its account id.
    std::string LogIn(Bml::ServiceIdentity* who = nullptr);
    // A further manager over the stand-in, a second player; the fixture disposes it.
    Bml::ServiceManager* MakeManager();
    // Pumps through the managed update until n lines were heard.
    static bool Hear(size_t n);
    static bool UpdateUntil(const std::function<bool()>& done);

    template <class Listener, class D> static D* Bind(const char* method, int arguments)
    {
        return D::New(nullptr, Managed::FindMethod(Managed::ClassOf<Listener>(), method, arguments, 0));
    }

    Bml::ServiceManager* manager = nullptr;
    Bml::ServiceIdentity* identity = nullptr;
    std::vector<Bml::ServiceManager*> managers;
};

} // namespace BindingTest
