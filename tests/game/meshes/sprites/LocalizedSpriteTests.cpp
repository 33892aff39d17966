// Localised sprites: the sorted pairs and their lookups, the default sprite, following the
// language while enabled, and mesh counts over many language changes.

#include "tests/game/meshes/sprites/SpriteTestSupport.h"

#include "game/core/EventDispatcher.h"
#include "game/meshes/sprites/LocalizedSprite.h"
#include "game/meshes/sprites/SpriteAtlas.h"
#include "game/meshes/sprites/SpriteQuad.h"
#include "game/savedata/Localization.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Invoke.h"
#include "platform/runtime/Strings.h"
#include "tests/managed/engine/RaisedBy.h"
#include "tests/support/LogCapture.h"

#include <string>
#include <vector>

namespace LocalizedSpriteTests
{
using namespace SpriteTests;
using ZozezEngine::GameObject;
using ZozezEngine::Rect;

// A localised sprite keeps pairs of language code and sprite name, and writes the name for the
// current language into the quad on the same object. The fixture installs a localisation set to
// German as the shared instance; a sprite reads it when enabled and afterwards follows the
// language event. Changing the language therefore takes two steps in order, the code and then the
// event, and a disabled sprite misses the second. The tests cover the pair list alone, then the
// fallbacks, then the event, and last the meshes that repeated changes leave behind.
System::String* S(const char* text)
{
    return Managed::NewString(text);
}

// Null gets its own text, so a missing name cannot pass for an empty one in a comparison.
std::string Text(System::String* text)
{
    return text == nullptr ? "(null)" : Managed::ToUtf8(text);
}

class LocalizedSpriteTest : public SpriteTest
{
protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        // A localisation whose language the tests set; its awake (the document) never runs.
        GameObject* holder = Make("localization");
        // Must come before the component is added, because adding it to an active object would run
        // its awake.
        holder->SetActive(false);
        m_Localization = holder->AddComponent<Localization>();
        // With awake skipped, the shared instance is filled in by hand.
        Singleton<Localization>::instance = m_Localization;
        SetLanguage("de");
    }
    // Changes the code without raising the event, so sprites that are already enabled do not
    // react.
    void SetLanguage(const char* code) { m_Localization->languageCode = S(code); }
    void ChangeLanguage(const char* code)
    {
        // The code is set before the event is raised, so a listener that reads the localisation
        // sees the same language as the event carries.
        SetLanguage(code);
        Localization::RaiseLanguageChanged(S(code));
    }
    // A quad showing "title_en" with pairs for de and fr, enabled unless asked otherwise.
    LocalizedSprite* MakeSprite(bool enabled = true)
    {
        GameObject* object = MakeDrawable("title");
        // Kept inactive until everything is in place: awake captures the quad's sprite name as the
        // default, so title_en must be set by then, and enabling looks up the pairs.
        object->SetActive(false);
        auto* quad = object->AddComponent<SpriteQuad>();
        quad->spriteName = S("title_en");
        auto* localized = object->AddComponent<LocalizedSprite>();
        localized->Add(S("fr"), S("digit0"));
        localized->Add(S("de"), S("title_de"));
        localized->set_enabled(enabled);
        // Awake runs here and captures title_en, then enabling, if asked for, replaces it on the
        // quad with the current language's sprite.
        object->SetActive(true);
        return localized;
    }
    static SpriteQuad* QuadOf(LocalizedSprite* sprite) { return sprite->GetComponent<SpriteQuad>(); }
    static std::string Shows(LocalizedSprite* sprite) { return Text(QuadOf(sprite)->spriteName); }

    Localization* m_Localization = nullptr;
};

TEST_F(LocalizedSpriteTest, PairsStaySortedByCodeAndTheHalvingSearchFindsEach)
{
    auto* sprite = Make("pairs")->AddComponent<LocalizedSprite>();
    const char* codes[] = {"pt", "de", "zh", "fr", "ar", "it"};
    for (const char* code : codes)
        sprite->Add(S(code), S((std::string("title_") + code).c_str()));
    // A null code is a legal key and sorts before every other one.
    sprite->Add(nullptr, S("none"));
    std::vector<std::string> order;
    for (auto* pairs = sprite->GetEnumerator(); pairs->MoveNext();)
        order.push_back(Text(pairs->get_Current()->language));
    EXPECT_EQ((std::vector<std::string>{"(null)", "ar", "de", "fr", "it", "pt", "zh"}), order);
    // A managed caller walks the same pairs through the enumerable interface: the list's enumerator.
    order.clear();
    // Starts from the interface's method and resolves it to the class's own implementation, the
    // way a call through the interface would.
    const Managed::Method* walk = Managed::GetVirtualMethod(
        Managed::ClassOf<LocalizedSprite>(),
        Managed::FindMethod(Managed::ClassOf<System::Collections::IEnumerable>(), "GetEnumerator", 0, 0));
    System::Object* error = nullptr;
    auto* walker = Managed::Cast<System::Collections::Generic::ListEnumerator<LanguageSprite*>>(
        Managed::InvokeBoxed(walk, sprite, nullptr, 0, &error));
    ASSERT_EQ(nullptr, error);
    ASSERT_NE(nullptr, walker);
    while (walker->MoveNext())
        order.push_back(Text(walker->get_Current()->language));
    EXPECT_EQ((std::vector<std::string>{"(null)", "ar", "de", "fr", "it", "pt", "zh"}), order);
    for (const char* code : codes)
    {
        ASSERT_TRUE(sprite->FindIndex(S(code)).get_HasValue()) << code;
        EXPECT_EQ(code, Text(sprite->languageSprites->get_Item(sprite->FindIndex(S(code)).get_Value())->language));
        EXPECT_TRUE(sprite->Contains(S(code)));
    }
    // Null sits at index 0, so index 0 is a real result and absence has to be told by the missing
    // value.
    EXPECT_TRUE(sprite->FindIndex(nullptr) == 0);
    EXPECT_FALSE(sprite->FindIndex(S("ja")).get_HasValue());
    // Through the managed method: an index boxes as an int, no index as null.
    const Managed::Method* find = Managed::FindMethod(Managed::ClassOf<LocalizedSprite>(), "FindIndex", 1, 0);
    ASSERT_NE(nullptr, find);
    // The first 17 characters are the generic type's name; the rest, cut off here, names its
    // argument.
    EXPECT_EQ("System.Nullable`1", Managed::GetClassFullName(find->m_ReturnType->m_Class).substr(0, 17));
    System::Object* args[] = {S("zh")};
    System::Object* found = Managed::InvokeBoxed(find, sprite, args, 1, &error);
    ASSERT_EQ(nullptr, error);
    // Null, ar, de, fr, it and pt take indices 0 to 5, which leaves 6 for zh.
    EXPECT_EQ(6, Managed::UnboxValue<int32_t>(found));
    args[0] = S("ja");
    EXPECT_EQ(nullptr, Managed::InvokeBoxed(find, sprite, args, 1, &error));
    EXPECT_EQ(nullptr, error);
    EXPECT_FALSE(sprite->Contains(S("DE"))) << "codes compare exactly";

    // Finding the type name at position 0 means the raised text starts with it. Remove and Set
    // refuse an unknown code, whereas Get further down returns null for one.
    EXPECT_EQ(0u, RaisedBy([&] { sprite->Remove(S("ja")); }).find("System.ArgumentException"));
    EXPECT_EQ(0u, RaisedBy([&] { sprite->Set(S("ja"), S("x")); }).find("System.ArgumentException"));
    // Six codes and the null one: the refused Set added no pair.
    EXPECT_EQ(7, sprite->languageSprites->get_Count());
    sprite->Set(S("fr"), S("digit1"));
    EXPECT_EQ("digit1", Text(sprite->Get(S("fr"))));
    sprite->Remove(S("fr"));
    EXPECT_FALSE(sprite->Contains(S("fr")));
    EXPECT_EQ(nullptr, sprite->Get(S("fr")));
}

TEST_F(LocalizedSpriteTest, TheDefaultSpriteServesTheDefaultCodeAndEmptyPairs)
{
    LocalizedSprite* sprite = MakeSprite();
    EXPECT_EQ("title_en", Text(sprite->defaultSprite)) << "captured at awake";
    sprite->Add(S(LocalizationNames::kDefaultCode), S("title_de"));
    EXPECT_EQ("title_en", Text(sprite->Get(S(LocalizationNames::kDefaultCode)))) << "even with a pair for it";
    sprite->Add(S("it"), S(""));
    // An empty name in a pair counts as no sprite, so this lookup falls back to the default just
    // as it does for ja, which has no pair at all.
    EXPECT_EQ("title_en", Text(sprite->SpriteForLanguage(S("it"))));
    EXPECT_EQ("title_en", Text(sprite->SpriteForLanguage(S("ja"))));
    EXPECT_EQ("digit0", Text(sprite->SpriteForLanguage(S("fr"))));
    sprite->defaultSprite = nullptr;
    EXPECT_EQ(Shows(sprite), Text(sprite->get_DefaultSprite())) << "the quad's sprite without a captured one";
}

TEST_F(LocalizedSpriteTest, EnabledSpritesFollowTheLanguageAndDisabledOnesCatchUp)
{
    LocalizedSprite* sprite = MakeSprite();
    EXPECT_EQ("title_de", Shows(sprite)) << "enabling applies the current language";
    ChangeLanguage("fr");
    EXPECT_EQ("digit0", Shows(sprite));
    // No pair exists for en, so the quad returns to the default captured at awake.
    ChangeLanguage("en");
    EXPECT_EQ("title_en", Shows(sprite));

    sprite->set_enabled(false);
    ChangeLanguage("de");
    EXPECT_EQ("title_en", Shows(sprite)) << "missed while disabled";
    // The missed event is not replayed; enabling reads the current code from the localisation.
    sprite->set_enabled(true);
    EXPECT_EQ("title_de", Shows(sprite)) << "caught up when enabled";

    sprite->Add(S("es"), S("no such sprite"));
    LogCapture log;
    // The empty text means nothing was raised: a name the atlas lacks is logged once and otherwise
    // tolerated.
    EXPECT_EQ("", RaisedBy([&] { sprite->OnLanguageChanged(S("es")); }));
    EXPECT_EQ(1, log.Count("the atlas has no sprite \"no such sprite\"")) << log.Text();
    EXPECT_EQ(Rect(0.5F, 0.0F, 0.25F, 0.25F), QuadOf(sprite)->shownUvRect) << "the quad keeps its picture";
}

TEST_F(LocalizedSpriteTest, AThousandLanguageChangesLeaveTheirMeshesToTheSceneLoadsCollection)
{
    LocalizedSprite* sprite = MakeSprite();
    // One frame first, so that the quad's own mesh is part of the baseline count.
    RunGameFrame();
    const int meshes = LiveMeshCount();
    for (int i = 0; i < 1000; ++i)
    {
        ChangeLanguage(i % 2 == 0 ? "fr" : "de"); // 24 x 40 and 64 x 32: every change rebuilds
        // Only ten frames run during the thousand changes, so the meshes counted below come from
        // the changes and not from the frames.
        if (i % 100 == 0)
            RunGameFrame();
    }
    // The last index, 999, is odd, so the run ends on de.
    EXPECT_EQ("title_de", Shows(sprite));
    RunGameFrame();
    EXPECT_LT(meshes + 100, LiveMeshCount()) << "each rebuild left the mesh it replaced";
    CollectUnusedAssets();
    // Back to the baseline exactly: the replaced meshes are gone and the one still shown was kept.
    EXPECT_EQ(meshes, LiveMeshCount());
}
} // namespace LocalizedSpriteTests
