#pragma once
// ConfigData: the configuration fetched at start-up, kept as named sections of key-value
// texts from a JSON object of objects: { "<section>": { "<key>": "<value>", ... }, ... }.
// Until a text has been parsed every read gives its type's default. Survives scene loads.
// Main thread.

#include "game/core/Singleton.h"

// One named section: its keys and their value texts, in the text's order.
class ConfigSection : public System::Object
{
    ZZ_CLASS(ConfigSection, System::Object);

public:
    using TextList = System::Collections::Generic::List<System::String*>;

    ZZ_FIELD(System::String*, name);
    ZZ_FIELD(TextList*, keys);
    ZZ_FIELD(TextList*, values);

    // Texts stay texts; numbers and flags become their JSON text; null becomes null.
    static ConfigSection* New(System::String* name,
                              System::Collections::Generic::Dictionary<System::String*, System::Object*>* table);
    // The key's value text; false when the key is absent.
    bool TryGetValue(System::String* key, System::String*& value);
};

class ConfigData : public Singleton<ConfigData>
{
    ZZ_CLASS(ConfigData, Singleton<ConfigData>);

public:
    using SectionTable = System::Collections::Generic::Dictionary<System::String*, ConfigSection*>;
    using TextTable = System::Collections::Generic::Dictionary<System::String*, System::String*>;

    ZZ_FIELD(SectionTable*, sections);
    ZZ_FIELD(int32_t, state);

    void Awake();
    ZZ_METHOD(Awake);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);

    // Replaces the sections with those of the text. A text that is not a JSON object
    // leaves no sections; a section that is not an object raises InvalidCastException.
    void ParseJson(System::String* text);
    ZZ_METHOD(ParseJson);

    // The value as a decimal int32 (0 when absent or not one), or as text (null when absent).
    int32_t GetInt(System::String* section, System::String* key);
    ZZ_METHOD(GetInt);
    System::String* GetText(System::String* section, System::String* key);
    ZZ_METHOD(GetText);
    template <class T> T GetValue(System::String* section, System::String* key);

    // A new table of the section's pairs, or null when the section is absent.
    TextTable* GetSectionTable(System::String* section);
    ZZ_METHOD(GetSectionTable);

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
