// The age gate through the managed proxy: each constructor's values or defaults reach the card;
// a query is a director whose results reach the delegates given to Show; colours are four
// bytes, each named colour is a new copy, and each colour setter colours its part of the card.

#include "tests/bindings/managed/BindingFixture.h"

#include "Basalt/source/io/File.h"
#include "Basalt/source/util/RegistryAccessor.h"
#include "platform/uikit/ScreenPresenter.h"
#include "source/talmor/identity/linux/AgeGenderQuery.h"
#include "tests/support/AgeGenderQueryFields.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <string>
#include <vector>

using namespace Bml;

namespace BindingTest
{
namespace
{
// Static methods of a managed class, the targets of the delegates handed to Show. Each adds one
// line to the shared list, so comparing the whole list proves which delegate ran, how often and in
// what order. The "earlier" pair writes other texts, so an answer that went to a replaced delegate
// would show.
class AgeAnswers : public System::Object
{
    ZZ_CLASS(AgeAnswers, System::Object);

public:
    // Static, so it outlives a single test. SetUp empties it, and a test with several rounds must
    // clear it itself before comparing the whole list again.
    static inline std::vector<std::string> s_Lines;
    static void OnCancelled() { s_Lines.push_back("cancelled"); }
    ZZ_METHOD(OnCancelled);
    // Joins the three values with spaces: 25, "2001-03-05" and "female" give "25 2001-03-05
    // female". An empty gender leaves the line ending in a space, which the expected texts below
    // include.
    static void OnCompleted(int32_t age, System::String* dateOfBirth, System::String* gender)
    {
        s_Lines.push_back(std::to_string(age) + " " + Managed::ToUtf8(dateOfBirth) + " " + Managed::ToUtf8(gender));
    }
    ZZ_METHOD(OnCompleted);
    static void OnEarlierCancelled() { s_Lines.push_back("earlier cancelled"); }
    ZZ_METHOD(OnEarlierCancelled);
    // The parameters are unused but must stay, because Make looks the method up by name and an
    // argument count of 3.
    static void OnEarlierCompleted(int32_t, System::String*, System::String*)
    {
        s_Lines.push_back("earlier completed");
    }
    ZZ_METHOD(OnEarlierCompleted);
};

// Gives each test an empty answer list, a data path of its own and a freshly reset default
// presenter, and puts the shared state back afterwards.
class AgeQueryBinding : public BindingFixture
{
protected:
    static void SetUpTestSuite()
    {
        // The base goes first: it starts the runtime and sets the image that TestImage returns,
        // which the registration below needs.
        BindingFixture::SetUpTestSuite();
        Managed::RegisterClass<AgeAnswers>(TestImage());
    }
    void SetUp() override
    {
        // The default presenter is shared by the whole process. A screen left over from another
        // test would upset the count that RunPending returns.
        UIKit::ScreenPresenter::Default().Reset();
        savedDataPath = io::getAppDataPath();
        io::setAppDataPath(MakeTestTempDir("binding-agequery"));
        // A fixed key stays in force for the length of the test, until TearDown resets it.
        util::RegistryAccessor::setKey(std::vector<unsigned char>(32, 0x41));
        AgeAnswers::s_Lines.clear();
    }
    void TearDown() override
    {
        util::RegistryAccessor::resetKey();
        io::setAppDataPath(savedDataPath);
        UIKit::ScreenPresenter::Default().Reset();
        // The base checks that no exception is pending, so a test that provokes one through an
        // entry point has to retrieve it before it ends.
        BindingFixture::TearDown();
    }
    // Wraps a static method of AgeAnswers in the delegate type D; the target is null because the
    // method has no instance. The count must match the method: 3 for the completed ones, 0 for the
    // cancelled ones.
    template <class D> static D* Make(const char* method, int arguments)
    {
        return D::New(nullptr, Managed::FindMethod(Managed::ClassOf<AgeAnswers>(), method, arguments, 0));
    }
    std::string savedDataPath;
};

TEST_F(AgeQueryBinding, ACancelledQueryReachesTheCancelledDelegate)
{
    AgeGenderQuery* query = AgeGenderQuery::New(true, S("How old are you?"));
    // The native object behind the proxy, used to look at its screen and to call entry points
    // directly. It is used only before Dispose.
    auto* native = static_cast<bml::AgeGenderQuery*>(AgeGenderQuery::getCPtr(query));
    query->SetRequiresGender(true);
    query->Show(Make<AgeGenderQuery_CompletedCallback>("OnCompleted", 3),
                Make<AgeGenderQuery_CancelledCallback>("OnCancelled", 0));
    EXPECT_TRUE(AgeGenderQueryFields::OnScreen(*AgeGenderQueryFields::Screen(*native)));
    // With no responder the presenter closes the screen as a user would.
    EXPECT_EQ(UIKit::ScreenPresenter::Default().RunPending(), 1u);
    // The whole list is compared, so this also proves that the completed delegate did not run.
    EXPECT_EQ(AgeAnswers::s_Lines, std::vector<std::string>{"cancelled"});
    EXPECT_FALSE(AgeGenderQueryFields::OnScreen(*AgeGenderQueryFields::Screen(*native)));

    // The completed hook carries its three values.
    BmlPINVOKE::AgeGenderQuery_callCompletedCallback(
        native, Bml::detail::NewCallbackHandle(Make<AgeGenderQuery_CompletedCallback>("OnCompleted", 3)), 25,
        S("2001-03-05"), S("female"));
    // Looks at the last line because "cancelled" from the first part is still in the list.
    EXPECT_EQ(AgeAnswers::s_Lines.back(), "25 2001-03-05 female");

    // The twins run the query's own empty hooks, and a refused text stops the call: none of
    // these reaches a delegate of the connected query.
    AgeAnswers::s_Lines.clear();
    // Lambdas rather than stored values, so every entry point called below gets a newly made
    // handle.
    const auto cancelled = [] {
        return Bml::detail::NewCallbackHandle(Make<AgeGenderQuery_CancelledCallback>("OnCancelled", 0));
    };
    const auto completed = [] {
        return Bml::detail::NewCallbackHandle(Make<AgeGenderQuery_CompletedCallback>("OnCompleted", 3));
    };
    BmlPINVOKE::AgeGenderQuery_callCancelledCallbackSwigExplicitAgeGenderQuery(native, cancelled());
    BmlPINVOKE::AgeGenderQuery_callCompletedCallbackSwigExplicitAgeGenderQuery(native, completed(), 25, S("2001-03-05"),
                                                                               S("male"));
    // The null gender is refused with an error left pending, not thrown, because the entry point
    // is called without its proxy. Retrieve on the next line takes it, which TearDown's check
    // depends on.
    BmlPINVOKE::AgeGenderQuery_callCompletedCallback(native, completed(), 25, S("2001-03-05"), nullptr);
    EXPECT_EQ(Describe(SWIGPendingException::Retrieve()), "System.ArgumentNullException: null string");
    EXPECT_TRUE(AgeAnswers::s_Lines.empty()) << testing::PrintToString(AgeAnswers::s_Lines);
    // The ordinary entry point still reaches the delegate, so the empty list above is due to the
    // twins and the refused text, not to a lost connection.
    BmlPINVOKE::AgeGenderQuery_callCancelledCallback(native, cancelled());
    EXPECT_EQ(AgeAnswers::s_Lines, std::vector<std::string>{"cancelled"});
    query->Dispose();
}

// Each constructor hands its values, or the defaults it stands for, to the query's card: the
// title shown (the card's own when none is given) and whether the close button is there.
TEST_F(AgeQueryBinding, ConstructorsPassTheirDefaultsToTheCard)
{
    AgeGenderQuery* plain = AgeGenderQuery::New();
    // The card's own title is read from a query made without arguments, so the test does not
    // depend on its wording.
    const std::string ownTitle =
        AgeGenderQueryFields::Card(
            *AgeGenderQueryFields::Screen(*static_cast<bml::AgeGenderQuery*>(AgeGenderQuery::getCPtr(plain))))
            .title()
            ->GetText();
    EXPECT_FALSE(ownTitle.empty());
    // One row: a label for failure messages, the query, and what its card must show.
    struct Made
    {
        const char* what;
        AgeGenderQuery* query;
        bool cancellable;
        std::string title;
    };
    // The rows show that New() is cancellable by default and that an empty title counts as none
    // given: New(true, "") shows the card's own title. The first query made above is reused as the
    // first row and disposed of with the others.
    const Made made[] = {
        {"no arguments", plain, true, ownTitle},
        {"not cancellable", AgeGenderQuery::New(false), false, ownTitle},
        {"cancellable", AgeGenderQuery::New(true), true, ownTitle},
        {"titled, not cancellable", AgeGenderQuery::New(false, S("How old are you?")), false, "How old are you?"},
        {"empty title", AgeGenderQuery::New(true, S("")), true, ownTitle},
    };
    for (const Made& m : made)
    {
        const AgeGenderQueryFields::Card card(
            *AgeGenderQueryFields::Screen(*static_cast<bml::AgeGenderQuery*>(AgeGenderQuery::getCPtr(m.query))));
        EXPECT_EQ(card.title()->GetText(), m.title) << m.what;
        // Hidden is the opposite of cancellable: New(false) must give a hidden close button.
        EXPECT_EQ(card.closeButton()->IsHidden(), !m.cancellable) << m.what;
        m.query->Dispose();
    }
    // Unlike an empty title, a null one is refused, and the constructor throws, so there is no
    // query to dispose of.
    EXPECT_EQ(Describe(Raised([] { AgeGenderQuery::New(true, nullptr); })),
              "System.ArgumentNullException: null string");
}

// Done on the card reaches only the completed delegate, with the gender picked or none.
TEST_F(AgeQueryBinding, ACompletedQueryReachesTheCompletedDelegate)
{
    struct Answer
    {
        bool requiresGender;
        int genderButton; // 1 male, 2 female, 0 none
        const char* gender;
    };
    // The third row requires no gender and taps no button, so its expected gender is empty and its
    // line ends in a space.
    for (const Answer& a : {Answer{true, 1, "male"}, Answer{true, 2, "female"}, Answer{false, 0, ""}})
    {
        AgeAnswers::s_Lines.clear();
        AgeGenderQuery* query = AgeGenderQuery::New();
        // The screen belongs to the query, so this reference is used only up to Dispose at the end
        // of the round.
        bml::SAgeQueryController& c =
            *AgeGenderQueryFields::Screen(*static_cast<bml::AgeGenderQuery*>(AgeGenderQuery::getCPtr(query)));
        query->SetRequiresGender(a.requiresGender);
        query->Show(Make<AgeGenderQuery_CompletedCallback>("OnCompleted", 3),
                    Make<AgeGenderQuery_CancelledCallback>("OnCancelled", 0));
        // Day, month, year: 5, 3, 2001 reaches the delegate as "2001-03-05".
        AgeGenderQueryFields::PickDate(c, 5, 3, 2001);
        const AgeGenderQueryFields::Card card(c);
        if (a.genderButton == 1)
            card.maleButton()->SendTap();
        else if (a.genderButton == 2)
            card.femaleButton()->SendTap();
        card.doneButton()->SendTap();
        // The expected age comes from the controller's own calculation, since a fixed number would
        // go out of date as time passes.
        EXPECT_EQ(AgeAnswers::s_Lines,
                  std::vector<std::string>{std::to_string(c.ageFromBirthday(5, 3, 2001)) + " 2001-03-05 " + a.gender})
            << a.gender;
        EXPECT_FALSE(AgeGenderQueryFields::OnScreen(c));
        query->Dispose();
    }
}

// A later Show replaces the delegates of an earlier one: the card answers only the last ones.
TEST_F(AgeQueryBinding, ASecondShowReplacesTheDelegatesOfTheFirst)
{
    AgeGenderQuery* query = AgeGenderQuery::New();
    bml::SAgeQueryController& c =
        *AgeGenderQueryFields::Screen(*static_cast<bml::AgeGenderQuery*>(AgeGenderQuery::getCPtr(query)));
    // Two Shows on the same query with no answer in between, so the first pair of delegates is
    // still waiting when the second arrives.
    const auto showTwice = [&]
    {
        query->Show(Make<AgeGenderQuery_CompletedCallback>("OnEarlierCompleted", 3),
                    Make<AgeGenderQuery_CancelledCallback>("OnEarlierCancelled", 0));
        query->Show(Make<AgeGenderQuery_CompletedCallback>("OnCompleted", 3),
                    Make<AgeGenderQuery_CancelledCallback>("OnCancelled", 0));
    };
    showTwice();
    AgeGenderQueryFields::PickDate(c, 5, 3, 2001);
    AgeGenderQueryFields::Card(c).doneButton()->SendTap();
    // No gender was required or picked, so Done is accepted and the line ends in a space after the
    // date.
    EXPECT_EQ(AgeAnswers::s_Lines,
              std::vector<std::string>{std::to_string(c.ageFromBirthday(5, 3, 2001)) + " 2001-03-05 "});

    // The same query is shown again after its answer, this time to check the cancelled side. The
    // list is cleared because it is compared whole.
    AgeAnswers::s_Lines.clear();
    showTwice();
    AgeGenderQueryFields::Card(c).closeButton()->SendTap();
    EXPECT_EQ(AgeAnswers::s_Lines, std::vector<std::string>{"cancelled"});
    query->Dispose();
}

// The native side alone: a query made by its entry point is a director whose answers are
// dropped until it is connected; connecting a plain query or a null one changes nothing; a
// connected director hands each answer, with its handle and texts, to the pointer of its hook.
std::vector<std::string> g_HookLines;
// Plain functions stand in for the managed hooks. They print the handle as a number and never
// resolve it, so the test can pass any value: 7 gives "cancelled 7".
void RecordCancelled(intptr_t handle) { g_HookLines.push_back("cancelled " + std::to_string(handle)); }
// Both texts are appended as C strings, so neither may be null.
void RecordCompleted(intptr_t handle, int32_t age, const char* dateOfBirth, const char* gender)
{
    g_HookLines.push_back("completed " + std::to_string(handle) + " " + std::to_string(age) + " " + dateOfBirth +
                          " " + gender);
}

TEST_F(AgeQueryBinding, DirectorConnectStoresTheHooksOfADirectorOnly)
{
    // SetUp clears the delegates' list but not this one.
    g_HookLines.clear();
    // The order matters: the connect call takes the cancelled hook first and the completed one
    // second, and as untyped pointers the compiler would not notice a swap.
    void* const hooks[] = {reinterpret_cast<void*>(&RecordCancelled), reinterpret_cast<void*>(&RecordCompleted)};
    // No proxy owns this object, so the test deletes it itself at the end.
    void* native = BmlPINVOKE::new_AgeGenderQuery__SWIG_2();
    // The pointer is untyped, and dynamic_cast needs a class type, so it is first cast to the
    // base. The check proves that the entry point made the director subclass.
    ASSERT_NE(dynamic_cast<SwigDirector_AgeGenderQuery*>(static_cast<bml::AgeGenderQuery*>(native)), nullptr);
    BmlPINVOKE::AgeGenderQuery_callCancelledCallback(native, 7);
    BmlPINVOKE::AgeGenderQuery_callCompletedCallback(native, 8, 30, S("1990-01-02"), S("male"));
    EXPECT_TRUE(g_HookLines.empty()) << "answers before the connection are dropped";

    // An object of the base class itself, not a director, so connecting has nowhere to store the
    // hooks.
    bml::AgeGenderQuery plain;
    BmlPINVOKE::AgeGenderQuery_director_connect(&plain, hooks[0], hooks[1]);
    BmlPINVOKE::AgeGenderQuery_director_connect(nullptr, hooks[0], hooks[1]);
    BmlPINVOKE::AgeGenderQuery_callCancelledCallback(&plain, 7);
    EXPECT_TRUE(g_HookLines.empty()) << "a plain query keeps its empty hooks";

    BmlPINVOKE::AgeGenderQuery_director_connect(native, hooks[0], hooks[1]);
    BmlPINVOKE::AgeGenderQuery_callCancelledCallback(native, 7);
    BmlPINVOKE::AgeGenderQuery_callCompletedCallback(native, 8, 30, S("1990-01-02"), S(""));
    // The explicit twin runs the base class's empty hook even on a connected director, so handle 9
    // must be missing from the lines below.
    BmlPINVOKE::AgeGenderQuery_callCancelledCallbackSwigExplicitAgeGenderQuery(native, 9);
    // Only the answers given after the connection appear. The empty gender leaves a space at the
    // end of the second line.
    EXPECT_EQ(g_HookLines, (std::vector<std::string>{"cancelled 7", "completed 8 30 1990-01-02 "}));
    EXPECT_FALSE(SWIGPendingException::get_Pending());
    BmlPINVOKE::delete_AgeGenderQuery(native);
    BmlPINVOKE::delete_AgeGenderQuery(nullptr);
}

// Show takes a missing delegate as it is; only an answer meant for it fails, in its guard, and
// the other delegate still hears its own answer.
TEST_F(AgeQueryBinding, AMissingDelegateFailsOnlyWhenItsAnswerComes)
{
    AgeGenderQuery* query = AgeGenderQuery::New();
    bml::SAgeQueryController& c =
        *AgeGenderQueryFields::Screen(*static_cast<bml::AgeGenderQuery*>(AgeGenderQuery::getCPtr(query)));
    // The completed delegate is missing, but closing the card asks only for the cancelled one, so
    // nothing fails.
    query->Show(nullptr, Make<AgeGenderQuery_CancelledCallback>("OnCancelled", 0));
    AgeGenderQueryFields::Card(c).closeButton()->SendTap();
    EXPECT_EQ(AgeAnswers::s_Lines, std::vector<std::string>{"cancelled"});
    {
        // Each block has its own capture, so each count covers one failing answer alone.
        LogCapture log;
        query->Show(nullptr, Make<AgeGenderQuery_CancelledCallback>("OnCancelled", 0));
        AgeGenderQueryFields::PickDate(c, 5, 3, 2001);
        AgeGenderQueryFields::Card(c).doneButton()->SendTap();
        // The failure is logged once and does not escape from the tap; the check after both blocks
        // shows that it is not left pending either.
        EXPECT_EQ(log.Count("A delegate called from native code threw"), 1) << log.Text();
    }
    {
        LogCapture log;
        // The same with the roles swapped: the cancelled delegate is missing and the close button
        // asks for it.
        query->Show(Make<AgeGenderQuery_CompletedCallback>("OnCompleted", 3), nullptr);
        AgeGenderQueryFields::Card(c).closeButton()->SendTap();
        EXPECT_EQ(log.Count("A delegate called from native code threw"), 1) << log.Text();
    }
    // Still the single line from the first round: neither failing answer was passed to the other
    // delegate instead.
    EXPECT_EQ(AgeAnswers::s_Lines, std::vector<std::string>{"cancelled"});
    EXPECT_FALSE(SWIGPendingException::get_Pending());
    query->Dispose();
}

// Goes from the colour record to the card: components and the default alpha, the named colours and
// their independence, then the three setters and the parts they colour.
TEST_F(AgeQueryBinding, ColoursAreFourBytesAndNamedColoursAreFreshCopies)
{
    // Three components are enough; alpha then defaults to 255, fully opaque.
    AgeGenderQuery_Color* colour = AgeGenderQuery_Color::New(10, 20, 30);
    EXPECT_EQ((std::vector<int>{colour->get_R(), colour->get_G(), colour->get_B(), colour->get_A()}),
              (std::vector<int>{10, 20, 30, 255}));
    colour->set_G(200);
    EXPECT_EQ(colour->get_G(), 200);

    struct Named
    {
        AgeGenderQuery_Color* (*make)();
        std::vector<int> components;
    };
    // Full green is named Lime here. The expected components are written out, so a mix-up between
    // two names would show.
    const Named named[] = {{&AgeGenderQuery_Color::White, {255, 255, 255, 255}},
                           {&AgeGenderQuery_Color::Black, {0, 0, 0, 255}},
                           {&AgeGenderQuery_Color::Red, {255, 0, 0, 255}},
                           {&AgeGenderQuery_Color::Lime, {0, 255, 0, 255}},
                           {&AgeGenderQuery_Color::Blue, {0, 0, 255, 255}},
                           {&AgeGenderQuery_Color::Yellow, {255, 255, 0, 255}}};
    for (const Named& n : named)
    {
        AgeGenderQuery_Color* made = n.make();
        EXPECT_EQ((std::vector<int>{made->get_R(), made->get_G(), made->get_B(), made->get_A()}), n.components);
        made->Dispose();
    }
    // Each read is a copy of its own: changing one leaves the named colour as it was.
    AgeGenderQuery_Color* first = AgeGenderQuery_Color::Yellow();
    AgeGenderQuery_Color* second = AgeGenderQuery_Color::Yellow();
    // The proxy owns its copy, which is why each named colour read here is also disposed of.
    EXPECT_TRUE(first->swigCMemOwn);
    EXPECT_NE(AgeGenderQuery_Color::getCPtr(first), AgeGenderQuery_Color::getCPtr(second));
    first->set_B(9);
    EXPECT_EQ(second->get_B(), 0);
    // Read after the change to the first copy: a blue of 0 here shows that the source of the
    // copies was not altered, beyond the second copy being separate.
    AgeGenderQuery_Color* third = AgeGenderQuery_Color::Yellow();
    EXPECT_EQ(third->get_B(), 0);
    third->Dispose();

    // Each colour reaches its part of the card, every component divided by 255; a null colour
    // changes nothing.
    AgeGenderQuery* query = AgeGenderQuery::New();
    const AgeGenderQueryFields::Card card(
        *AgeGenderQueryFields::Screen(*static_cast<bml::AgeGenderQuery*>(AgeGenderQuery::getCPtr(query))));
    // Alpha 51 is chosen to divide evenly: 51 / 255 = 0.2, the value expected on the card.
    AgeGenderQuery_Color* translucent = AgeGenderQuery_Color::New(10, 20, 30, 51);
    AgeGenderQuery_Color* red = AgeGenderQuery_Color::Red();
    AgeGenderQuery_Color* blue = AgeGenderQuery_Color::Blue();
    query->SetTextColor(translucent);
    query->SetButtonTextColor(red);
    query->SetHighlightColor(blue);
    const UIKit::Color text{10.0F / 255.0F, 20.0F / 255.0F, 30.0F / 255.0F, 0.2F};
    EXPECT_EQ(card.title()->GetTextColor(), text);
    EXPECT_EQ(card.termsLink()->GetTextColor(), text);
    // The button text colour reaches both the done button and the day button; red's 255, 0, 0, 255
    // becomes 1, 0, 0, 1.
    EXPECT_EQ(card.doneButton()->GetTitleColor(UIKit::kControlStateNormal), (UIKit::Color{1, 0, 0, 1}));
    EXPECT_EQ(card.dayButton()->GetTitleColor(UIKit::kControlStateNormal), (UIKit::Color{1, 0, 0, 1}));
    // Called through the proxy, so the null colour is thrown at the caller and nothing stays
    // pending.
    EXPECT_EQ(Describe(Raised([&] { query->SetHighlightColor(nullptr); })),
              "System.ArgumentNullException: bml::AgeGenderQuery::Color const & type is null");
    EXPECT_EQ(Describe(Raised([&] { query->SetTextColor(nullptr); })),
              "System.ArgumentNullException: bml::AgeGenderQuery::Color const & type is null");
    EXPECT_EQ(card.title()->GetTextColor(), text);
    // The highlight shows while the link is pressed.
    card.termsLink()->TapBegan({1.0F, 1.0F});
    EXPECT_EQ(card.termsLink()->GetTextColor(), (UIKit::Color{0, 0, 1, 1}));
    // Cancelling ends the press without completing a tap, and the link goes back to the text
    // colour set earlier.
    card.termsLink()->TapCancelled();
    EXPECT_EQ(card.termsLink()->GetTextColor(), text);
    query->Dispose();
    for (AgeGenderQuery_Color* made : {translucent, red, blue})
        made->Dispose();
    colour->Dispose();
    first->Dispose();
    second->Dispose();
}

} // namespace
} // namespace BindingTest
