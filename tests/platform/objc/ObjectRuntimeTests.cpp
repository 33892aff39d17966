// The object-runtime services: classes made by name, error descriptions, defaults kept
// in the preferences file.

#include "platform/objc/ObjectRuntime.h"

#include "Runtime/Platform/PrefsStore.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// A class of the test's own, so that the cast below can tell that the object came from the
// registered factory.
class Banner : public ObjC::Object
{
public:
    int shown = 0;
};

TEST(ObjectRuntimeTest, ClassesAreMadeByNameAndUnknownNamesGiveNothing)
{
    int made = 0;
    // The factory keeps a reference to a local counter, so it must be unregistered before this
    // test returns.
    ObjC::RegisterClass("TalBannerView",
                        [&made]
                        {
                            ++made;
                            return std::make_shared<Banner>();
                        });
    EXPECT_TRUE(ObjC::ClassExists("TalBannerView"));
    std::shared_ptr<ObjC::Object> a = ObjC::CreateInstance("TalBannerView");
    std::shared_ptr<ObjC::Object> b = ObjC::CreateInstance("TalBannerView");
    ASSERT_NE(dynamic_cast<Banner*>(a.get()), nullptr);
    // Each call runs the factory again; instances are neither shared nor kept for reuse.
    EXPECT_NE(a, b);
    EXPECT_EQ(made, 2);
    // A name nobody registered gives null, so callers have to check before using the result.
    EXPECT_EQ(ObjC::CreateInstance("GADInterstitial"), nullptr);
    ObjC::UnregisterClass("TalBannerView");
    EXPECT_FALSE(ObjC::ClassExists("TalBannerView"));
    EXPECT_EQ(ObjC::CreateInstance("TalBannerView"), nullptr);
}

TEST(ObjectRuntimeTest, ErrorsDescribeThemselves)
{
    // With no description in its details, the error builds a sentence from its domain and code.
    ObjC::Error plain{"TalmorAdsErrorDomain", 3, {}};
    EXPECT_EQ(plain.LocalizedDescription(), "The operation couldn't be completed. (TalmorAdsErrorDomain error 3.)");
    // A description under this key is used as it stands, and domain and code no longer appear.
    ObjC::Error described{"NSURLErrorDomain", -1009, {{ObjC::Error::kLocalizedDescriptionKey, "Offline."}}};
    EXPECT_EQ(described.LocalizedDescription(), "Offline.");
}

TEST(ObjectRuntimeTest, DefaultsLiveInThePreferencesFile)
{
    const std::string folder = MakeTestTempDir("objc-defaults");
    PrefsStoreSetFolder(folder);
    ObjC::UserDefaults& defaults = ObjC::UserDefaults::Standard();
    defaults.SetString("channel.lastVideo", "v42");
    defaults.SetInteger("channel.views", 7);
    // Asserted, because the values read below mean nothing unless they were written out first.
    ASSERT_TRUE(defaults.Synchronize());
    PrefsStoreSetFolder(folder); // read back from the file
    EXPECT_EQ(defaults.StringForKey("channel.lastVideo"), "v42");
    EXPECT_EQ(defaults.IntegerForKey("channel.views"), 7);
    defaults.RemoveObjectForKey("channel.views");
    // A removed key is gone at once, with no Synchronize in between.
    EXPECT_FALSE(defaults.HasKey("channel.views"));
    PrefsStoreSetFolder("");
}

} // namespace
