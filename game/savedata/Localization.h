#pragma once
// Localization: the game's translated texts. Its awake picks a language code: the one the
// player chose in the settings, else the system language's, reads the localisation document (one XML text resource with every text
// in every language) and fills two tables: the current language's and the default
// language's (the latter filled once, by the first load). It also holds the current
// language's font. A key without a translation reads as the key itself. A reload (on resume
// after the device language changed) sends LanguageChangedEvent. Main thread only.
//
// The document:
//   <Localization>
//     <Languages><en><Font>Sans</Font></en><fr/>...</Languages>
//     <Entry><Key>menu.play</Key><en>Play</en><fr characterSize="0.8">Jouer</fr></Entry>
//   </Localization>

#include "game/core/Singleton.h"
#include "managed/engine/Font.h"
#include "platform/runtime/Dictionary.h"

#include <cstdint>

namespace System::Xml
{
struct XmlDocument;
struct XmlElement;
} // namespace System::Xml

// The fixed texts of the localisation document and of the language codes, in one place.
namespace LocalizationNames
{
inline constexpr const char* kDocumentResource = "Localization/Texts";
inline constexpr const char* kRootElement = "Localization";
inline constexpr const char* kLanguagesElement = "Languages";
inline constexpr const char* kFontElement = "Font";
inline constexpr const char* kEntryElement = "Entry";
inline constexpr const char* kKeyElement = "Key";
inline constexpr const char* kCharacterSizeAttribute = "characterSize";
inline constexpr const char* kLineSpacingAttribute = "lineSpacing";
// Fonts load from the resources at this prefix + the font name.
inline constexpr const char* kFontPathPrefix = "Fonts/";
// A language naming this font keeps the text meshes' own font.
inline constexpr const char* kReservedFontName = "Default";
inline constexpr const char* kDefaultCode = "en";
// The settings key of the language the player chose; it wins over the system's.
inline constexpr const char* kChosenLanguageKey = "Language";
// Sent upwards from a localised text's object after its text changed.
inline constexpr const char* kTextChangedMessage = "OnLocalizedTextChanged";

// The engine's system language numbers the game has texts for, and their codes.
struct SystemLanguageCode
{
    int32_t systemLanguage;
    const char* code;
};
inline constexpr SystemLanguageCode kLanguageCodes[] = {
    {1, "ar"},  {6, "zh"},  {14, "fr"}, {15, "de"}, {21, "it"},
    {22, "ja"}, {27, "pl"}, {28, "pt"}, {30, "ru"}, {34, "es"},
};
static_assert(sizeof(kLanguageCodes) / sizeof(kLanguageCodes[0]) == 10, "ten languages besides the default");
} // namespace LocalizationNames

// One translated text and the factors it applies to the text mesh that shows it.
class LocalizedEntry : public System::Object
{
    ZZ_CLASS(LocalizedEntry, System::Object);

public:
    ZZ_FIELD(System::String*, text);
    ZZ_FIELD(float, characterSizeFactor);
    ZZ_FIELD(float, lineSpacingFactor);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    // An entry of that text with both factors 1.
    static LocalizedEntry* New(System::String* text);
};

// Sent on EventDispatcher<LanguageChangedEvent> after every reload.
struct LanguageChangedEvent
{
    ZZ_STRUCT(LanguageChangedEvent);

public:
    ZZ_FIELD(System::String*, languageCode);
    LanguageChangedEvent() = default;
    explicit LanguageChangedEvent(System::String* code) : languageCode(code) {}
};

// void (string languageCode); Localization.LanguageChanged's handlers.
class LanguageChangedHandler : public System::MulticastDelegate
{
    ZZ_CLASS_EX(LanguageChangedHandler, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

class Localization : public Singleton<Localization>
{
    ZZ_CLASS(Localization, Singleton<Localization>);

public:
    using EntryTable = System::Collections::Generic::Dictionary<System::String*, LocalizedEntry*>;

    // The language code the game falls back to.
    static constexpr const char* DefaultLanguageCode = LocalizationNames::kDefaultCode;

    // Set on the component in the scene; null or empty accepts every detected code.
    ZZ_FIELD(Managed::Array<System::String*>*, supportedLanguages);
    ZZ_PRIVATE_FIELD(EntryTable*, currentTable);
    ZZ_PRIVATE_FIELD(EntryTable*, defaultTable);
    ZZ_PRIVATE_FIELD(ZozezEngine::Font*, languageFont);
    // Set on the component in the scene, else by the first load from the document.
    ZZ_FIELD(ZozezEngine::Font*, defaultFont);
    ZZ_PRIVATE_FIELD(bool, ready);
    ZZ_PRIVATE_FIELD(System::String*, languageCode);
    // Raised with the new code at once after every reload, beside the dispatcher's event.
    ZZ_STATIC_FIELD(LanguageChangedHandler*, LanguageChanged);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    // The singleton's awake, then detect and load the language. A missing document breaks
    // and raises NullReferenceException, leaving ready false.
    void Awake();
    ZZ_METHOD(Awake);
    // On resume, reloads when the chosen language differs from the current one.
    void OnApplicationPause(bool paused);
    ZZ_METHOD(OnApplicationPause);

    // The entry of the key in the default table (code = the default code) or in the current
    // table (any other code or null); the stored entry, or a new one showing the key when
    // the key is absent or its text empty.
    LocalizedEntry* GetEntry(System::String* key, System::String* code);
    ZZ_METHOD_SIG(GetEntry, LocalizedEntry*(System::String*, System::String*));
    // The entry in the current language.
    LocalizedEntry* GetEntry(System::String* key) { return GetEntry(key, nullptr); }
    ZZ_METHOD_SIG(GetEntry, LocalizedEntry*(System::String*));
    // The default font for the default code, else the language font. Without a
    // Localization raises NullReferenceException.
    static ZozezEngine::Font* GetFont(System::String* code);
    ZZ_METHOD(GetFont);
    System::String* get_LanguageCode() const { return languageCode; }
    ZZ_METHOD(get_LanguageCode);
    ZozezEngine::Font* get_LanguageFont() const { return languageFont; }
    ZZ_METHOD(get_LanguageFont);
    ZozezEngine::Font* get_DefaultFont() const { return defaultFont; }
    ZZ_METHOD(get_DefaultFont);

    // The code of the system language, or the default code when it is not supported.
    System::String* DetectLanguage();
    ZZ_METHOD(DetectLanguage);
    // The supported language the player chose in the settings, else DetectLanguage.
    System::String* ChosenLanguage();
    ZZ_METHOD(ChosenLanguage);
    // Stores the code as the player's choice and reloads the texts in it (an unsupported code
    // stores nothing and keeps the language).
    void SelectLanguage(System::String* code);
    ZZ_METHOD(SelectLanguage);
    // The code is one of the supported languages (any code when none are listed).
    bool IsSupported(System::String* code);
    // The same choice for a given engine language number.
    System::String* ChooseLanguage(int32_t systemLanguage);
    ZZ_METHOD(ChooseLanguage);
    // The game's code of an engine language number; the default code for the others.
    static const char* CodeOfSystemLanguage(int32_t systemLanguage);

    // Adds the document's texts of the code to the current table (first occurrence of a key
    // wins); the first load also fills the default table. Errors in the document raise and
    // end the load, keeping what was read.
    void LoadLanguage(System::String* code);
    ZZ_METHOD(LoadLanguage);
    // Handlers of another delegate class raise InvalidCastException.
    static void add_LanguageChanged(LanguageChangedHandler* handler);
    ZZ_METHOD(add_LanguageChanged);
    static void remove_LanguageChanged(LanguageChangedHandler* handler);
    ZZ_METHOD(remove_LanguageChanged);
    // Calls every LanguageChanged handler with the code; nothing without handlers.
    static void RaiseLanguageChanged(System::String* code);
    ZZ_METHOD(RaiseLanguageChanged);
    // A handler on the target's method of that name taking the code.
    static LanguageChangedHandler* MakeLanguageHandler(System::Object* target, const char* method);

    // Rebuilds the current language from the chosen code, sends LanguageChangedEvent and
    // raises LanguageChanged.
    void ReloadLanguage();
    ZZ_METHOD(ReloadLanguage);

    // The parsed document; a missing resource breaks and raises NullReferenceException.
    static System::Xml::XmlDocument* LoadDocument();
    // Loads the document from a text (the resource's text in LoadDocument).
    static System::Xml::XmlDocument* ParseDocument(System::String* text);
    // An entry of the element's text and factors; null raises NullReferenceException, a
    // malformed factor FormatException.
    static LocalizedEntry* ParseEntry(System::Xml::XmlElement* element);

    // Fills the tables from a parsed document, as LoadLanguage does.
    void LoadLanguageFrom(System::Xml::XmlDocument* document, System::String* code);

private:
    // The reserved name changes nothing and answers true; else the language font becomes
    // the named font resource, or null when missing (a resource of another kind there raises
    // InvalidCastException).
    bool LoadFont(System::String* name);
};
