#pragma once
// DataCatalog: a small keyed catalog of entries downloaded as one protected data file
// through the SDK's assets service, with the copy shipped in the streaming-assets folder as
// the fallback (RemoteDataFile does the loading). It loads after every login: the download
// when the login succeeded, the shipped copy when it failed. Each entry has a key, a text, a
// kind, a value and a nested object of details. A scene-persistent singleton; the password
// of its files is scene data (empty: the build's remote data password) and never logged.
// Main thread only.

#include "game/cloud/CloudServices.h"
#include "game/cloud/RemoteDataFile.h"
#include "game/core/Singleton.h"
#include "game/savedata/Json.h"
#include "platform/runtime/KeyValuePair.h"

#include <string>

class DataEntry : public System::Object
{
    ZZ_CLASS_EX(DataEntry, System::Object, Managed::kTypeAttrPublic);

public:
    ZZ_FIELD(System::String*, Key);
    ZZ_FIELD(System::String*, Text);
    ZZ_FIELD(int32_t, Kind);
    ZZ_FIELD(int32_t, Value);
    ZZ_FIELD(JsonTable*, Details);

    static DataEntry* New(System::String* key, System::String* text, int32_t kind, int32_t value, JsonTable* details);
    // From a JSON entry object; null when it has no text key. A value that is not a decimal
    // integer reads as -1, a kind that names no kind as 0, text that is not a text as "".
    static DataEntry* FromJson(JsonTable* entry);
    ZZ_METHOD(FromJson);
    // The five members, kind and value as text.
    JsonTable* ToDictionary();
    ZZ_METHOD(ToDictionary);
    System::String* ToString();
    ZZ_METHOD(ToString);
};

class DataCatalog : public Singleton<DataCatalog>
{
    ZZ_CLASS(DataCatalog, Singleton<DataCatalog>);

public:
    using EntryTable = System::Collections::Generic::Dictionary<System::String*, DataEntry*>;
    // A details member of the details enumeration (CloudNames::kCatalogDetailNames): the
    // value it names and its integer.
    using DetailPair = System::Collections::Generic::KeyValuePair<int32_t, int32_t>;
    using DetailPairs = Managed::Array<DetailPair>;

    ZZ_FIELD(EntryTable*, entries);
    // The protected-file reader made at awake with the catalog's password; the remote data
    // file reads through it.
    ZZ_FIELD(EncryptedFileReader*, reader);
    ZZ_FIELD(bool, isLoaded);
    // Scene data.
    ZZ_FIELD(System::String*, password);
    ZZ_FIELD(RemoteDataFile*, file);
    // Raised after every successful parse.
    ZZ_STATIC_FIELD(CloudServicesEvent*, Loaded);

    void Awake();
    ZZ_METHOD(Awake);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);

    bool get_IsLoaded() { return isLoaded; }
    ZZ_METHOD(get_IsLoaded);
    static void add_Loaded(CloudServicesEvent* handler);
    ZZ_METHOD(add_Loaded);
    static void remove_Loaded(CloudServicesEvent* handler);
    ZZ_METHOD(remove_Loaded);

    // Empties the catalog and loads the download, or with localCopy the shipped copy.
    void Load(bool localCopy);
    ZZ_METHOD(Load);
    // Load(true); as the login-failed handler it takes the login error and ignores it.
    void LoadLocalCopy(int32_t code, System::String* message);
    ZZ_METHOD(LoadLocalCopy);
    // Replaces the entries with those of the text; false (catalog empty) when it holds no
    // entry list. The first entry of a key wins.
    bool Parse(System::String* text);
    ZZ_METHOD(Parse);
    // The shipped file's rules (the data builder's check): "" when every entry is an object
    // with a text key, text and kind texts, a decimal value text, an object of details and a
    // kind that names a kind; otherwise what is wrong first.
    static std::string CheckText(const std::string& text);

    // Lookups: the empty text, -1 or null for a missing entry or an empty catalog.
    int32_t GetValue(System::String* key);
    JsonTable* GetDetails(System::String* key);
    // The details member's text as an integer; -1 without it or when it does not parse.
    int32_t GetDetailValue(System::String* key, System::String* member);
    ZZ_METHOD(GetDetailValue);
    // The same lookups by text id: the key is the end of the id's text in the text table
    // (KeyFromText); an id without a text names no entry.
    System::String* GetText(int32_t textId);
    ZZ_METHOD_SIG(GetText, System::String*(int32_t));
    ZZ_METHOD_SIG(GetValue, int32_t(System::String*));
    int32_t GetValue(int32_t textId);
    ZZ_METHOD_SIG(GetValue, int32_t(int32_t));
    ZZ_METHOD_SIG(GetDetails, JsonTable*(System::String*));
    JsonTable* GetDetails(int32_t textId);
    ZZ_METHOD_SIG(GetDetails, JsonTable*(int32_t));
    // The details of the text id's entry that the details enumeration names, in the details'
    // order, each with its text as a decimal integer; members of other names, and members
    // whose value is not a decimal integer text, are left out. Empty (never null) without the
    // entry or its details. Each pair is (enumeration value, integer).
    DetailPairs* GetDetailPairs(int32_t textId);
    ZZ_METHOD(GetDetailPairs);
    // The entry key a text names: the part after the last separator (all of it without one);
    // null for a null or empty text.
    static System::String* KeyFromText(System::String* text);
    ZZ_METHOD(KeyFromText);
    // The entry key of a text id (KeyFromText of its text in the text table).
    static System::String* KeyFromTextId(int32_t textId);
    ZZ_METHOD(KeyFromTextId);
    // An indented dump of the details, for debugging.
    static void DumpDetails(JsonTable* details, int32_t depth, std::string& out);

    // CloudServices' login events.
    void OnLoggedIn();
    ZZ_METHOD(OnLoggedIn);
    void OnText(System::String* text);
    ZZ_METHOD(OnText);

private:
    DataEntry* GetEntry(System::String* key);
    // The entry's text by key, the empty text without it.
    System::String* GetText(System::String* key);
};

// StreamingAssetData: the screens' reading of the downloaded data: the value of the catalog's
// entry under a key; -1 without the catalog, without the entry or before the data arrived.
class StreamingAssetData : public System::Object
{
    ZZ_CLASS_EX(StreamingAssetData, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    static int32_t GetInt(System::String* key);
    ZZ_METHOD(GetInt);
};
