#pragma once
// LanguageVariantSwap: keeps one named scene object in a language-specific form. While the
// game runs in the special language the object is replaced by the variant prefab; when the
// language changes away from it, by the default prefab once. Follows the localisation's
// language-changed event while active. A missing object skips the swap. Main thread.

#include "game/savedata/Localization.h"
#include "managed/engine/MonoBehaviour.h"

class LanguageVariantSwap : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(LanguageVariantSwap, ZozezEngine::MonoBehaviour);

public:
    // The language the variant is for, and the swapped object's name: the title screen's
    // sign, which carries a German subtitle in German.
    static constexpr const char* kVariantLanguage = "de";
    static constexpr const char* kObjectName = "TitleSign";
    // The start of its two diagnostic lines in the log.
    static constexpr const char* kDiagnosticPrefix = "LanguageVariantSwap: ";

    ZZ_FIELD(ZozezEngine::Object*, variantPrefab);
    ZZ_FIELD(ZozezEngine::Object*, defaultPrefab);
    ZZ_FIELD(bool, variantActive);

    // Subscribes and applies the current language at once.
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
    void Reset() { variantActive = false; }
    ZZ_METHOD(Reset);

    void OnLanguageChanged(System::String* code);
    ZZ_METHOD(OnLanguageChanged);

    // The object of that name replaced by a clone of prefab at its place, under its parent,
    // with its name; the old one is destroyed at the end of the frame. False (nothing done)
    // when no object has the name or the prefab is missing.
    static bool Swap(System::String* name, ZozezEngine::Object* prefab);
    ZZ_METHOD(Swap);
};
