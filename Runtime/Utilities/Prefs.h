#pragma once
// The engine's text and yes/no preferences. They sit on the platform's preferences
// store, which installs its get and set functions at start-up; until then (and in
// tests) an in-process table stands in so the functions always work. Main thread only.

#include <string>

// The store's functions: get returns the text under the key or a copy of the default.
using PrefsStoreGetStringFunc = std::string (*)(const char* key, const char* defaultValue);
using PrefsStoreSetStringFunc = bool (*)(const char* key, const char* value);

// Installs the platform store; passing null for either goes back to the in-process table.
void SetPrefsStoreStringFunctions(PrefsStoreGetStringFunc getString, PrefsStoreSetStringFunc setString);
// Empties the in-process table (tests, and a fresh start without a platform store).
void ClearInProcessPrefs();

// Boolean preferences are the texts "yes" and "no"; any other text, a missing key
// included, gives the default.
constexpr const char* kPrefYes = "yes";
constexpr const char* kPrefNo = "no";

std::string GetStringPref(const char* key);
void SetStringPref(const char* key, const char* value);
bool GetBoolPref(const char* key, bool defaultValue);
void SetBoolPref(const char* key, bool value);
