// Preferred languages from the locale variables, turned into language_REGION names.

#include "Basalt/source/pf/Locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
class LocaleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        {
            const char* value = std::getenv(variable);
            saved.emplace_back(variable, value != nullptr ? value : "\x01");
            unsetenv(variable);
        }
    }
    void TearDown() override
    {
        for (const auto& [variable, value] : saved)
        {
            if (value == "\x01")
                unsetenv(variable.c_str());
            else
                setenv(variable.c_str(), value.c_str(), 1);
        }
    }
    std::vector<std::pair<std::string, std::string>> saved;
};

using Names = std::vector<std::string>;

TEST_F(LocaleTest, EntriesBecomeLanguageRegionNames)
{
    EXPECT_EQ(Names{}, pf::Locale().getPreferedLanguages());
    setenv("LANGUAGE", "pt:pt-PT:PT:zh-Hans:zh-Hant:zh-Hant-HK:en-GB:fi:en", 1);
    EXPECT_EQ((Names{"pt_BR", "pt_PT", "pt_PT", "zh_CN", "zh_TW", "zh_Hant_HK", "en_GB", "fi_FI", "en_EN"}),
              pf::Locale().getPreferedLanguages());
    // Each entry of the system's list gives one name, even one that an earlier entry gave too;
    // an entry repeated by the locale in force is one entry.
    setenv("LANGUAGE", "en:en_EN", 1);
    setenv("LANG", "en_EN.UTF-8", 1);
    EXPECT_EQ((Names{"en_EN", "en_EN"}), pf::Locale().getPreferedLanguages());
}

TEST_F(LocaleTest, LocaleVariablesFollowTheLanguageListInPrecedence)
{
    setenv("LANG", "de_AT.UTF-8", 1);
    setenv("LC_MESSAGES", "sv_SE.UTF-8@euro", 1);
    EXPECT_EQ((Names{"sv_SE"}), pf::Locale().getPreferedLanguages());
    setenv("LANGUAGE", "fr:sv_SE", 1);
    EXPECT_EQ((Names{"fr_FR", "sv_SE"}), pf::Locale().getPreferedLanguages());
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("LANGUAGE");
    EXPECT_EQ(Names{}, pf::Locale().getPreferedLanguages());
}
} // namespace
