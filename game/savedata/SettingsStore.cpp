/*
 * Forwards static calls to one shared XmlDataStore that Awake creates and loads. Reads are
 * answered from the entries in memory, while the typed setters change an entry and then write the
 * whole store to disk. Every operation on the store fetches it through Store, which is where a
 * call made too early fails.
 */
#include "game/savedata/SettingsStore.h"

#include "game/savedata/SaveFile.h"
#include "managed/engine/Application.h"
#include "managed/engine/GameObject.h"
#include "platform/runtime/Strings.h"

XmlDataStore* SettingsStore::Store()
{
    if (s_Store == nullptr)
        Managed::RaiseNullReference();
    return s_Store;
}

// The store is created with encryption off, so the file is plain XML. If neither the file nor its
// fallbacks can be read, the store starts empty and the defaults passed by callers apply.
void SettingsStore::Awake()
{
    System::String* path = GetDataFilePath(kFileName);
    s_Store = XmlDataStore::New(path, false, Managed::EmptyString());
    s_Store->Load();
    DontDestroyOnLoad(get_gameObject());
}

// Save's result is dropped: a failed write is logged, the value stays in memory, and the next save
// writes it with all other entries.
void SettingsStore::SetInt(System::String* key, int32_t value)
{
    Store()->SetInt(key, value);
    Save();
}

int32_t SettingsStore::GetInt(System::String* key, int32_t defaultValue)
{
    return Store()->GetInt(key, defaultValue);
}

void SettingsStore::SetFloat(System::String* key, float value)
{
    Store()->SetFloat(key, value);
    Save();
}

float SettingsStore::GetFloat(System::String* key, float defaultValue)
{
    return Store()->GetFloat(key, defaultValue);
}

void SettingsStore::SetString(System::String* key, System::String* value)
{
    Store()->SetString(key, value);
    Save();
}

System::String* SettingsStore::GetString(System::String* key, System::String* defaultValue)
{
    return Store()->GetString(key, defaultValue);
}

void SettingsStore::SetBool(System::String* key, bool value)
{
    Store()->SetBool(key, value);
    Save();
}

bool SettingsStore::GetBool(System::String* key, bool defaultValue)
{
    return Store()->GetBool(key, defaultValue);
}

bool SettingsStore::HasKey(System::String* key)
{
    return Store()->HasKey(key);
}

void SettingsStore::DeleteKey(System::String* key)
{
    Store()->DeleteKey(key);
}

void SettingsStore::DeleteAll()
{
    Store()->DeleteAll();
}

bool SettingsStore::Save()
{
    return Store()->Save();
}

// Entries in memory are replaced only when a file is read successfully; otherwise they stay as
// they are.
void SettingsStore::Load()
{
    Store()->Load();
}

System::String* SettingsStore::GetDataPath()
{
    return ZozezEngine::Application::get_persistentDataPath();
}

System::String* SettingsStore::GetDataFilePath(const char* fileName)
{
    return SaveFile::InFolder(GetDataPath(), fileName);
}
