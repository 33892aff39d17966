// Localisation: the system language's code, the tables a document fills (fallback to the
// default language at load, the first of two equal keys, a key without text shown as
// itself), the document's errors and its absence, and localised text meshes following a
// language change.

#include "game/savedata/Localization.h"
#include "game/savedata/LocalizedText.h"
#include "game/savedata/SettingsStore.h"
#include "game/core/EventDispatcher.h"
#include "platform/runtime/Delegate.h"
#include "tests/game/FieldOf.h"
#include "tests/game/savedata/SaveDataEngineSupport.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/Font.h"
#include "managed/engine/InternalCall.h"
#include "managed/engine/Material.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Shader.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/XmlDocument.h"
#include "tests/managed/engine/RaisedBy.h"
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <initializer_list>
#include <string>

namespace SaveDataTest
{
namespace
{
using ZozezEngine::Font;

// Each entry serves a case. "play" occurs twice and has factors in French, "quit" has an empty
// French element and none in German, and "only.default" exists only in English with a nested tag.
// ja has no texts at all and names the reserved font, while de has no font.
const char* const kDocument = R"(<?xml version="1.0" encoding="utf-8"?>
<Localization>
  <Languages>
    <en><Font>Sans</Font></en>
    <fr><Font>Serif</Font></fr>
    <de />
    <ja><Font>Default</Font></ja>
  </Languages>
  <Entry><Key>play</Key><en>Play</en><fr characterSize="0.8" lineSpacing="1.5">Jouer</fr><de>Spielen</de></Entry>
  <Entry><Key>quit</Key><en>Quit</en><fr></fr></Entry>
  <Entry><Key>play</Key><en>Second</en><fr>Deuxième</fr></Entry>
  <Entry><Key>only.default</Key><en>Only <b>this</b></en></Entry>
</Localization>)";

// The smallest shader with a colour property. Its default is white, so a material that lost its
// colour reads 1 in green where the label's red one reads 0.
const char* const kTintShader = R"(Shader "Test/LocalizedTint" {
  Properties { _Color ("Color", Color) = (1,1,1,1) }
  SubShader { Pass { Color [_Color] } }
})";

System::String* ManagedText(const char* text)
{
    return Managed::NewString(text);
}

// A null string gets its own visible form, which keeps it apart from an empty text when a
// comparison fails.
std::string Utf8(System::String* text)
{
    return text != nullptr ? Managed::ToUtf8(text) : "<null>";
}

// An empty list gives an array of length zero, which is not the same as no array; the language
// test needs both.
Managed::Array<System::String*>* Codes(std::initializer_list<const char*> codes)
{
    auto* array = Managed::Array<System::String*>::New(static_cast<int32_t>(codes.size()));
    int32_t i = 0;
    for (const char* code : codes)
        (*array)[i++] = ManagedText(code);
    return array;
}

// The shader is made as a native object first and then wrapped, since the managed material is
// created from the managed shader. Each call gives a new material.
ZozezEngine::Material* MakeMaterial()
{
    auto* shader = static_cast<::Shader*>(Produce(::Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    shader->Reset();
    shader->SetScript(kTintShader);
    return ZozezEngine::Material::New(static_cast<ZozezEngine::Shader*>(ScriptingWrapperFor(shader)));
}

// The document and two fonts in the resources, once per process; the fonts' wrappers are
// kept in static storage, which the collector scans.
struct Resources
{
    Font* sans = nullptr;
    Font* serif = nullptr;
};

// The document names its fonts Sans and Serif; these are found under the paths fonts/sans and
// fonts/serif.
Font* AddFont(const char* path)
{
    auto* font = static_cast<::Font*>(Produce(::Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    font->Reset();
    // Gives the font a material of its own. The label tests need it to see whether switching the
    // font also switches the colour.
    font->SetDefaultMaterialID(MakeMaterial()->GetInstanceID());
    GetResourceManager()->AddResource(path, font->GetInstanceID());
    return static_cast<Font*>(ScriptingWrapperFor(font));
}

// The document under its resource path; a later one serves once an earlier one is gone.
void AddDocument()
{
    // Called once with the shared resources and again by the test that destroys the document, so
    // it has to work more than once per process.
    auto* asset = static_cast<::TextAsset*>(Produce(::TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    asset->Reset();
    asset->SetScriptText(kDocument);
    GetResourceManager()->AddResource("localization/texts", asset->GetInstanceID());
}

Resources& SharedResources()
{
    static Resources resources;
    // The pointer doubles as the flag for the first call. Later calls return the same fonts, which
    // is what lets the tests compare fonts by address.
    if (resources.sans == nullptr)
    {
        AddDocument();
        resources.sans = AddFont("fonts/sans");
        resources.serif = AddFont("fonts/serif");
        // Not a font, under the fonts' path.
        auto* notFont =
            static_cast<::TextAsset*>(Produce(::TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // A text asset at the place where a font named Notes is looked up. The lookup finds
        // something, and the failure then comes from the type.
        notFont->Reset();
        GetResourceManager()->AddResource("fonts/notes", notFont->GetInstanceID());
    }
    return resources;
}

class LocalizationTest : public SaveDataEngineTest
{
protected:
    void SetUp() override
    {
        SaveDataEngineTest::SetUp();
        m_Fonts = &SharedResources();
    }

    // A localisation woken on a new object (it loads the detected language), then rebuilt
    // for the code as a reload would do it.
    Localization* MakeLocalization(const char* code)
    {
        // Adding the component to an active object runs its awake at once, so the document has
        // already been loaded when the next line reads the flag.
        auto* localization = Make("localization")->AddComponent<Localization>();
        EXPECT_TRUE(FieldOf<bool>(localization, "ready"));
        // The awake loaded whatever language the machine runs in. Its entries and its font are
        // dropped here so that a result seen afterwards belongs to the requested code; the default
        // table stays.
        localization->currentTable->Clear();
        localization->languageFont = nullptr;
        // The code is stored before loading because lookups without a code go by the current
        // language.
        localization->languageCode = ManagedText(code);
        localization->LoadLanguage(localization->languageCode);
        return localization;
    }

    // A fresh localisation's tables from a document text, for the error cases.
    static Localization* Loaded(Localization* localization, const char* document, const char* code)
    {
        localization->currentTable->Clear();
        // Without a default table the load has to build it from this document as well. That is why
        // a missing English text is an error in these cases and why no entry of the shared
        // document can show through.
        localization->defaultTable = nullptr;
        localization->LoadLanguageFrom(Localization::ParseDocument(ManagedText(document)), ManagedText(code));
        return localization;
    }

    Resources* m_Fonts = nullptr;
};

TEST_F(LocalizationTest, TheSystemLanguageMapsToACodeThatTheSupportedLanguagesMayRefuse)
{
    auto* localization = Make("localization")->AddComponent<Localization>();
    struct Case
    {
        int32_t systemLanguage;
        // Together with the flag this describes three states: a list of codes, no array at all,
        // and an array of length zero. Both kinds of nothing must leave every language allowed.
        std::initializer_list<const char*> supported; // empty: none set
        bool emptyArray;
        const char* code;
    };
    // 14 shows the filter: it maps to fr when nothing restricts it and falls back to en when just
    // en and de are supported. 15 maps to de, which that same list allows. The rows that end in en
    // without a list are numbers that have no other code to offer.
    const Case cases[] = {
        {14, {"en", "de"}, false, "en"},
        {15, {"en", "de"}, false, "de"},
        {22, {}, false, "ja"},
        {14, {}, true, "fr"},
        {1, {}, false, "ar"},
        {6, {}, false, "zh"},
        {21, {}, false, "it"},
        {27, {}, false, "pl"},
        {28, {}, false, "pt"},
        {30, {}, false, "ru"},
        {34, {}, false, "es"},
        {10, {}, false, "en"},
        {40, {}, false, "en"},
        {23, {}, false, "en"}, // Korean has no texts
    };
    for (const Case& c : cases)
    {
        // The array is set anew for every case, null included, so no restriction carries over to
        // the next row.
        localization->supportedLanguages =
            c.supported.size() > 0 ? Codes(c.supported) : (c.emptyArray ? Codes({}) : nullptr);
        EXPECT_EQ(c.code, Utf8(localization->ChooseLanguage(c.systemLanguage)))
            << "system language " << c.systemLanguage;
    }
}

TEST_F(LocalizationTest, TablesFallBackAtLoadKeepTheFirstKeyAndShowAMissingTextAsItsKey)
{
    Localization* localization = MakeLocalization("fr");

    LocalizedEntry* play = localization->GetEntry(ManagedText("play"), nullptr);
    EXPECT_EQ("Jouer", Utf8(play->text)) << "the first of two entries of a key is kept";
    // The factors come from the attributes of the first "play" element; the second one has none
    // and would give 1.
    EXPECT_FLOAT_EQ(0.8F, play->characterSizeFactor);
    EXPECT_FLOAT_EQ(1.5F, play->lineSpacingFactor);
    // Compared by address: asking by code and asking without one must reach the same stored
    // object.
    EXPECT_EQ(play, localization->GetEntry(ManagedText("play"), ManagedText("fr"))) << "the stored entry, not a copy";
    EXPECT_EQ(play, localization->GetEntry(ManagedText("play"))) << "without a code: the current language";
    EXPECT_EQ("Play", Utf8(localization->GetEntry(ManagedText("play"), ManagedText("en"))->text))
        << "the default code reads the default table";
    EXPECT_EQ("Only this", Utf8(localization->GetEntry(ManagedText("only.default"), nullptr)->text))
        << "a missing translation takes the default language's text at load, all of its text";

    // "quit" has an English text, but its French element exists and is empty, so the entry counts
    // as present and shows its key, not "Quit". "absent" is in no table. In both cases the factors
    // are 1, which leaves the size of a label as it was.
    for (const char* key : {"quit", "absent"})
    {
        LocalizedEntry* shown = localization->GetEntry(ManagedText(key), nullptr);
        EXPECT_EQ(key, Utf8(shown->text)) << "an empty or missing text shows the key";
        EXPECT_FLOAT_EQ(1.0F, shown->characterSizeFactor);
        EXPECT_FLOAT_EQ(1.0F, shown->lineSpacingFactor);
    }
    EXPECT_EQ(m_Fonts->serif, localization->get_LanguageFont());
    EXPECT_EQ(m_Fonts->sans, localization->get_DefaultFont());
    // GetFont is static and answers by code: the default code gives the default font, and null
    // means the current language, French here.
    EXPECT_EQ(m_Fonts->sans, Localization::GetFont(ManagedText("en")));
    EXPECT_EQ(m_Fonts->serif, Localization::GetFont(nullptr));

    // A language without texts of its own falls back entry by entry; a language without a
    // font, or naming the reserved one, has no language font.
    for (const char* code : {"ja", "de"})
    {
        localization = MakeLocalization(code);
        // The code is compared as a std::string, because == between two character pointers would
        // compare addresses. German has its own "play", Japanese takes the English one.
        EXPECT_EQ(code == std::string("de") ? "Spielen" : "Play",
                  Utf8(localization->GetEntry(ManagedText("play"), nullptr)->text))
            << code;
        // Unlike French, neither language has an element for "quit", so the default text is taken
        // at load. A missing element falls back, an empty one does not.
        EXPECT_EQ("Quit", Utf8(localization->GetEntry(ManagedText("quit"), nullptr)->text)) << code;
        EXPECT_EQ(nullptr, localization->get_LanguageFont()) << code;
    }
}

// A default font set on the component is kept over the document's, and a reload rebuilds only
// the current language: the default language's entries stay the same objects.
TEST_F(LocalizationTest, ThePresetDefaultFontAndTheDefaultTableOutliveReloads)
{
    ZozezEngine::GameObject* object = Make("preset font");
    // On an inactive object the awake is put off until the object is activated. That leaves time
    // to set the font first, as a font saved with the component would be.
    object->SetActive(false);
    auto* localization = object->AddComponent<Localization>();
    localization->defaultFont = m_Fonts->serif;
    object->SetActive(true);
    ASSERT_TRUE(FieldOf<bool>(localization, "ready"));
    EXPECT_EQ(m_Fonts->serif, localization->get_DefaultFont()) << "the document's font does not replace it";

    // Held across the reload and then compared by address: entries built again would have equal
    // texts but be other objects.
    LocalizedEntry* before = localization->GetEntry(ManagedText("play"), ManagedText("en"));
    ASSERT_EQ("Play", Utf8(before->text));
    localization->ReloadLanguage();
    EXPECT_EQ(before, localization->GetEntry(ManagedText("play"), ManagedText("en")));
    EXPECT_EQ(m_Fonts->serif, localization->get_DefaultFont());
}

// Fonts the document names but the resources lack leave both fonts none, whatever was there
// before, and the texts load all the same.
TEST_F(LocalizationTest, FontsMissingFromTheResourcesAreNone)
{
    auto* localization = Make("localization")->AddComponent<Localization>();
    ASSERT_EQ(m_Fonts->sans, localization->get_DefaultFont());
    // With no default font set the load has to look for one again, and the language font starts as
    // a real font, so a null afterwards proves that the load cleared it.
    localization->defaultFont = nullptr;
    localization->languageFont = m_Fonts->serif;
    const std::string raised = RaisedBy(
        [&]
        {
            Loaded(localization,
                   "<Localization><Languages><en><Font>Absent</Font></en><fr><Font>Absent</Font></fr></Languages>"
                   "<Entry><Key>a</Key><en>A</en><fr>Ah</fr></Entry></Localization>",
                   "fr");
        });
    // A font that is not in the resources raises nothing, in contrast to a resource of the wrong
    // type, which ends the load.
    EXPECT_EQ("", raised);
    EXPECT_EQ(nullptr, localization->get_LanguageFont());
    EXPECT_EQ(nullptr, localization->get_DefaultFont());
    EXPECT_EQ("Ah", Utf8(localization->GetEntry(ManagedText("a"), nullptr)->text));
}

TEST_F(LocalizationTest, DocumentErrorsEndTheLoadKeepingWhatWasRead)
{
    auto* localization = Make("localization")->AddComponent<Localization>();
    struct Case
    {
        const char* document;
        const char* raised;
        const char* textOfA;
        const char* textOfB;
    };
    // The expected texts tell read from unread by case: "A" and "B" come from the document, while
    // "a" and "b" are keys shown for lack of an entry. In the third case "B" is there although the
    // load failed, so the French entry was stored before the missing English text was noticed.
    const Case cases[] = {
        {"<Localization><Entry><Key>a</Key><en>A</en></Entry><Entry><en>B</en></Entry></Localization>",
         "System.NullReferenceException", "A", "b"}, // no key
        {"<Localization><Entry><Key>a</Key><en>A</en></Entry><Entry><Key>b</Key><de>B</de></Entry></Localization>",
         "System.NullReferenceException", "A", "b"}, // neither the language's nor the default text
        {"<Localization><Entry><Key>a</Key><en>A</en></Entry><Entry><Key>b</Key><fr>B</fr></Entry></Localization>",
         "System.NullReferenceException", "A", "B"}, // the first load needs the default text too
        {"<Localization><Entry><Key>a</Key><en>A</en></Entry>"
         "<Entry><Key>b</Key><en characterSize=\"0.8x\">B</en></Entry></Localization>",
         "System.FormatException", "A", "b"},
        // The language's font names a resource that is no font: the load ends before the entries.
        {"<Localization><Languages><fr><Font>Notes</Font></fr></Languages>"
         "<Entry><Key>a</Key><en>A</en></Entry></Localization>",
         "System.InvalidCastException", "a", "b"},
    };
    for (const Case& c : cases)
    {
        // One component serves all the cases, since Loaded empties both tables first. The lookups
        // afterwards work although the load was cut off by an exception.
        const std::string raised = RaisedBy([&] { Loaded(localization, c.document, "fr"); });
        EXPECT_EQ(0u, raised.rfind(c.raised, 0)) << raised << " for " << c.document;
        EXPECT_EQ(c.textOfA, Utf8(localization->GetEntry(ManagedText("a"), nullptr)->text)) << c.document;
        EXPECT_EQ(c.textOfB, Utf8(localization->GetEntry(ManagedText("b"), nullptr)->text)) << c.document;
    }
}

TEST_F(LocalizationTest, WithoutItsDocumentTheAwakeFailsAndLeavesItNotReady)
{
    // The document goes for this test; a new one serves the tests after it.
    struct Restore
    {
        // A destructor puts the document back, so this happens however the test ends, also after a
        // fatal assertion. The tests that follow share the same resources.
        ~Restore() { AddDocument(); }
    } restore;
    // Destroys the asset itself, after which the resource path has nothing to give.
    ZozezEngine::Object::DestroyImmediate(
        ZozezEngine::Resources::Load<ZozezEngine::TextAsset>(LocalizationNames::kDocumentResource));
    LogCapture log;
    // The component is still returned: an exception in its awake goes to the log and does not
    // reach the caller. Calling LoadDocument directly, as below, raises it to the caller.
    auto* localization = Make("localization")->AddComponent<Localization>();
    EXPECT_FALSE(FieldOf<bool>(localization, "ready"));
    EXPECT_TRUE(log.Contains("NullReferenceException")) << log.Text();
    EXPECT_EQ(0u, RaisedBy([] { Localization::LoadDocument(); }).rfind("System.NullReferenceException", 0));
}

class LocalizedTextTest : public LocalizationTest
{
protected:
    // A text mesh showing the key in a coloured material, under a parent that listens.
    ZozezEngine::TextMesh* MakeLabel(const char* key)
    {
        // The label reports a changed text to its parent, so the receiver sits on the panel and
        // not on the label.
        ZozezEngine::GameObject* parent = Make("panel");
        parent->AddComponent<TextChangedReceiver>();
        ZozezEngine::GameObject* label = Make("label");
        label->get_transform()->set_parent(parent->get_transform());
        auto* mesh = label->AddComponent<ZozezEngine::TextMesh>();
        // The key is the mesh's own text; LocalizedText reads it from there.
        mesh->set_text(ManagedText(key));
        // Sizes chosen so that the results can be told apart: 2.0 times 0.8 gives 1.6 and 1.0
        // times 1.5 gives 1.5. A factor applied twice would give 1.28.
        mesh->set_characterSize(2.0F);
        mesh->set_lineSpacing(1.0F);
        auto* renderer = Managed::Cast<ZozezEngine::Renderer>(mesh->get_renderer());
        // The material goes in before the colour, because the colour is set on the material the
        // renderer then holds.
        renderer->set_material(MakeMaterial());
        renderer->get_material()->set_color(ZozezEngine::Color(1.0F, 0.0F, 0.0F, 1.0F));
        // Added last, since its awake raises when the object has no text mesh. It has subscribed
        // to language changes by the time this returns, but the translation appears only with the
        // next frame.
        m_Localized = label->AddComponent<LocalizedText>();
        return mesh;
    }
    ZozezEngine::Color MaterialColor(ZozezEngine::TextMesh* mesh)
    {
        return Managed::Cast<ZozezEngine::Renderer>(mesh->get_renderer())->get_material()->get_color();
    }

    // Belongs to the label made last; a further MakeLabel call replaces it.
    LocalizedText* m_Localized = nullptr;
};

TEST_F(LocalizedTextTest, ShowsTheTranslationInTheLanguagesFontScaledOnceFromTheDesignedSizes)
{
    // The localisation has to exist before the frame runs, as the label's start raises without
    // one.
    MakeLocalization("fr");
    ZozezEngine::TextMesh* mesh = MakeLabel("play");
    // One frame runs the label's start, which applies the text for the first time.
    RunSaveDataFrame();

    EXPECT_EQ("Jouer", Utf8(mesh->get_text()));
    EXPECT_FLOAT_EQ(1.6F, mesh->get_characterSize());
    EXPECT_FLOAT_EQ(1.5F, mesh->get_lineSpacing());
    EXPECT_EQ(m_Fonts->serif, mesh->get_font());
    EXPECT_EQ(1.0F, MaterialColor(mesh).r) << "the material's colour survives the font's material";
    // Zero in green is the telling part: the shader's white default would read 1 here as well as
    // in red.
    EXPECT_EQ(0.0F, MaterialColor(mesh).g);
    EXPECT_EQ(std::vector<std::string>{"text changed label"}, Events());

    // Applying the same language again must start from the designed 2.0 and give 1.6 once more.
    m_Localized->Apply(nullptr);
    EXPECT_FLOAT_EQ(1.6F, mesh->get_characterSize()) << "factors do not compound";
    // The suffix is remembered apart from the translation, so the two Apply and Localize calls
    // below keep it without being given it again.
    m_Localized->SetSuffix(ManagedText(" 3/4"));
    EXPECT_EQ("Jouer 3/4", Utf8(mesh->get_text()));
    m_Localized->Apply(ManagedText("en"));
    EXPECT_EQ("Play 3/4", Utf8(mesh->get_text())) << "the default code shows the default text and font";
    EXPECT_EQ(m_Fonts->sans, mesh->get_font());
    // The English element carries no factor, so the size returns to the designed 2.0.
    EXPECT_FLOAT_EQ(2.0F, mesh->get_characterSize());

    // Localize takes the text now in the mesh as the new key. Apply would have gone on using
    // "play".
    mesh->set_text(ManagedText("only.default"));
    m_Localized->Localize(nullptr);
    EXPECT_EQ("Only this 3/4", Utf8(mesh->get_text()));
    EXPECT_EQ("only.default", Utf8(FieldOf<System::String*>(m_Localized, "key")));
}

TEST_F(LocalizedTextTest, ALanguageWithoutAFontKeepsTheMeshsFontAndAMissingKeyShowsItself)
{
    MakeLocalization("de");
    ZozezEngine::TextMesh* mesh = MakeLabel("no.such.key");
    // Taken before the first frame, when nothing has touched the font yet. Whatever the mesh has
    // at that point must still be there afterwards.
    Font* designed = mesh->get_font();
    RunSaveDataFrame();
    EXPECT_EQ("no.such.key", Utf8(mesh->get_text()));
    EXPECT_EQ(designed, mesh->get_font());
    EXPECT_EQ(1.0F, MaterialColor(mesh).r);
    EXPECT_FLOAT_EQ(2.0F, mesh->get_characterSize());
}

TEST_F(LocalizedTextTest, ALanguageChangeOnResumeUpdatesTheTextsAndKeepsTheirSuffix)
{
    Localization* localization = MakeLocalization("fr");
    // Whatever the machine's language, only the default one is detected.
    localization->supportedLanguages = Codes({"en"});
    ZozezEngine::TextMesh* mesh = MakeLabel("play");
    RunSaveDataFrame();
    // Needs a text already applied, so it comes after the frame.
    m_Localized->SetSuffix(ManagedText("!"));
    ASSERT_EQ("Jouer!", Utf8(mesh->get_text()));

    localization->OnApplicationPause(true);
    EXPECT_EQ("Jouer!", Utf8(mesh->get_text())) << "pausing changes nothing";
    // A resume detects the language again. With English as the sole supported one the result is
    // "en" on any machine, which differs from the French loaded before and so leads to a reload.
    localization->OnApplicationPause(false);
    EXPECT_EQ("en", Utf8(localization->get_LanguageCode()));
    EXPECT_EQ("Play!", Utf8(mesh->get_text()));
    EXPECT_EQ(m_Fonts->sans, mesh->get_font());
    // Both sizes are back at the designed values, computed from those and not from the scaled
    // French ones.
    EXPECT_FLOAT_EQ(2.0F, mesh->get_characterSize());
    EXPECT_FLOAT_EQ(1.0F, mesh->get_lineSpacing());

    // A marker that no reload would leave alone: the label would write its translation over it.
    mesh->set_text(ManagedText("untouched"));
    localization->OnApplicationPause(false);
    EXPECT_EQ("untouched", Utf8(mesh->get_text())) << "resuming in the same language reloads nothing";
}

// The player's choice of language is kept in the settings: it shows at once, a resume keeps
// it whatever the system's language, and the next start wakes in it; a code without texts is
// refused and stores nothing.
TEST_F(LocalizedTextTest, ALanguageChosenInTheSettingsShowsAtOnceAndWinsOnResumeAndAtTheNextStart)
{
    // Settings are stored in the documents folder, so a temporary one keeps the test away from
    // stored choices. Clearing the static store first lets the component added next become the
    // store.
    UseTemporaryDocuments("chosen-language");
    SettingsStore::s_Store = nullptr;
    Make("settings")->AddComponent<SettingsStore>();
    Localization* localization = MakeLocalization("en");
    // Whatever the machine's language, only English is detected.
    localization->supportedLanguages = Codes({"en", "fr"});
    ZozezEngine::TextMesh* mesh = MakeLabel("play");
    RunSaveDataFrame();
    ASSERT_EQ("Play", Utf8(mesh->get_text()));
    System::String* key = ManagedText(LocalizationNames::kChosenLanguageKey);

    // Listens to the static notification, which is separate from the channel the labels use. It is
    // added after the first frame, and the events gathered so far are cleared so that the counts
    // below start at zero.
    auto* hearer = Make("hearer")->AddComponent<TextChangedReceiver>();
    Localization::add_LanguageChanged(Localization::MakeLanguageHandler(hearer, "OnLanguageChanged"));
    Events().clear();
    localization->SelectLanguage(ManagedText("de"));
    EXPECT_EQ("en", Utf8(localization->get_LanguageCode())) << "German is not offered here";
    EXPECT_FALSE(SettingsStore::HasKey(key));
    EXPECT_TRUE(Events().empty()) << "nothing reloaded, nothing raised";

    localization->SelectLanguage(ManagedText("fr"));
    EXPECT_EQ("Jouer", Utf8(mesh->get_text())) << "the texts change at once";
    EXPECT_EQ(1, std::count(Events().begin(), Events().end(), "language fr"))
        << "the static notification is raised once, at once, with the new code";
    // The handler removed is a newly built one. Delegates compare by target and method, so it
    // matches the one added earlier, and the list being null afterwards shows that none is left.
    Localization::remove_LanguageChanged(Localization::MakeLanguageHandler(hearer, "OnLanguageChanged"));
    EXPECT_EQ(nullptr, Localization::LanguageChanged);
    EXPECT_EQ("fr", Utf8(SettingsStore::GetString(key, nullptr)));
    localization->OnApplicationPause(false);
    EXPECT_EQ("fr", Utf8(localization->get_LanguageCode())) << "a resume keeps the choice";

    // Stands in for a restart: the store in memory is dropped and a new one has to read the choice
    // from the temporary documents folder.
    SettingsStore::s_Store = nullptr;
    Make("settings again")->AddComponent<SettingsStore>();
    // Nothing loads a language by hand here; the awake alone picks the stored code.
    auto* next = Make("next start")->AddComponent<Localization>();
    EXPECT_EQ("fr", Utf8(next->get_LanguageCode())) << "the next start reads the stored choice";
    // The store is static and would otherwise reach into the tests that come after.
    SettingsStore::s_Store = nullptr;
}

// An object without a text mesh fails its awake; a destroyed text leaves the channel of
// language changes at once, not only when the next change finds it gone.
TEST_F(LocalizedTextTest, WithoutATextMeshTheAwakeRaisesAndADestroyedTextStopsListening)
{
    MakeLocalization("fr");
    {
        // The engine's debug pause comes first, then the error.
        using BreakCell = ZozezEngine::detail::InternalCallCell<"ZozezEngine.Debug::Break()">;
        static int breaks = 0;
        // The static keeps its value when the test is run again in the same process, so it is set
        // back by hand. It is static in the first place because the replacement function can
        // capture nothing.
        breaks = 0;
        // The plus sign turns the lambda into a plain function pointer. The exchange returns the
        // engine's own function, which is put back as soon as the component has been added and
        // before the checks.
        void* engineBreak = BreakCell::s_Function.exchange(reinterpret_cast<void*>(+[] { ++breaks; }));
        LogCapture log;
        Make("bare label")->AddComponent<LocalizedText>();
        BreakCell::s_Function.store(engineBreak);
        EXPECT_EQ(1, breaks);
        EXPECT_TRUE(log.Contains("NullReferenceException")) << log.Text();
    }

    using Channel = EventDispatcher<LanguageChangedEvent>;
    // Counts the calls in the channel's delegate that point at the given object. A channel nobody
    // listens to has a null handler and counts as zero.
    auto listening = [](System::Object* target) {
        int count = 0;
        for (int i = 0; Channel::handler != nullptr && i < Managed::GetDelegateCallCount(Channel::handler); ++i)
            count += Managed::GetDelegateCallAt(Channel::handler, i)->m_Target == target ? 1 : 0;
        return count;
    };
    MakeLabel("play");
    LocalizedText* localized = m_Localized;
    // Must be 1 before the component is destroyed, otherwise the zero afterwards would prove
    // nothing. No frame has run, so the subscription dates from the awake.
    ASSERT_EQ(1, listening(localized));
    // Destroyed at once, with no frame and no language change before the count, so the component
    // has to unsubscribe as part of its own destruction.
    ZozezEngine::Object::DestroyImmediate(localized);
    EXPECT_EQ(0, listening(localized));
}

TEST_F(LocalizedTextTest, WithoutALocalizationTheStartRaisesAndTheKeyStays)
{
    // No localisation is made here, in contrast to the tests above. The awake copes with that, and
    // the start in the next frame raises.
    ZozezEngine::TextMesh* mesh = MakeLabel("play");
    LogCapture log;
    RunSaveDataFrame();
    EXPECT_TRUE(log.Contains("NullReferenceException")) << log.Text();
    EXPECT_EQ("play", Utf8(mesh->get_text()));
    // The size is checked too, because a start that fails halfway must not leave the label scaled
    // but untranslated.
    EXPECT_FLOAT_EQ(2.0F, mesh->get_characterSize());
    EXPECT_TRUE(Events().empty()) << "no text changed";
}

TEST_F(LocalizedTextTest, SetSuffixBeforeAnyTextWasAppliedRaises)
{
    // A localisation is present, so the error can only come from the label: no frame has run and
    // there is no applied text for the suffix to follow.
    MakeLocalization("fr");
    MakeLabel("play");
    EXPECT_EQ(0u,
              RaisedBy([&] { m_Localized->SetSuffix(ManagedText("!")); }).rfind("System.NullReferenceException", 0));
}
} // namespace
} // namespace SaveDataTest
