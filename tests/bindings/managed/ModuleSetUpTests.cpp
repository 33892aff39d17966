// The module's one-time set-up before anything else has used it: this program makes no proxy
// and runs no set-up of its own, so the member called here is the module's first use.

#include "tests/bindings/managed/BindingFixture.h"

namespace BindingTest
{
namespace
{

TEST(BmlModuleSetUp, AScoreComparisonCalledFirstRunsTheSetUp)
{
    const char* argv[] = {""};
    Managed::SetCommandLine(1, argv);
    ASSERT_NE(Managed::Initialize("AOT Root Domain"), nullptr);
    Bml::RegisterBmlAssembly();
    ASSERT_EQ(Bml::BmlModule::swigExceptionHelper, nullptr) << "the module was set up before the test";

    // The refused null score reaches the registered callbacks and is thrown, not answered as false.
    EXPECT_EQ(Describe(Raised([] { Bml::BmlModule::Leaderboard_Score_lessThan(nullptr, nullptr); })),
              "System.ArgumentNullException: bml::Leaderboard::Score const & type is null");
    EXPECT_NE(Bml::BmlModule::swigExceptionHelper, nullptr);
    EXPECT_NE(Bml::BmlModule::swigStringHelper, nullptr);
    EXPECT_EQ(Bml::BmlModule::RETURN_CODE_UNDEFINED, -32767);
}

} // namespace
} // namespace BindingTest
