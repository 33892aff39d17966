#pragma once
// ConfigSection: one named section of the configuration, an ordered map of key texts to
// value texts kept in two parallel lists, so the source's order survives; lookups are
// linear and compare keys exactly. Changed only through its operations, no key occurs
// twice (the dictionary constructor and RenameKey do not check). Main thread.

#include "game/savedata/Json.h"
#include "platform/runtime/Dictionary.h"
#include "platform/runtime/List.h"

class ConfigSection : public System::Object
{
    ZZ_CLASS(ConfigSection, System::Object);

public:
    using TextList = System::Collections::Generic::List<System::String*>;
    using TextTable = System::Collections::Generic::Dictionary<System::String*, System::String*>;

    static constexpr const char* kMissingKeyMessage = "The configuration section has no such key.";
    static constexpr const char* kDuplicateKeyMessage = "The configuration section already has this key.";

    ZZ_FIELD(System::String*, sectionName);
    ZZ_FIELD(TextList*, sectionKeys);
    ZZ_FIELD(TextList*, sectionValues);

    // An empty section.
    static ConfigSection* Create(System::String* name);
    void Ctor(System::String* name);
    ZZ_CONSTRUCTOR(Ctor);
    // Any dictionary's pairs in its enumeration order; InvalidCastException for a key or a
    // value that is not a text (an absent value stays absent).
    template <class K, class V>
    static ConfigSection* FromDictionary(System::String* name, System::Collections::Generic::Dictionary<K, V>* table)
    {
        if (table == nullptr)
            RaiseNullTable();
        ConfigSection* section = Create(name);
        table->ForEach([section](const K& key, const V& value)
                       { section->Append(TextOf(key), TextOf(value)); });
        return section;
    }

    System::String* get_Name() { return sectionName; }
    ZZ_METHOD(get_Name);
    void set_Name(System::String* name) { sectionName = name; }
    ZZ_METHOD(set_Name);
    int32_t get_Count();
    ZZ_METHOD(get_Count);
    // Copies in list order.
    Managed::Array<System::String*>* get_Keys();
    ZZ_METHOD(get_Keys);
    Managed::Array<System::String*>* get_Values();
    ZZ_METHOD(get_Values);

    bool ContainsKey(System::String* key);
    ZZ_METHOD(ContainsKey);
    // KeyNotFoundException for a missing key.
    System::String* GetValue(System::String* key);
    ZZ_METHOD(GetValue);
    void SetValue(System::String* key, System::String* value);
    ZZ_METHOD(SetValue);
    // ArgumentException, changing nothing, for a key already present.
    void Add(System::String* key, System::String* value);
    ZZ_METHOD(Add);
    void Remove(System::String* key);
    ZZ_METHOD(Remove);
    // Nothing when the key is missing.
    void RenameKey(System::String* key, System::String* newKey);
    ZZ_METHOD(RenameKey);
    // ArgumentException when a rename made two keys equal.
    TextTable* ToDictionary();
    ZZ_METHOD(ToDictionary);

private:
    int32_t IndexOfPresent(System::String* key);
    void Append(System::String* key, System::String* value);
    [[noreturn]] static void RaiseNullTable();
    [[noreturn]] static void RaiseNotText();
    // A dictionary's key or value as a text, as the runtime's cast to text takes it.
    static System::String* TextOf(System::String* text) { return text; }
    static System::String* TextOf(System::Object* value);
    template <class T> static System::String* TextOf(T* value) { return TextOf(static_cast<System::Object*>(value)); }
    template <class T> static System::String* TextOf(const T&) { RaiseNotText(); }
};
