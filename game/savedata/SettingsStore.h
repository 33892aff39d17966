#pragma once
// SettingsStore: the player's settings in a plain key-value store file in the persistent
// data folder, offered to every script through static typed operations. Its awake message
// builds the shared store from the file (replacing any earlier one) and keeps its object
// across scene loads; each typed set saves the file at once, deletions only change memory
// until the next save. Before any awake the operations raise NullReferenceException.
// Main thread only.

#include "game/savedata/XmlDataStore.h"
#include "managed/engine/MonoBehaviour.h"

class SettingsStore : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(SettingsStore, ZozezEngine::MonoBehaviour);

public:
    // In the persistent data folder.
    static constexpr const char* kFileName = "settings.xml";

    ZZ_STATIC_FIELD(XmlDataStore*, s_Store);

    void Awake();
    ZZ_METHOD(Awake);
    // A store has been loaded (some store's awake ran).
    static bool get_IsLoaded() { return s_Store != nullptr; }
    ZZ_METHOD(get_IsLoaded);

    static void SetInt(System::String* key, int32_t value);
    ZZ_METHOD(SetInt);
    static int32_t GetInt(System::String* key, int32_t defaultValue);
    ZZ_METHOD(GetInt);
    static void SetFloat(System::String* key, float value);
    ZZ_METHOD(SetFloat);
    static float GetFloat(System::String* key, float defaultValue);
    ZZ_METHOD(GetFloat);
    static void SetString(System::String* key, System::String* value);
    ZZ_METHOD(SetString);
    static System::String* GetString(System::String* key, System::String* defaultValue);
    ZZ_METHOD(GetString);
    static void SetBool(System::String* key, bool value);
    ZZ_METHOD(SetBool);
    static bool GetBool(System::String* key, bool defaultValue);
    ZZ_METHOD(GetBool);
    static bool HasKey(System::String* key);
    ZZ_METHOD(HasKey);
    static void DeleteKey(System::String* key);
    ZZ_METHOD(DeleteKey);
    static void DeleteAll();
    ZZ_METHOD(DeleteAll);
    // True when the file was written.
    static bool Save();
    ZZ_METHOD(Save);
    // Reads the file (or its fallbacks) again.
    static void Load();
    ZZ_METHOD(Load);
    static System::String* GetDataPath();
    ZZ_METHOD(GetDataPath);
    // The named file in the persistent data folder; "" when there is no such folder.
    static System::String* GetDataFilePath(const char* fileName);

private:
    static XmlDataStore* Store();
};
