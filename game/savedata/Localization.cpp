/*
 * Turns one XML text document into lookup tables of translated entries and keeps them in step with
 * the language in use. Awake and ReloadLanguage both take a code from ChosenLanguage and pass it
 * to LoadLanguage, which parses the document afresh and adds to the tables. The current table is
 * emptied and refilled on a reload, while the default table and default font outlive it. Readers
 * go through GetEntry and GetFont, where a null code means the current language. After a reload
 * the dispatcher's event goes out first, then the static delegate, both once the new texts are in
 * place.
 */
#include "game/savedata/Localization.h"

#include "game/core/EventDispatcher.h"
#include "game/savedata/SettingsStore.h"
#include "managed/engine/Application.h"
#include "managed/engine/Debug.h"
#include "managed/engine/Resources.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/XmlDocument.h"

namespace
{
using System::Xml::XmlElement;
using System::Xml::XmlNode;

bool IsNamed(XmlNode* node, const char* name)
{
    return Managed::StringEqualsUtf8(node->get_Name(), name);
}

bool IsNamed(XmlNode* node, System::String* name)
{
    return Managed::StringEquals(node->get_Name(), name);
}

// The first child element of that name, or null.
template <class Name> XmlElement* ChildNamed(XmlNode* parent, Name name)
{
    System::Xml::XmlNodeList* children = parent->get_ChildNodes();
    for (int32_t i = 0; i < children->get_Count(); ++i)
    {
        // Comments and text between the tags are nodes too; the cast gives null for them, so they
        // are skipped.
        auto* element = Managed::As<XmlElement>(children->Item(i));
        if (element != nullptr && IsNamed(element, name))
            return element;
    }
    return nullptr;
}

// The first element of that name among the children of the root's languages elements.
XmlElement* FindLanguageElement(XmlElement* root, System::String* code)
{
    System::Xml::XmlNodeList* children = root->get_ChildNodes();
    for (int32_t i = 0; i < children->get_Count(); ++i)
    {
        auto* languages = Managed::As<XmlElement>(children->Item(i));
        // A languages element without the code doesn't end the search, so the languages may be
        // spread over several such elements.
        if (languages == nullptr || !IsNamed(languages, LocalizationNames::kLanguagesElement))
            continue;
        if (XmlElement* language = ChildNamed(languages, code))
            return language;
    }
    return nullptr;
}

System::String* FontPath(System::String* name)
{
    return Managed::ConcatStrings(Managed::NewString(LocalizationNames::kFontPathPrefix), name);
}

// The default language's font: a font under the path, or none.
ZozezEngine::Font* LoadFontResource(System::String* name)
{
    // Asking for the font type makes a resource of another kind come back as none, where LoadFont
    // would raise on it.
    ZozezEngine::Object* found = ZozezEngine::Resources::Load(FontPath(name), ZozezEngine::TypeOf<ZozezEngine::Font>());
    return found != nullptr ? Managed::Cast<ZozezEngine::Font>(found) : nullptr;
}

// A culture-independent factor; FormatException when malformed.
float ParseFactor(XmlElement* element, const char* attribute, float fallback)
{
    System::String* name = Managed::NewString(attribute);
    // The fallback covers an absent attribute and nothing else: one that is present but empty
    // still goes to Parse. With characterSize="0.8" the result is 0.8; without the attribute it is
    // the caller's 1.
    if (!element->HasAttribute(name))
        return fallback;
    return System::Single::Parse(element->GetAttribute(name));
}
} // namespace

void LocalizedEntry::Ctor()
{
    text = Managed::EmptyString();
    characterSizeFactor = 1.0F;
    lineSpacingFactor = 1.0F;
}

LocalizedEntry* LocalizedEntry::New(System::String* text)
{
    auto* entry = Managed::New<LocalizedEntry>();
    entry->Ctor();
    entry->text = text;
    return entry;
}

void Localization::Ctor()
{
    // LoadLanguageFrom adds to this table without a null check, so it has to exist before Awake.
    // The default table stays null here on purpose of that method's test for the first load.
    currentTable = EntryTable::New();
    languageCode = Managed::EmptyString();
    Singleton<Localization>::Ctor();
}

void Localization::Awake()
{
    Singleton<Localization>::Awake();
    languageCode = ChosenLanguage();
    LoadLanguage(languageCode);
    ready = true;
}

// Numbers outside the table get the default code: 14 gives "fr", while 10 is not listed and gives
// "en".
const char* Localization::CodeOfSystemLanguage(int32_t systemLanguage)
{
    for (const LocalizationNames::SystemLanguageCode& entry : LocalizationNames::kLanguageCodes)
        if (entry.systemLanguage == systemLanguage)
            return entry.code;
    return LocalizationNames::kDefaultCode;
}

bool Localization::IsSupported(System::String* code)
{
    // Tested before the empty list, which accepts everything else. This is how ChosenLanguage,
    // reading an empty string when no choice is stored, falls through to the system language.
    if (Managed::GetStringLength(code) == 0)
        return false;
    if (supportedLanguages == nullptr || supportedLanguages->Length() == 0)
        return true;
    for (System::String* supported : *supportedLanguages)
        if (Managed::StringEquals(supported, code))
            return true;
    return false;
}

// The default code is returned without being checked against the supported list. With "en" and
// "de" listed, number 15 gives "de", and 14 maps to "fr", which is not listed, and so gives "en".
System::String* Localization::ChooseLanguage(int32_t systemLanguage)
{
    System::String* candidate = Managed::NewString(CodeOfSystemLanguage(systemLanguage));
    return IsSupported(candidate) ? candidate : Managed::NewString(LocalizationNames::kDefaultCode);
}

System::String* Localization::ChosenLanguage()
{
    if (SettingsStore::get_IsLoaded())
    {
        System::String* chosen = SettingsStore::GetString(Managed::NewString(LocalizationNames::kChosenLanguageKey),
                                                          Managed::EmptyString());
        // A stored code is checked again on reading, so a choice that is no longer in the
        // supported list is passed over rather than loaded.
        if (IsSupported(chosen))
            return chosen;
    }
    return DetectLanguage();
}

void Localization::SelectLanguage(System::String* code)
{
    if (!IsSupported(code))
        return;
    // Stored before the reload because ReloadLanguage takes no code: it asks ChosenLanguage, which
    // reads this setting back. Choosing the language already in use stores it but reloads nothing.
    SettingsStore::SetString(Managed::NewString(LocalizationNames::kChosenLanguageKey), code);
    if (!Managed::StringEquals(code, languageCode))
        ReloadLanguage();
}

System::String* Localization::DetectLanguage()
{
    return ChooseLanguage(static_cast<int32_t>(ZozezEngine::Application::get_systemLanguage()));
}

System::Xml::XmlDocument* Localization::ParseDocument(System::String* text)
{
    System::Xml::XmlDocument* document = System::Xml::XmlDocument::New();
    document->LoadXml(text);
    return document;
}

System::Xml::XmlDocument* Localization::LoadDocument()
{
    auto* asset = ZozezEngine::Resources::Load<ZozezEngine::TextAsset>(LocalizationNames::kDocumentResource);
    if (asset == nullptr)
    {
        ZozezEngine::Debug::Break();
        Managed::RaiseNullReference();
    }
    return ParseDocument(asset->get_text());
}

LocalizedEntry* Localization::ParseEntry(XmlElement* element)
{
    if (element == nullptr)
        Managed::RaiseNullReference();
    LocalizedEntry* entry = LocalizedEntry::New(element->get_InnerText());
    entry->characterSizeFactor = ParseFactor(element, LocalizationNames::kCharacterSizeAttribute, 1.0F);
    entry->lineSpacingFactor = ParseFactor(element, LocalizationNames::kLineSpacingAttribute, 1.0F);
    return entry;
}

bool Localization::LoadFont(System::String* name)
{
    // The reserved name leaves languageFont as it was, which after ReloadLanguage is null, so
    // LocalizedText leaves the mesh's font alone.
    if (Managed::StringEqualsUtf8(name, LocalizationNames::kReservedFontName))
        return true;
    // Whatever the path holds is taken as a font: another kind raises InvalidCastException.
    languageFont = Managed::Cast<ZozezEngine::Font>(ZozezEngine::Resources::Load(FontPath(name)));
    return languageFont != nullptr;
}

void Localization::LoadLanguage(System::String* code)
{
    LoadLanguageFrom(LoadDocument(), code);
}

void Localization::LoadLanguageFrom(System::Xml::XmlDocument* document, System::String* code)
{
    // Decided before the table is created, as the pointer is no longer null afterwards. The flag
    // then holds for the whole loop below.
    const bool fillDefault = defaultTable == nullptr;
    if (fillDefault)
        defaultTable = EntryTable::New();
    XmlElement* root = document->get_DocumentElement();
    if (root == nullptr)
        Managed::RaiseNullReference();
    System::String* defaultCode = Managed::NewString(LocalizationNames::kDefaultCode);

    // A language without its own element, or without a font in it, leaves languageFont untouched;
    // its texts are still loaded.
    if (XmlElement* language = FindLanguageElement(root, code))
        if (XmlElement* font = ChildNamed(language, LocalizationNames::kFontElement))
            LoadFont(font->get_InnerText());
    // A default font set in the scene is kept, and one found by an earlier load is not looked up
    // again.
    if (defaultFont == nullptr || ZozezEngine::IsNull(defaultFont))
        if (XmlElement* language = FindLanguageElement(root, defaultCode))
            if (XmlElement* font = ChildNamed(language, LocalizationNames::kFontElement))
                defaultFont = LoadFontResource(font->get_InnerText());

    System::String* entryName = Managed::NewString(LocalizationNames::kEntryElement);
    System::String* keyName = Managed::NewString(LocalizationNames::kKeyElement);
    System::Xml::XmlNodeList* children = root->get_ChildNodes();
    for (int32_t i = 0; i < children->get_Count(); ++i)
    {
        auto* entry = Managed::As<XmlElement>(children->Item(i));
        if (entry == nullptr || !IsNamed(entry, entryName))
            continue;
        XmlElement* keyElement = ChildNamed(entry, keyName);
        // An entry without a key element ends the load here; entries read before it stay in the
        // tables.
        if (keyElement == nullptr)
            Managed::RaiseNullReference();
        System::String* key = keyElement->get_InnerText();
        XmlElement* translation = ChildNamed(entry, code);
        // A text missing in this language is shown in the default one. For code "fr", an entry
        // holding just an "en" child puts the English text in the current table, with the factors
        // of that child.
        if (translation == nullptr)
            translation = ChildNamed(entry, defaultCode);
        // Adding a key twice to a Dictionary raises, so repeats are skipped. On the first load
        // both tables receive the same keys, so testing the current one covers the default one as
        // well.
        if (currentTable->ContainsKey(key))
        {
            if (ZozezEngine::Application::get_isEditor())
                ZozezEngine::Debug::Break();
            continue;
        }
        currentTable->Add(key, ParseEntry(translation));
        // ParseEntry raises on null, so during the first load an entry needs a default-language
        // child even when it has one for the code. Later loads skip this step and accept the
        // code's child alone.
        if (fillDefault)
            defaultTable->Add(key, ParseEntry(ChildNamed(entry, defaultCode)));
    }
}

// A null code gives the language font even while the current language is the default one; the
// default font is returned just when its code is passed.
ZozezEngine::Font* Localization::GetFont(System::String* code)
{
    Localization* localization = get_Instance();
    if (ZozezEngine::IsNull(localization))
        Managed::RaiseNullReference();
    if (Managed::StringEqualsUtf8(code, LocalizationNames::kDefaultCode))
        return localization->defaultFont;
    return localization->languageFont;
}

LocalizedEntry* Localization::GetEntry(System::String* key, System::String* code)
{
    EntryTable* table = Managed::StringEqualsUtf8(code, LocalizationNames::kDefaultCode) ? defaultTable : currentTable;
    if (table == nullptr)
        Managed::RaiseNullReference();
    LocalizedEntry* entry = nullptr;
    // An empty translation counts as missing, so the screen shows the key instead of a blank. The
    // substitute entry is not stored in the table: each such call makes a new one, with both
    // factors 1.
    if (key != nullptr && table->TryGetValue(key, entry) && entry != nullptr &&
        Managed::GetStringLength(entry->text) > 0)
        return entry;
    return LocalizedEntry::New(key);
}

void Localization::OnApplicationPause(bool paused)
{
    if (paused)
        return;
    // A supported choice stored by the player wins in ChosenLanguage, so changing the device
    // language then causes no reload.
    if (!Managed::StringEquals(ChosenLanguage(), languageCode))
        ReloadLanguage();
}

void Localization::ReloadLanguage()
{
    // Loading skips keys already present, so without this the old translations would survive the
    // reload.
    currentTable->Clear();
    // The load may not assign a font at all, and the previous language's font would then stay in
    // use.
    languageFont = nullptr;
    languageCode = ChosenLanguage();
    LoadLanguage(languageCode);
    // Listeners such as LocalizedText query the tables as soon as they are told, so this has to
    // follow the load.
    EventDispatcher<LanguageChangedEvent>::Send(LanguageChangedEvent(languageCode));
    RaiseLanguageChanged(languageCode);
}

void Localization::RaiseLanguageChanged(System::String* code)
{
    if (LanguageChanged == nullptr)
        return;
    // A reference argument travels as the object itself.
    void* args[] = {code};
    Managed::InvokeDelegate(LanguageChanged, args);
}

void Localization::add_LanguageChanged(LanguageChangedHandler* handler)
{
    // Combining yields a new delegate rather than changing the old one, hence the assignment. The
    // field is static, so a handler stays attached until it is removed, whatever happens to the
    // Localization object.
    LanguageChanged = Managed::Cast<LanguageChangedHandler>(Managed::CombineDelegates(LanguageChanged, handler));
}

void Localization::remove_LanguageChanged(LanguageChangedHandler* handler)
{
    // Removing the last handler leaves null, the case RaiseLanguageChanged tests for.
    LanguageChanged = Managed::Cast<LanguageChangedHandler>(Managed::RemoveDelegate(LanguageChanged, handler));
}

LanguageChangedHandler* Localization::MakeLanguageHandler(System::Object* target, const char* method)
{
    if (target == nullptr)
        Managed::RaiseNullReference();
    // The method is looked up by name on the target's run-time class; a name that isn't found
    // gives a null handler instead of an exception.
    const Managed::Method* found = Managed::FindMethod(Managed::GetObjectClass(target), method, 1, 0);
    return found != nullptr ? static_cast<LanguageChangedHandler*>(
                                  Managed::CreateDelegate(Managed::ClassOf<LanguageChangedHandler>(), target, found))
                            : nullptr;
}
