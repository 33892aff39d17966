#pragma once
// The player's preferences store: texts and numbers under text keys, kept in one file
// ("preferences") in the user's configuration folder and replaced atomically (a
// temporary file, flushed and renamed) when synchronised, so a crash leaves either
// the previous copy or the new one. Every "@" in a key is stored as "_". The file is
// read on first use; a missing or damaged file gives an empty store (damaged lines are
// skipped). Main thread only.

#include <string>

// $XDG_CONFIG_HOME/zozez, or ~/.config/zozez when the variable is unset or relative,
// read at the call. The player reads it before it changes the variable at start-up.
std::string GetUserConfigFolder();

// Where the file lives; an empty folder goes back to GetUserConfigFolder at the next
// use. Drops what is held in memory without writing it.
void PrefsStoreSetFolder(const std::string& folder);
std::string PrefsStoreGetFilePath();

bool PrefsStoreSetString(const char* key, const char* value);
bool PrefsStoreSetInt(const char* key, int value);
bool PrefsStoreSetFloat(const char* key, float value);
// The stored integer; the default for a missing key, a text or a floating-point number.
int PrefsStoreGetInt(const char* key, int defaultValue);
// The stored text; the default for a missing key or a number.
std::string PrefsStoreGetString(const char* key, const char* defaultValue);
bool PrefsStoreHasKey(const char* key);
bool PrefsStoreDeleteKey(const char* key);
// Writes the store when it changed since the last write; true when the file is up to date.
bool PrefsStoreSync();
