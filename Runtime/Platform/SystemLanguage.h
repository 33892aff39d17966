#pragma once
// The user's preferred language as an engine language number.

#include <cstdint>

constexpr int32_t kSystemLanguageUnknown = 40;

// Computed once from the user's locale settings ($LANGUAGE's first entry, then
// $LC_ALL, $LC_MESSAGES, $LANG); 40 when none names a known language.
int32_t GetSystemLanguage();

// The language number of a locale or language name ("pt-BR", "zh_CN.UTF-8"),
// from its first two characters; 40 when unknown or null.
int32_t LanguageFromLocaleName(const char* name);
