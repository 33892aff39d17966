#pragma once
// LocalizedSprite: sits next to a SpriteQuad and swaps its sprite for the one listed for the
// current language whenever it is enabled and whenever the language changes (Localization).
// The sprite the quad was set up with, captured at awake, serves languages without a pair.
// Main thread.

#include "game/savedata/Localization.h"
#include "managed/engine/Attributes.h"
#include "managed/engine/MonoBehaviour.h"
#include "platform/runtime/Nullable.h"

// A language code and the atlas id of its picture.
class LanguageSprite : public System::Object
{
    ZZ_CLASS_EX(LanguageSprite, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(System::String*, language);
    ZZ_FIELD(System::String*, spriteId);

    void Ctor(System::String* code, System::String* id);
    ZZ_CONSTRUCTOR(Ctor);
    static LanguageSprite* New(System::String* code, System::String* id);
    // Ordinal order of the codes; a missing code sorts first.
    static int32_t Compare(const LanguageSprite* a, const LanguageSprite* b);
};

class LocalizedSprite : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(LocalizedSprite, ZozezEngine::MonoBehaviour);
    // Swaps the sprite of the sprite quad on the same object.
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&LocalizedSprite::RequiredComponents));
    static void RequiredComponents(ZozezEngine::RequireComponent* attribute);
    ZZ_IMPLEMENTS(System::Collections::Generic::IEnumerable<LanguageSprite*>);

public:
    using PairList = System::Collections::Generic::List<LanguageSprite*>;

    // Kept sorted by language.
    ZZ_FIELD(PairList*, languageSprites);
    // The quad's sprite at awake; used when the language has no pair.
    ZZ_FIELD(System::String*, defaultSprite);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    // The component enumerates its pairs in their sorted order: the list's enumerator.
    System::Collections::Generic::ListEnumerator<LanguageSprite*>* GetEnumerator();
    ZZ_METHOD(GetEnumerator);
    System::Object* GetPlainEnumerator() { return GetEnumerator(); }
    ZZ_METHOD_RETURNING("System.Collections.IEnumerable.GetEnumerator", GetPlainEnumerator,
                        System::Collections::IEnumerator);
    System::Object* GetInterfaceEnumerator() { return GetEnumerator(); }
    using PairWalk = System::Collections::Generic::IEnumerator<LanguageSprite*>;
    ZZ_METHOD_RETURNING("System.Collections.Generic.IEnumerable`1.GetEnumerator", GetInterfaceEnumerator, PairWalk);

    // Appends a pair and sorts the list.
    void Add(System::String* language, System::String* spriteId);
    ZZ_METHOD(Add);
    // Removes the language's pair; ArgumentException (and no change) without one.
    void Remove(System::String* language);
    ZZ_METHOD(Remove);
    // Index of the language's pair by halving the sorted list; no value without one.
    System::Nullable<int32_t> FindIndex(System::String* language);
    ZZ_METHOD(FindIndex);
    bool Contains(System::String* language) { return FindIndex(language).get_HasValue(); }
    ZZ_METHOD(Contains);
    // The default sprite for the default language code, else the pair's id or null.
    System::String* Get(System::String* language);
    ZZ_METHOD(Get);
    // Replaces the pair's sprite id; ArgumentException (and no change) without a pair.
    void Set(System::String* language, System::String* spriteId);
    ZZ_METHOD(Set);
    // defaultSprite when set, else the SpriteQuad's sprite name.
    System::String* get_DefaultSprite();
    ZZ_METHOD(get_DefaultSprite);
    // Get's answer when not empty, else defaultSprite.
    System::String* SpriteForLanguage(System::String* language);
    ZZ_METHOD(SpriteForLanguage);
    // Applies the language's sprite from the singleton atlas to the SpriteQuad, not forced;
    // a sprite the atlas lacks is logged and the quad keeps its picture.
    void OnLanguageChanged(System::String* language);
    ZZ_METHOD(OnLanguageChanged);
    // The language-changed event's handler.

    void Awake();
    ZZ_METHOD(Awake);
    // Follows language changes and applies the current language at once.
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
};
