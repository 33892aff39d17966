#pragma once
// LocalizedText: placed next to a text mesh whose designed text is a key. At start it shows
// the key's translation (Localization), in the current language's font when there is one,
// with the designed character size and line spacing scaled by the entry's factors, and
// tells its object and the objects above it (LocalizationNames::kTextChangedMessage). It
// applies again on every LanguageChangedEvent and when a script calls Localize after
// putting a new key into the text mesh. Main thread only.

#include "game/savedata/Localization.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Renderer.h"

class LocalizedText : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(LocalizedText, ZozezEngine::MonoBehaviour);

public:
    ZZ_PRIVATE_FIELD(ZozezEngine::TextMesh*, textMesh);
    ZZ_PRIVATE_FIELD(System::String*, key);
    ZZ_PRIVATE_FIELD(float, baseCharacterSize);
    ZZ_PRIVATE_FIELD(float, baseLineSpacing);
    ZZ_PRIVATE_FIELD(System::String*, suffix);
    ZZ_PRIVATE_FIELD(LocalizedEntry*, entry);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    // Finds the text mesh (none: break, then NullReferenceException), records its sizes and
    // its text as the key, and listens for language changes.
    void Awake();
    ZZ_METHOD(Awake);
    void Start();
    ZZ_METHOD(Start);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
    void OnLanguageChanged(LanguageChangedEvent e);
    ZZ_METHOD(OnLanguageChanged);

    // Shows the key's entry of that language (null: the current one). Without a
    // Localization raises NullReferenceException.
    void Apply(System::String* code);
    ZZ_METHOD(Apply);
    // Takes the text mesh's current text as the key, then applies.
    void Localize(System::String* code);
    ZZ_METHOD(Localize);
    // Shows the last applied entry's text followed by the suffix; kept by later applies.
    // Before any apply raises NullReferenceException.
    void SetSuffix(System::String* newSuffix);
    ZZ_METHOD(SetSuffix);

private:
    void Subscription(bool subscribe);
};
