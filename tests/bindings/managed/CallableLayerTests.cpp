// The C-callable names of the entry points (Bml_...): the cloud facade under its own names,
// and containers reached through them report as the entry points do.

#include "tests/bindings/managed/BindingFixture.h"

#include "bindings/BmlEntryPoints.h"
#include "bindings/native/ServiceManager.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/CloudSettings.h"
#include "tests/Basalt/source/LogRecords.h"

#include "Basalt/source/io/File.h"
#include "Basalt/source/lang/Event.h"
#include "Basalt/source/lang/Log.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>

using namespace Bml;

namespace BindingTest
{
namespace
{
class CallableLayer : public BindingFixture
{
protected:
    // Takes a text result (the string callback's buffer) and frees it; "<null>" for none.
    static std::string Take(char* text)
    {
        if (text == nullptr)
            return "<null>";
        std::string out(text);
        std::free(text);
        return out;
    }
};

TEST_F(CallableLayer, CloudFacadeUnderItsOwnNames)
{
    // The facade's own version constants, not copies of them.
    void* sdk = Bml_Cloud_SDK_VERSION_get();
    EXPECT_EQ(sdk, static_cast<const void*>(&bml::Cloud::SDK_VERSION));
    EXPECT_EQ(Bml_Cloud_BASALT_VERSION_get(), static_cast<const void*>(&bml::Cloud::BASALT_VERSION));
    EXPECT_EQ(bml::Cloud::BASALT_VERSION.revision, 38);
    EXPECT_EQ(Take(Bml_Version_text_get(sdk)), "2.4.1.0");
    EXPECT_EQ(Bml_Version_major_get(sdk), 2);
    EXPECT_EQ(Take(Bml_Version_toString(Bml_Cloud_BASALT_VERSION_get())), "1.4.38.0");
    // Both versions are the numbers the SDK reports to its servers: two decimal digits a part
    // after the first for the SDK, a byte a part for the base framework.
    const auto number = [](void* version, bool bytes)
    {
        const int parts[] = {Bml_Version_major_get(version), Bml_Version_minor_get(version),
                             Bml_Version_revision_get(version), Bml_Version_build_get(version)};
        return bytes ? (parts[0] << 16) | (parts[1] << 8) | parts[2]
                     : ((parts[0] * 100 + parts[1]) * 100 + parts[2]) * 100 + parts[3];
    };
    EXPECT_EQ(std::to_string(number(sdk, false)), bml::cloudsettings::kSdkVersion);
    EXPECT_EQ(std::to_string(number(Bml_Cloud_BASALT_VERSION_get(), true)), bml::cloudsettings::kBasaltVersion);
    EXPECT_EQ(Take(Bml_Cloud_PRODUCTION_SERVER_get()), bml::Cloud::productionServerUrl);
    EXPECT_EQ(Take(Bml_Cloud_ALTERNATE_SERVER_2_get()), bml::Cloud::alternateServerUrl2);

    const int before = bml::Cloud::getDefaultTimeout();
    // No time-out of zero or less: those store the default.
    for (const int timeout : {0, -5, INT32_MIN})
    {
        Bml_Cloud_setDefaultTimeout(1234);
        EXPECT_EQ(bml::Cloud::getDefaultTimeout(), 1234);
        Bml_Cloud_setDefaultTimeout(timeout);
        EXPECT_EQ(bml::Cloud::getDefaultTimeout(), 30000) << timeout;
    }
    Bml_Cloud_setDefaultTimeout(before);

    Bml_Cloud_handleOpenUrl__SWIG_0("app://x", nullptr);
    EXPECT_EQ(Describe(SWIGPendingException::Retrieve()), "System.ArgumentNullException: null string");
    Bml_Cloud_handleMessage("a", "b", nullptr);
    EXPECT_EQ(Describe(SWIGPendingException::Retrieve()),
              "System.ArgumentNullException: std::map< std::string,std::string,std::less< std::string > > const & "
              "type is null");
}

// Each variant reaches the SDK with the texts it was given and empty ones for those it lacks;
// the lifecycle calls raise the SDK's events.
TEST_F(CallableLayer, CloudCallsHandTheirTextsToTheSdk)
{
    const std::string data = io::getAppDataPath(), cache = io::getCachePath(), resource = io::getResourcePath();
    const std::pair<std::function<void()>, const char*> setUps[] = {
        {[] { Bml_Cloud_initialize__SWIG_0("Maker", "Game"); }, "publisherName :Maker, productName :Game, absolutePath :"},
        {[] { Bml_Cloud_initialize__SWIG_1("Maker"); }, "publisherName :Maker, productName :, absolutePath :"},
        {[] { Bml_Cloud_initialize__SWIG_2(); }, "publisherName :, productName :, absolutePath :"},
        {[] { Bml_Cloud_initializeWithPath__SWIG_0("/abs/dir"); }, "publisherName :, productName :, absolutePath :/abs/dir"},
        {[] { Bml_Cloud_initializeWithPath__SWIG_1(); }, "publisherName :, productName :, absolutePath :"},
    };
    for (const auto& [call, line] : setUps)
    {
        LogRecords records;
        lang::log::addListener(&records);
        call();
        lang::log::removeListener(&records);
        EXPECT_TRUE(records.contains(std::string("initDefaultPaths - ") + line)) << line;
    }
    io::setAppDataPath(data);
    io::setCachePath(cache);
    io::setResourcePath(resource);

    std::vector<std::string> heard;
    auto front = lang::event::listen(bml::Cloud::foregroundEvent, [&] { heard.push_back("foreground"); });
    auto back = lang::event::listen(bml::Cloud::backgroundEvent, [&] { heard.push_back("background"); });
    auto app = lang::event::listen(bml::Cloud::reservedEvent, [&] { heard.push_back("application"); });
    auto text = lang::event::listen(bml::Cloud::textEvent, [&](const std::string& t) { heard.push_back("text " + t); });
    auto url = lang::event::listen(bml::Cloud::urlOpenedEvent, [&](const std::string& u) { heard.push_back("url " + u); });
    Bml_Cloud_onBackground();
    Bml_Cloud_onForeground();
    Bml_Cloud_onApplicationEvent();
    Bml_Cloud_fireTextEvent("hello");
    Bml_Cloud_fireTextEvent(nullptr);
    EXPECT_EQ(Describe(SWIGPendingException::Retrieve()), "System.ArgumentNullException: null string");
    Bml_Cloud_handleOpenUrl__SWIG_1("app://one");
    Bml_Cloud_handleOpenUrl__SWIG_0("app://two", "source");
    EXPECT_EQ(heard, (std::vector<std::string>{"background", "foreground", "application", "text hello", "url app://one",
                                               "url app://two"}));
}

// A new version record is all zeros with an empty text; a null text is refused and keeps
// the one stored.
TEST_F(CallableLayer, VersionRecordsStartEmptyAndKeepTheirTextOnANullOne)
{
    void* version = Bml_new_Version();
    EXPECT_EQ(Bml_Version_major_get(version), 0);
    EXPECT_EQ(Bml_Version_minor_get(version), 0);
    EXPECT_EQ(Bml_Version_revision_get(version), 0);
    EXPECT_EQ(Bml_Version_build_get(version), 0);
    EXPECT_EQ(Take(Bml_Version_text_get(version)), "");
    Bml_Version_text_set(version, "3.0.1.2");
    Bml_Version_text_set(version, nullptr);
    EXPECT_EQ(Describe(SWIGPendingException::Retrieve()), "System.ArgumentNullException: null string");
    EXPECT_EQ(Take(Bml_Version_toString(version)), "3.0.1.2");
    Bml_delete_Version(version);
    Bml_delete_Version(nullptr);
}

// The service manager's set-up record: five fields that start empty and keep what they are
// given; a null text is refused and keeps the stored one; setters on no record do nothing.
TEST_F(CallableLayer, ServiceManagerParamsKeepTheirFiveTexts)
{
    using Set = void (*)(void*, const char*);
    using Get = char* (*)(void*);
    const struct
    {
        const char* field;
        Set set;
        Get get;
    } fields[] = {
        {"serverUrl", Bml_ServiceManager_Params_serverUrl_set, Bml_ServiceManager_Params_serverUrl_get},
        {"clientId", Bml_ServiceManager_Params_clientId_set, Bml_ServiceManager_Params_clientId_get},
        {"clientVersion", Bml_ServiceManager_Params_clientVersion_set, Bml_ServiceManager_Params_clientVersion_get},
        {"clientSecret", Bml_ServiceManager_Params_clientSecret_set, Bml_ServiceManager_Params_clientSecret_get},
        {"distributionChannel", Bml_ServiceManager_Params_distributionChannel_set,
         Bml_ServiceManager_Params_distributionChannel_get},
    };
    void* params = Bml_new_ServiceManager_Params();
    for (const auto& f : fields)
        EXPECT_EQ(Take(f.get(params)), "") << f.field;
    for (const auto& f : fields)
        f.set(params, f.field);
    for (const auto& f : fields)
    {
        f.set(params, nullptr);
        EXPECT_EQ(Describe(SWIGPendingException::Retrieve()), "System.ArgumentNullException: null string") << f.field;
        f.set(nullptr, "x");
        EXPECT_EQ(SWIGPendingException::Retrieve(), nullptr) << f.field;
    }
    const auto& stored = *static_cast<bml::ServiceManager::Params*>(params);
    EXPECT_EQ(stored.clientSecret, "clientSecret") << "each text lands in its own field";
    for (const auto& f : fields)
        EXPECT_EQ(Take(f.get(params)), f.field);
    Bml_delete_ServiceManager_Params(params);
    Bml_delete_ServiceManager_Params(nullptr);

    // The version's setters on no record do nothing either.
    Bml_Version_major_set(nullptr, 1);
    Bml_Version_text_set(nullptr, "1.0");
    EXPECT_EQ(SWIGPendingException::Retrieve(), nullptr);
}

TEST_F(CallableLayer, ContainersReportAsTheEntryPointsDo)
{
    void* map = Bml_new_StringDict__SWIG_0();
    Bml_StringDict_Add(map, "k", "old");
    Bml_StringDict_Add(map, "k", "new");
    EXPECT_EQ(ParamNameOf(SWIGPendingException::Retrieve()), "key already exists");
    EXPECT_EQ(Take(Bml_StringDict_getitem(map, "k")), "old");
    Bml_StringDict_setitem(map, "k", "new");
    EXPECT_EQ(Take(Bml_StringDict_getitem(map, "k")), "new");
    EXPECT_EQ(Take(Bml_StringDict_getitem(map, "absent")), "<null>");
    EXPECT_EQ(ParamNameOf(SWIGPendingException::Retrieve()), "key not found");
    Bml_delete_StringDict(map);
    Bml_delete_StringDict(nullptr);

    void* list = Bml_new_StringList__SWIG_0();
    Bml_StringList_Add(list, "p");
    Bml_StringList_Add(list, "q");
    EXPECT_EQ(Bml_StringList_GetRange(list, 1, 2), nullptr);
    EXPECT_EQ(Describe(SWIGPendingException::Retrieve()), "System.ArgumentException: invalid range");
    EXPECT_EQ(Bml_StringList_IndexOf(list, nullptr), 0);
    EXPECT_EQ(Describe(SWIGPendingException::Retrieve()), "System.ArgumentNullException: null string");
    EXPECT_EQ(Bml_StringList_LastIndexOf(list, "q"), 1);
    EXPECT_EQ(Bml_StringList_size(list), 2u);
    Bml_delete_StringList(list);
}

// The list operations at the edges of their ranges: the first failing check decides, a refused
// call changes nothing and answers its zero value, and the value operations compare texts.
TEST_F(CallableLayer, ListOperationsAtTheEdgesOfTheirRanges)
{
    const auto make = [](std::initializer_list<const char*> texts)
    {
        void* list = Bml_new_StringList__SWIG_0();
        for (const char* text : texts)
            Bml_StringList_Add(list, text);
        return list;
    };
    const auto contents = [](void* list)
    {
        std::string out;
        for (uint32_t i = 0; i < Bml_StringList_size(list); ++i)
            out += Take(Bml_StringList_getitemcopy(list, static_cast<int32_t>(i)));
        return out;
    };
    // The pending exception a call left: kind, message and parameter name, or "none".
    const auto failure = []
    {
        System::Exception* raised = SWIGPendingException::Retrieve();
        return raised == nullptr ? std::string("none") : Describe(raised) + " | " + ParamNameOf(raised);
    };
    // An out-of-range report has no message of its own: the runtime's default stands.
    const std::string index = "System.ArgumentOutOfRangeException: Argument is out of range. | index";
    const std::string invalid = "System.ArgumentException: invalid range | ";
    void* list = make({"a", "b", "c"});
    void* empty = Bml_new_StringList__SWIG_0();
    void* two = make({"x", "y"});
    struct Case
    {
        const char* what;
        std::function<void()> call;
        std::string raised;
        const char* after;
    };
    const Case cases[] = {
        {"no wrap past the end", [&] { EXPECT_EQ(Bml_StringList_GetRange(list, 1, INT32_MAX), nullptr); }, invalid, "abc"},
        {"range one past the end", [&] { EXPECT_EQ(Bml_StringList_GetRange(list, 4, 0), nullptr); }, invalid, "abc"},
        {"empty range at the end", [&] { Bml_delete_StringList(Bml_StringList_GetRange(list, 3, 0)); }, "none", "abc"},
        {"index before count", [&] { Bml_StringList_RemoveRange(list, -1, -1); }, index, "abc"},
        {"nothing removed at the end", [&] { Bml_StringList_RemoveRange(list, 3, 0); }, "none", "abc"},
        {"nothing reversed at the end", [&] { Bml_StringList_Reverse__SWIG_1(list, 3, 0); }, "none", "abc"},
        {"one reversed stays", [&] { Bml_StringList_Reverse__SWIG_1(list, 1, 1); }, "none", "abc"},
        {"empty source at the end", [&] { Bml_StringList_SetRange(list, 3, empty); }, "none", "abc"},
        {"empty source past the end", [&] { Bml_StringList_SetRange(list, 4, empty); }, index, "abc"},
        {"source running past the end", [&] { Bml_StringList_SetRange(list, 2, two); }, index, "abc"},
        {"read at the end", [&] { EXPECT_EQ(Take(Bml_StringList_getitem(list, 3)), "<null>"); }, index, "abc"},
        {"write at the end", [&] { Bml_StringList_setitem(list, 3, "z"); }, index, "abc"},
        {"null text before a bad index", [&] { Bml_StringList_Insert(list, 9, nullptr); },
         "System.ArgumentNullException: null string | <none>", "abc"},
        {"insert at the end appends", [&] { Bml_StringList_Insert(list, 3, "d"); }, "none", "abcd"},
        {"remove at the end", [&] { Bml_StringList_RemoveAt(list, 4); }, index, "abcd"},
    };
    for (const Case& c : cases)
    {
        c.call();
        EXPECT_EQ(failure(), c.raised) << c.what;
        EXPECT_EQ(contents(list), c.after) << c.what;
    }

    // Texts compare by length and bytes; Remove takes the first equal one only.
    void* repeated = make({"p", "q", "p"});
    EXPECT_EQ(Bml_StringList_IndexOf(repeated, "p"), 0);
    EXPECT_EQ(Bml_StringList_LastIndexOf(repeated, "p"), 2);
    EXPECT_EQ(Bml_StringList_IndexOf(repeated, "p\0"), 0) << "the text ends at its terminator";
    EXPECT_EQ(Bml_StringList_IndexOf(empty, "p"), -1);
    EXPECT_EQ(Bml_StringList_Remove(repeated, "p"), 1u);
    EXPECT_EQ(contents(repeated), "qp");
    EXPECT_EQ(Bml_StringList_Remove(repeated, "pp"), 0u);
    EXPECT_EQ(contents(repeated), "qp");
    // A null text: "null string" and false, 0, 0, false; never -1.
    const std::pair<const char*, std::function<int64_t()>> nulls[] = {
        {"Contains", [&] { return Bml_StringList_Contains(repeated, nullptr); }},
        {"IndexOf", [&] { return Bml_StringList_IndexOf(repeated, nullptr); }},
        {"LastIndexOf", [&] { return Bml_StringList_LastIndexOf(repeated, nullptr); }},
        {"Remove", [&] { return Bml_StringList_Remove(repeated, nullptr); }},
    };
    for (const auto& [what, call] : nulls)
    {
        EXPECT_EQ(call(), 0) << what;
        EXPECT_EQ(failure(), "System.ArgumentNullException: null string | <none>") << what;
    }
    EXPECT_EQ(contents(repeated), "qp");

    // A record list checks its value before the count, and makes nothing for either.
    EXPECT_EQ(Bml_Users_Repeat(nullptr, -1), nullptr);
    EXPECT_EQ(failure(), "System.ArgumentNullException: bml::User const & type is null | <none>");
    EXPECT_EQ(Bml_new_Users__SWIG_2(-1), nullptr);
    EXPECT_EQ(failure(), "System.ArgumentOutOfRangeException: Argument is out of range. | capacity");
    void* users = Bml_new_Users__SWIG_2(0);
    EXPECT_EQ(Bml_Users_size(users), 0u);
    Bml_delete_Users(users);
    Bml_delete_Users(nullptr);

    for (void* made : {list, empty, two, repeated})
        Bml_delete_StringList(made);
}

} // namespace
} // namespace BindingTest
