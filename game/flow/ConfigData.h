#pragma once
// ConfigData: the configuration fetched at start-up, kept as named sections of key-value
// texts from a JSON object of objects: { "<section>": { "<key>": "<value>", ... }, ... }.
// Its awake asks for the remote data file CloudNames::kConfigAssetName (the download, or
// the shipped copy) and parses whatever text arrives. Until a text has been parsed every
// read gives its type's default. Survives scene loads. Main thread.

#include "game/cloud/RemoteDataFile.h"
#include "game/core/Singleton.h"
#include "game/flow/ConfigSection.h"

#include <string>

class ConfigData : public Singleton<ConfigData>
{
    ZZ_CLASS(ConfigData, Singleton<ConfigData>);

public:
    using SectionTable = System::Collections::Generic::Dictionary<System::String*, ConfigSection*>;
    using TextTable = System::Collections::Generic::Dictionary<System::String*, System::String*>;

    ZZ_FIELD(SectionTable*, sections);
    ZZ_FIELD(RemoteDataFile*, request);
    ZZ_FIELD(int32_t, state);

    void Awake();
    ZZ_METHOD(Awake);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);

    // Replaces the sections with those of the text. A text that is not a JSON object
    // leaves no sections; one with a section that is not an object or a value that is neither
    // a text nor null is refused whole with one error naming them, and the sections stay.
    void ParseJson(System::String* text);
    ZZ_METHOD(ParseJson);
    // The request's second callback: a failed fetch leaves the sections as they are.
    void OnRequestFailed() {}
    ZZ_METHOD(OnRequestFailed);

    // The sections of a configuration text: null with no error for a text that is not a
    // JSON object, null with the error for one that is refused.
    static SectionTable* ReadSections(System::String* text, std::string& error);

    // The value as a decimal int32 (0 when absent or not one), or as text (null when absent).
    int32_t GetInt(System::String* section, System::String* key);
    ZZ_METHOD(GetInt);
    System::String* GetText(System::String* section, System::String* key);
    ZZ_METHOD(GetText);
    // Typed read: ints and texts as above; any other type reads as its default.
    template <class T> T GetValue(System::String*, System::String*) { return T{}; }

    // A new table of the section's pairs, or null when the section is absent.
    TextTable* GetSectionTable(System::String* section);
    ZZ_METHOD(GetSectionTable);
    TextTable* GetSectionEntries(System::String* section) { return GetSectionTable(section); }
    ZZ_METHOD(GetSectionEntries);

private:
    bool TryGetText(System::String* section, System::String* key, System::String*& value);
};

template <> inline int32_t ConfigData::GetValue<int32_t>(System::String* section, System::String* key)
{
    return GetInt(section, key);
}
template <> inline System::String* ConfigData::GetValue<System::String*>(System::String* section, System::String* key)
{
    return GetText(section, key);
}
