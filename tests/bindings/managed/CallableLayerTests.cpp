// The C-callable names of the entry points (Bml_...): the cloud facade under its own names,
// and containers reached through them report as the entry points do.

#include "tests/bindings/managed/BindingFixture.h"

#include "bindings/BmlEntryPoints.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/CloudSettings.h"

#include <cstdint>
#include <cstdlib>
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

} // namespace
} // namespace BindingTest
