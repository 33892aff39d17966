// The age gate through the managed proxy: a query is a director whose results reach the
// delegates given to Show; colours keep the low eight bits of their components.

#include "tests/bindings/managed/BindingFixture.h"

#include "Basalt/source/io/File.h"
#include "Basalt/source/util/RegistryAccessor.h"
#include "platform/uikit/ScreenPresenter.h"
#include "source/talmor/identity/linux/AgeGenderQuery.h"
#include "tests/support/TestEnvironment.h"

#include <string>
#include <vector>

using namespace Bml;

namespace BindingTest
{
namespace
{
class AgeAnswers : public System::Object
{
    ZZ_CLASS(AgeAnswers, System::Object);

public:
    static inline std::vector<std::string> s_Lines;
    static void OnCancelled() { s_Lines.push_back("cancelled"); }
    ZZ_METHOD(OnCancelled);
    static void OnCompleted(int32_t age, System::String* dateOfBirth, System::String* gender)
    {
        s_Lines.push_back(std::to_string(age) + " " + Managed::ToUtf8(dateOfBirth) + " " + Managed::ToUtf8(gender));
    }
    ZZ_METHOD(OnCompleted);
};

class AgeQueryBinding : public BindingFixture
{
protected:
    static void SetUpTestSuite()
    {
        BindingFixture::SetUpTestSuite();
        Managed::RegisterClass<AgeAnswers>(TestImage());
    }
    void SetUp() override
    {
        UIKit::ScreenPresenter::Default().Reset();
        savedDataPath = io::getAppDataPath();
        io::setAppDataPath(MakeTestTempDir("binding-agequery"));
        util::RegistryAccessor::setKey(std::vector<unsigned char>(32, 0x41));
        AgeAnswers::s_Lines.clear();
    }
    void TearDown() override
    {
        util::RegistryAccessor::resetKey();
        io::setAppDataPath(savedDataPath);
        UIKit::ScreenPresenter::Default().Reset();
        BindingFixture::TearDown();
    }
    template <class D> static System::Delegate* Make(const char* method, int arguments)
    {
        return D::New(nullptr, Managed::FindMethod(Managed::ClassOf<AgeAnswers>(), method, arguments, 0));
    }
    std::string savedDataPath;
};

TEST_F(AgeQueryBinding, ACancelledQueryReachesTheCancelledDelegate)
{
    AgeGenderQuery* query = AgeGenderQuery::New(true, S("How old are you?"));
    auto* native = static_cast<bml::AgeGenderQuery*>(AgeGenderQuery::getCPtr(query));
    query->SetRequiresGender(true);
    query->Show(Make<AgeGenderQuery_CompletedCallback>("OnCompleted", 3),
                Make<AgeGenderQuery_CancelledCallback>("OnCancelled", 0));
    EXPECT_TRUE(native->controller()->isPresented());
    // With no responder the presenter closes the screen as a user would.
    EXPECT_EQ(UIKit::ScreenPresenter::Default().RunPending(), 1u);
    EXPECT_EQ(AgeAnswers::s_Lines, std::vector<std::string>{"cancelled"});
    EXPECT_FALSE(native->controller()->isPresented());

    // The completed hook carries its three values.
    BmlPINVOKE::AgeGenderQuery_callCompletedCallback(
        native, Bml::detail::NewCallbackHandle(Make<AgeGenderQuery_CompletedCallback>("OnCompleted", 3)), 25,
        S("2001-03-05"), S("female"));
    EXPECT_EQ(AgeAnswers::s_Lines.back(), "25 2001-03-05 female");
    query->Dispose();
}

TEST_F(AgeQueryBinding, ColoursKeepTheirLowEightBits)
{
    AgeGenderQuery_Color* colour = AgeGenderQuery_Color::New(300, 2, 3);
    EXPECT_EQ(colour->get_R(), 44u);
    EXPECT_EQ(colour->get_A(), 255u);
    colour->set_G(511);
    EXPECT_EQ(colour->get_G(), 255u);
    AgeGenderQuery_Color* lime = AgeGenderQuery_Color::lime();
    EXPECT_EQ((std::vector<uint32_t>{lime->get_R(), lime->get_G(), lime->get_B(), lime->get_A()}),
              (std::vector<uint32_t>{0, 255, 0, 255}));
    AgeGenderQuery* query = AgeGenderQuery::New();
    query->SetTextColor(colour);
    EXPECT_EQ(Describe(Raised([&] { query->SetHighlightColor(nullptr); })),
              "System.ArgumentNullException: bml::AgeGenderQuery::Color const & type is null");
    query->Dispose();
    colour->Dispose();
    lime->Dispose();
}

} // namespace
} // namespace BindingTest
