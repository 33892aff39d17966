/*
 * Keeps a table of keyed data entries read from an encrypted JSON file and answers lookups of
 * their text, value and details. Awake prepares the file and subscribes to the login events: a
 * successful login requests the remote text, a failed one the local copy. The file hands its text
 * to OnText, where Parse fills the table and Loaded is raised on success. Lookups by text id first
 * turn the id into a key through TextTable, then share the path of the lookups by key. Missing
 * data yields a default (empty text, -1 or null), so callers need no check that loading is done.
 */
#include "game/cloud/DataCatalog.h"

#include "game/cloud/CloudDelegates.h"
#include "game/cloud/CloudNames.h"
#include "game/savedata/DataCipher.h"
#include "game/services/TextTable.h"
#include "managed/engine/Debug.h"
#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Strings.h"

#include <vector>

namespace
{
// Gives null both for an absent member and for one that is not a text, so the callers handle the
// two alike.
System::String* Member(JsonTable* entry, const char* name)
{
    System::Object* value = nullptr;
    if (!entry->TryGetValue(Managed::NewString(name), value))
        return nullptr;
    return Managed::As<System::String>(value);
}

System::String* OrEmpty(System::String* text)
{
    return text != nullptr ? text : Managed::NewString("");
}

// With fallback -1, "12" gives 12, while null and "abc" give -1.
int32_t ParseOr(System::String* text, int32_t fallback)
{
    int32_t number = 0;
    return text != nullptr && System::Int32::TryParse(text, number) ? number : fallback;
}

// The index of the name in the table, or the fallback.
int32_t IndexOf(System::String* name, const char* const* names, int32_t count, int32_t fallback)
{
    // A null name fails the loop's condition at once and takes the fallback without a comparison.
    for (int32_t i = 0; name != nullptr && i < count; ++i)
        if (Managed::StringEqualsUtf8(name, names[i]))
            return i;
    return fallback;
}

int32_t KindOf(System::String* name)
{
    // An unknown or null name becomes kind 0, the same result as the first name in the table;
    // CheckText has to compare the name itself to tell them apart.
    return IndexOf(name, CloudNames::kCatalogKindNames, CloudNames::kCatalogKindCount, 0);
}

// A text comes out as it is, without JSON quotes; other values are written as JSON, and null as
// the word null.
std::string Utf8(System::Object* value)
{
    if (auto* text = Managed::As<System::String>(value))
        return Managed::ToUtf8(text);
    System::String* written = value != nullptr ? Json::Encode(value) : nullptr;
    return written != nullptr ? Managed::ToUtf8(written) : std::string("null");
}
} // namespace

DataEntry* DataEntry::New(System::String* key, System::String* text, int32_t kind, int32_t value, JsonTable* details)
{
    auto* entry = Managed::New<DataEntry>();
    entry->Key = key;
    entry->Text = text;
    entry->Kind = kind;
    entry->Value = value;
    entry->Details = details;
    return entry;
}

// Only the key is required; without it there is no entry. Missing or unusable members otherwise
// fall back to empty text, kind 0, value -1 and null details, so an object with just a key still
// makes an entry.
DataEntry* DataEntry::FromJson(JsonTable* entry)
{
    if (entry == nullptr)
        return nullptr;
    System::String* key = Member(entry, CloudNames::kCatalogKey);
    if (key == nullptr)
        return nullptr;
    System::Object* details = nullptr;
    // The result can be ignored: an absent member leaves details null, which the entry accepts.
    entry->TryGetValue(Managed::NewString(CloudNames::kCatalogDetails), details);
    return New(key, OrEmpty(Member(entry, CloudNames::kCatalogText)), KindOf(Member(entry, CloudNames::kCatalogKind)),
               ParseOr(Member(entry, CloudNames::kCatalogValue), -1), Managed::As<JsonTable>(details));
}

// The inverse of FromJson, using the same member names. A kind outside the name table is written
// as the first name, so it reads back as 0.
JsonTable* DataEntry::ToDictionary()
{
    JsonTable* table = JsonTable::New();
    table->set_Item(Managed::NewString(CloudNames::kCatalogKey), Key);
    table->set_Item(Managed::NewString(CloudNames::kCatalogText), Text);
    table->set_Item(Managed::NewString(CloudNames::kCatalogKind),
                    Managed::NewString(Kind >= 0 && Kind < CloudNames::kCatalogKindCount ? CloudNames::kCatalogKindNames[Kind]
                                                                                         : CloudNames::kCatalogKindNames[0]));
    // Written as text because FromJson reads the value through Member, which turns a JSON number
    // into null and so into -1.
    table->set_Item(Managed::NewString(CloudNames::kCatalogValue), System::Int32::ToString(Value));
    table->set_Item(Managed::NewString(CloudNames::kCatalogDetails), Details);
    return table;
}

// One line with key, text, kind name and value in that order; the details are left out. Null key
// or text prints as empty.
System::String* DataEntry::ToString()
{
    const std::string separator = CloudNames::kCatalogEntrySeparator;
    const std::string kind =
        Kind >= 0 && Kind < CloudNames::kCatalogKindCount ? CloudNames::kCatalogKindNames[Kind] : CloudNames::kCatalogKindNames[0];
    const std::string text = std::string(CloudNames::kCatalogEntryPrefix) + Managed::ToUtf8(OrEmpty(Key)) + separator +
                             Managed::ToUtf8(OrEmpty(Text)) + separator + kind + separator + std::to_string(Value);
    return Managed::NewString(text.c_str(), text.size());
}

void DataCatalog::Awake()
{
    // A password set on the component wins; null or empty falls back to the cipher's own for
    // remote data. The reader and the file must get the same one.
    System::String* secret = password != nullptr && password->Length() > 0
                                 ? password
                                 : DataCipher::GetPassword(CipherPassword::RemoteData);
    reader = EncryptedFileReader::New(secret);
    Singleton<DataCatalog>::Awake();
    entries = EntryTable::New();
    file = RemoteDataFile::NewIdle(Managed::NewString(CloudNames::kCatalogAssetName), secret);
    file->reader = reader;
    // Bound before the first Load below, so that no answer can arrive without a receiver.
    file->loadedCallback = CloudDelegates::Bind<RemoteDataLoadedCallback>(this, "OnText", 1);
    CloudServices::LoginSucceeded = static_cast<CloudServicesEvent*>(Managed::CombineDelegates(
        CloudServices::LoginSucceeded, CloudDelegates::Bind<CloudServicesEvent>(this, "OnLoggedIn", 0)));
    CloudServices::LoginFailed = static_cast<CloudLoginFailedEvent*>(Managed::CombineDelegates(
        CloudServices::LoginFailed, CloudDelegates::Bind<CloudLoginFailedEvent>(this, "LoadLocalCopy", 2)));
    // A catalog that comes after the login loads at once.
    if (CloudServices::get_State() == CloudServices::kStateOnline)
        Load(false);
    else if (CloudServices::get_State() == CloudServices::kStateOffline)
        Load(true);
}

void DataCatalog::OnDestroy()
{
    // These are new delegate objects, so removal has to match by target and method; the method
    // names and counts must stay the same as in Awake.
    CloudServices::LoginSucceeded = static_cast<CloudServicesEvent*>(Managed::RemoveDelegate(
        CloudServices::LoginSucceeded, CloudDelegates::Bind<CloudServicesEvent>(this, "OnLoggedIn", 0)));
    CloudServices::LoginFailed = static_cast<CloudLoginFailedEvent*>(Managed::RemoveDelegate(
        CloudServices::LoginFailed, CloudDelegates::Bind<CloudLoginFailedEvent>(this, "LoadLocalCopy", 2)));
    // The file is null when the destroy comes without Awake having made it.
    if (file != nullptr)
        file->Close();
}

void DataCatalog::add_Loaded(CloudServicesEvent* handler)
{
    Loaded = static_cast<CloudServicesEvent*>(Managed::CombineDelegates(Loaded, handler));
}

void DataCatalog::remove_Loaded(CloudServicesEvent* handler)
{
    Loaded = static_cast<CloudServicesEvent*>(Managed::RemoveDelegate(Loaded, handler));
}

void DataCatalog::OnLoggedIn()
{
    // Runs at every successful login, not just the first, so a later login reloads the catalog and
    // Loaded can be raised again.
    Load(false);
}

// The code and message are ignored: whatever the reason, a failed login leads to the local copy.
void DataCatalog::LoadLocalCopy(int32_t, System::String*)
{
    Load(true);
}

// Empties the catalog before asking, so until the answer is parsed lookups return their defaults
// instead of older data. The table is replaced, not cleared, which leaves entries already handed
// out untouched.
void DataCatalog::Load(bool localCopy)
{
    isLoaded = false;
    entries = EntryTable::New();
    file->Request(localCopy);
}

void DataCatalog::OnText(System::String* text)
{
    // Text that does not parse raises nothing and leaves the catalog empty with isLoaded false.
    if (Parse(text))
        CloudDelegates::Raise(Loaded, nullptr);
}

// Lenient by design of its checks: it fails only when the root is no object or has no entry list,
// while bad entries inside the list are skipped. An empty list is a success with no entries.
bool DataCatalog::Parse(System::String* text)
{
    entries = EntryTable::New();
    isLoaded = false;
    JsonTable* root = Json::DecodeTable(text);
    System::Object* listed = nullptr;
    if (root == nullptr || !root->TryGetValue(Managed::NewString(CloudNames::kCatalogEntries), listed))
        return false;
    auto* list = Managed::As<JsonList>(listed);
    if (list == nullptr)
        return false;
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        DataEntry* entry = DataEntry::FromJson(Managed::As<JsonTable>(list->get_Item(i)));
        // The first entry of a repeated key wins; later ones are dropped.
        if (entry != nullptr && !entries->ContainsKey(entry->Key))
            entries->set_Item(entry->Key, entry);
    }
    isLoaded = true;
    return true;
}

// The strict counterpart of Parse: it returns the first problem found as a message, or an empty
// string when there is none, and leaves the catalog untouched. It rejects what FromJson would
// quietly replace with defaults, such as a missing value. A repeated key is not reported.
std::string DataCatalog::CheckText(const std::string& text)
{
    JsonTable* root = Json::DecodeTable(Managed::NewString(text.c_str(), text.size()));
    System::Object* listed = nullptr;
    if (root == nullptr || !root->TryGetValue(Managed::NewString(CloudNames::kCatalogEntries), listed) ||
        Managed::As<JsonList>(listed) == nullptr)
        return std::string("not a JSON object with an \"") + CloudNames::kCatalogEntries + "\" list";
    auto* list = Managed::As<JsonList>(listed);
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        // Entries are counted from 0, so the second one is reported as "entry 1".
        const std::string where = "entry " + std::to_string(i);
        auto* entry = Managed::As<JsonTable>(list->get_Item(i));
        if (entry == nullptr)
            return where + " is not an object";
        System::String* key = Member(entry, CloudNames::kCatalogKey);
        if (key == nullptr)
            return where + " has no text \"" + CloudNames::kCatalogKey + "\"";
        const std::string named = where + " (\"" + Managed::ToUtf8(key) + "\")";
        System::Object* value = nullptr;
        // All three must be present as texts; the number and kind checks below read them again and
        // rely on that.
        for (const char* member : {CloudNames::kCatalogText, CloudNames::kCatalogKind, CloudNames::kCatalogValue})
            if (!entry->TryGetValue(Managed::NewString(member), value) || Managed::As<System::String>(value) == nullptr)
                return named + ": \"" + member + "\" is not a text";
        int32_t number = 0;
        if (!System::Int32::TryParse(Member(entry, CloudNames::kCatalogValue), number))
            return named + ": \"" + CloudNames::kCatalogValue + "\" is not a decimal integer";
        System::String* kind = Member(entry, CloudNames::kCatalogKind);
        // KindOf answers 0 for the first name and for an unknown one, so a 0 counts as valid only
        // if the text really is that first name.
        if (KindOf(kind) == 0 && !Managed::StringEqualsUtf8(kind, CloudNames::kCatalogKindNames[0]))
            return named + ": \"" + Managed::ToUtf8(kind) + "\" names no kind";
        // Details may be absent, but when present they must be an object.
        if (entry->TryGetValue(Managed::NewString(CloudNames::kCatalogDetails), value) &&
            Managed::As<JsonTable>(value) == nullptr)
            return named + ": \"" + CloudNames::kCatalogDetails + "\" is not an object";
    }
    return std::string();
}

DataEntry* DataCatalog::GetEntry(System::String* key)
{
    DataEntry* entry = nullptr;
    // The table is null until Awake has run, so an early lookup is a plain miss.
    if (key == nullptr || entries == nullptr || !entries->TryGetValue(key, entry))
        return nullptr;
    return entry;
}

System::String* DataCatalog::GetText(System::String* key)
{
    DataEntry* entry = GetEntry(key);
    // Never null, so callers can use the result directly.
    return entry != nullptr ? OrEmpty(entry->Text) : Managed::NewString("");
}

int32_t StreamingAssetData::GetInt(System::String* key)
{
    DataCatalog* catalog = DataCatalog::get_Instance();
    // Without a living catalog the answer is -1, the same as for an unknown key.
    return ZozezEngine::IsAlive(catalog) ? catalog->GetValue(key) : -1;
}

int32_t DataCatalog::GetValue(System::String* key)
{
    DataEntry* entry = GetEntry(key);
    // A result of -1 is ambiguous: the key is unknown, its value was no integer, or the stored
    // value is -1.
    return entry != nullptr ? entry->Value : -1;
}

JsonTable* DataCatalog::GetDetails(System::String* key)
{
    DataEntry* entry = GetEntry(key);
    return entry != nullptr ? entry->Details : nullptr;
}

int32_t DataCatalog::GetDetailValue(System::String* key, System::String* member)
{
    JsonTable* details = GetDetails(key);
    System::Object* value = nullptr;
    if (details == nullptr || member == nullptr || !details->TryGetValue(member, value))
        return -1;
    // Details are stored as they were decoded, so the number is parsed at each call. A nested
    // table or a text that is no integer gives -1, like an absent member.
    return ParseOr(Managed::As<System::String>(value), -1);
}

// The key is what follows the last separator, or the whole text when there is none. Were the
// separator a slash, "a/b/c" would give "c". Null or empty text gives null, which the lookups
// treat as a miss.
System::String* DataCatalog::KeyFromText(System::String* text)
{
    if (text == nullptr || text->Length() == 0)
        return nullptr;
    const std::string whole = Managed::ToUtf8(text);
    const std::string separator = CloudNames::kCatalogTextIdSeparator;
    const size_t at = whole.rfind(separator);
    // The +1 steps over a separator of one byte. A text that ends in the separator gives an empty
    // key, since substr accepts a start equal to the length.
    const std::string key = at == std::string::npos ? whole : whole.substr(at + 1);
    return Managed::NewString(key.c_str(), key.size());
}

System::String* DataCatalog::KeyFromTextId(int32_t textId)
{
    return KeyFromText(TextTable::GetText(textId));
}

System::String* DataCatalog::GetText(int32_t textId)
{
    // A text id without text produces a null key, which GetEntry turns into a miss; the two
    // overloads below work the same way.
    return GetText(KeyFromTextId(textId));
}

int32_t DataCatalog::GetValue(int32_t textId)
{
    return GetValue(KeyFromTextId(textId));
}

JsonTable* DataCatalog::GetDetails(int32_t textId)
{
    return GetDetails(KeyFromTextId(textId));
}

// Collects the details that have a known name and an integer text as index and amount pairs, in
// the table's enumeration order. Others are dropped: of three details with one unknown name, two
// pairs remain.
DataCatalog::DetailPairs* DataCatalog::GetDetailPairs(int32_t textId)
{
    JsonTable* details = GetDetails(textId);
    // Plain integers: a standard container is safe here.
    std::vector<DetailPair> found;
    if (details != nullptr)
        details->ForEach(
            [&found](System::String* name, System::Object* value)
            {
                // The fallback is -1 rather than KindOf's 0, so an unknown name is skipped instead
                // of passing for the first detail.
                const int32_t detail =
                    IndexOf(name, CloudNames::kCatalogDetailNames, CloudNames::kCatalogDetailCount, -1);
                int32_t amount = 0;
                auto* text = Managed::As<System::String>(value);
                if (detail >= 0 && text != nullptr && System::Int32::TryParse(text, amount))
                    found.push_back(DetailPair::Make(detail, amount));
            });
    // The array is sized after the filtering, because its length is fixed when it is made. With no
    // details it has length 0 and is not null.
    DetailPairs* pairs = DetailPairs::New(static_cast<int32_t>(found.size()));
    for (size_t i = 0; i < found.size(); ++i)
        pairs->Data()[i] = found[i];
    return pairs;
}

// Appends the table to out, one key per line, and calls itself for nested tables with the depth
// raised by one. The caller owns out, and earlier content stays.
void DataCatalog::DumpDetails(JsonTable* details, int32_t depth, std::string& out)
{
    if (details == nullptr)
        return;
    // Three spaces per level: depth 2 indents by 6, and a negative depth counts as 0.
    const std::string indent(static_cast<size_t>(depth > 0 ? depth * 3 : 0), ' ');
    details->ForEach(
        [&](System::String* key, System::Object* value)
        {
            out += indent + Managed::ToUtf8(key) + CloudNames::kCatalogDumpSeparator;
            if (auto* nested = Managed::As<JsonTable>(value))
            {
                out += "\n";
                DumpDetails(nested, depth + 1, out);
            }
            else if (auto* list = Managed::As<JsonList>(value))
            {
                out += "\n";
                for (int32_t i = 0; i < list->get_Count(); ++i)
                {
                    // List items are dumped as tables one level deeper, with a blank line after
                    // each. An item that is no table arrives as null and adds just that blank
                    // line.
                    DumpDetails(Managed::As<JsonTable>(list->get_Item(i)), depth + 1, out);
                    out += "\n";
                }
            }
            else
                out += Utf8(value) + "\n";
        });
}
