// Values of the matchmakers and flows through the binding: Variant kinds, their readers and
// the wrong-kind error as a managed exception, and the defaults of the response and
// participant records.

#include "tests/bindings/managed/BindingFixture.h"

#include "bindings/BmlEntryPoints.h"
#include "source/talmor/flow/Flow.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace BindingTest
{
namespace
{
using Bml::Variant;

using MatchmakingValues = BindingFixture;

TEST_F(MatchmakingValues, VariantsKeepTheirKindAndRefuseTheOthers)
{
    Variant* none = Variant::New();
    Variant* text = Variant::New(S("red"));
    Variant* flag = Variant::New(true);
    Variant* small = Variant::New(int32_t{-1});
    Variant* wide = Variant::New((int64_t{1} << 32) + 5);
    Variant* real = Variant::New(2.5);
    EXPECT_EQ(none->GetKind(), Variant_Kind::None);
    EXPECT_EQ(text->GetKind(), Variant_Kind::String);
    EXPECT_EQ(flag->GetKind(), Variant_Kind::Bool);
    EXPECT_EQ(small->GetKind(), Variant_Kind::Int64) << "a 32-bit integer is a 64-bit one";
    EXPECT_EQ(wide->GetKind(), Variant_Kind::Int64);
    EXPECT_EQ(real->GetKind(), Variant_Kind::Double);
    EXPECT_EQ(Managed::ToUtf8(text->AsString()), "red");
    EXPECT_TRUE(flag->AsBool());
    EXPECT_EQ(small->AsInt64(), -1) << "sign-extended";
    EXPECT_EQ(wide->AsInt64(), (int64_t{1} << 32) + 5);
    EXPECT_EQ(real->AsDouble(), 2.5);

    // No reader converts between kinds; an empty variant fails them all.
    const std::function<void()> wrong[] = {
        [&] { small->AsDouble(); }, [&] { flag->AsInt64(); },  [&] { real->AsString(); },
        [&] { text->AsBool(); },    [&] { none->AsString(); }, [&] { none->AsInt64(); },
    };
    for (const auto& read : wrong)
        EXPECT_EQ(Describe(Raised(read)), "System.SystemException: Invalid type for Variant");
    EXPECT_EQ(Describe(Raised([] { Variant::New(static_cast<System::String*>(nullptr)); })),
              "System.ArgumentNullException: null string");
    for (Variant* v : {none, text, flag, small, wide, real})
        v->Dispose();
}

// The native readers under the SDK's own names answer flags as exactly 0 or 1 and refuse
// another kind as the managed readers do; a flag given as any non-zero value is stored as 1.
TEST_F(MatchmakingValues, NativeVariantReadersAnswerTheirKindOnly)
{
    void* flag = CSharp_new_Variant__SWIG_2(5);
    void* small = CSharp_new_Variant__SWIG_3(-1);
    void* wide = CSharp_new_Variant__SWIG_4(int64_t{1} << 40);
    void* real = CSharp_new_Variant__SWIG_5(0.25);
    void* text = CSharp_new_Variant__SWIG_1("red");
    void* none = CSharp_new_Variant__SWIG_0();
    EXPECT_EQ(CSharp_Variant_getBool(flag), 1u);
    EXPECT_EQ(CSharp_Variant_getType(flag), 2);
    EXPECT_EQ(CSharp_Variant_getInteger(small), -1) << "sign-extended to 64 bits";
    EXPECT_EQ(CSharp_Variant_getType(small), 3);
    EXPECT_EQ(CSharp_Variant_getInteger(wide), int64_t{1} << 40);
    EXPECT_EQ(CSharp_Variant_getDouble(real), 0.25);
    EXPECT_EQ(Managed::ToUtf8(Bml::BmlPINVOKE::Variant_getString(text)), "red");
    EXPECT_EQ(CSharp_Variant_getType(none), 0);
    EXPECT_FALSE(Bml::SWIGPendingException::get_Pending());

    const std::pair<const char*, std::function<void()>> wrong[] = {
        {"double of an integer", [&] { CSharp_Variant_getDouble(small); }},
        {"integer of a flag", [&] { CSharp_Variant_getInteger(flag); }},
        {"flag of a text", [&] { CSharp_Variant_getBool(text); }},
        {"text of nothing", [&] { Bml::BmlPINVOKE::Variant_getString(none); }},
    };
    for (const auto& [what, read] : wrong)
    {
        read();
        EXPECT_EQ(Describe(Bml::SWIGPendingException::Retrieve()), "System.SystemException: Invalid type for Variant")
            << what;
    }
    for (void* v : {flag, small, wide, real, text, none})
        CSharp_delete_Variant(v);

    Bml::AppTrack_Params* params = Bml::AppTrack_Params::New();
    void* record = Bml::AppTrack_Params::getCPtr(params);
    CSharp_AppTrack_Params_debugMode_set(record, 5);
    EXPECT_EQ(CSharp_AppTrack_Params_debugMode_get(record), 1u);
    CSharp_AppTrack_Params_debugMode_set(record, 0);
    EXPECT_EQ(CSharp_AppTrack_Params_debugMode_get(record), 0u);
    params->Dispose();
}

TEST_F(MatchmakingValues, NewRecordsHoldTheirDefaults)
{
    Bml::OnlineMatchmaker_Response* lobby = Bml::OnlineMatchmaker_Response::New();
    EXPECT_EQ(lobby->get_Code(), 7) << "an error until the service answers";
    EXPECT_EQ(Managed::ToUtf8(lobby->get_Message()), "");
    lobby->set_Message(S("full"));
    lobby->set_Code(3);
    EXPECT_EQ(Describe(Raised([&] { lobby->set_Message(nullptr); })), "System.ArgumentNullException: null string");
    EXPECT_EQ(Managed::ToUtf8(lobby->get_Message()) + " " + std::to_string(lobby->get_Code()), "full 3");
    Bml::Flow_Response* flow = Bml::Flow_Response::New();
    EXPECT_EQ(flow->get_Code(), 0);
    Bml::Flow_Participant* participant = Bml::Flow_Participant::New();
    EXPECT_EQ(participant->get_State(), 0);
    participant->set_State(3);
    EXPECT_EQ(static_cast<bml::Flow::Participant*>(Bml::Flow_Participant::getCPtr(participant))->state, 3);
    EXPECT_EQ(Describe(Raised([&] { participant->set_AccountId(nullptr); })),
              "System.ArgumentNullException: null string");
    lobby->Dispose();
    flow->Dispose();
    participant->Dispose();

    // The tracking kit's record: three empty texts and no debug mode; a refused text keeps the
    // one before.
    Bml::AppTrack_Params* tracking = Bml::AppTrack_Params::New();
    EXPECT_EQ(Managed::ToUtf8(tracking->get_Sdk()) + "|" + Managed::ToUtf8(tracking->get_PublisherId()) + "|" +
                  Managed::ToUtf8(tracking->get_AppId()),
              "||");
    EXPECT_FALSE(tracking->get_DebugMode());
    tracking->set_Sdk(S("Kit"));
    EXPECT_EQ(Describe(Raised([&] { tracking->set_Sdk(nullptr); })), "System.ArgumentNullException: null string");
    EXPECT_EQ(Managed::ToUtf8(tracking->get_Sdk()), "Kit");
    tracking->Dispose();

    // A flow needs an identity: the SDK's refusal arrives as a managed exception.
    EXPECT_EQ(Describe(Raised([] { Bml::Flow::New(nullptr); })), "System.SystemException: Flow: Identity is null.");
}

} // namespace
} // namespace BindingTest
