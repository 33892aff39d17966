/*
 * Chooses a sprite id by language and shows it on the SpriteQuad of the same object. The pairs are
 * kept sorted by language code: Add inserts in order, and FindIndex, which Get, Set and Remove
 * use, runs a binary search that depends on it. Awake stores the quad's sprite name as the
 * fallback, OnEnable subscribes to language changes and applies the current language, and
 * OnDisable unsubscribes.
 */
#include "game/meshes/sprites/LocalizedSprite.h"

#include "game/meshes/sprites/SpriteAtlas.h"
#include "game/meshes/sprites/SpriteQuad.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <string>

namespace
{

// Compares UTF-16 units without regard to culture, with none before any text and a prefix before
// the longer code: "de", "de-AT", "en". Sorting and searching both use this order, so a change
// here affects lists that are already sorted.
int32_t CompareCodes(const System::String* a, const System::String* b)
{
    if (a == nullptr || b == nullptr)
        return a == b ? 0 : (a == nullptr ? -1 : 1);
    const int32_t length = std::min(a->Length(), b->Length());
    for (int32_t i = 0; i < length; ++i)
        if (a->Chars()[i] != b->Chars()[i])
            return a->Chars()[i] < b->Chars()[i] ? -1 : 1;
    return a->Length() == b->Length() ? 0 : (a->Length() < b->Length() ? -1 : 1);
}

// Raises when the quad is absent, so callers use the result without testing it.
SpriteQuad* QuadOf(ZozezEngine::Component* owner)
{
    auto* quad = owner->GetComponent<SpriteQuad>();
    if (!ZozezEngine::IsAlive(quad))
        Managed::RaiseNullReference("LocalizedSprite: the object has no SpriteQuad");
    return quad;
}

[[noreturn]] void RaiseNoPair(System::String* language)
{
    const std::string message = "LocalizedSprite: no sprite for the language " + Managed::ToUtf8(language);
    Managed::RaiseStandard(Managed::StandardException::Argument, message.c_str());
}
} // namespace

void LanguageSprite::Ctor(System::String* code, System::String* id)
{
    language = code;
    spriteId = id;
}

LanguageSprite* LanguageSprite::New(System::String* code, System::String* id)
{
    auto* pair = Managed::New<LanguageSprite>();
    pair->Ctor(code, id);
    return pair;
}

int32_t LanguageSprite::Compare(const LanguageSprite* a, const LanguageSprite* b)
{
    return CompareCodes(a->language, b->language);
}

void LocalizedSprite::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    languageSprites = PairList::New();
}

System::Collections::Generic::ListEnumerator<LanguageSprite*>* LocalizedSprite::GetEnumerator()
{
    // Creating the list here lets a component without one be enumerated as empty.
    if (languageSprites == nullptr)
        languageSprites = PairList::New();
    return languageSprites->GetEnumerator();
}

void LocalizedSprite::Add(System::String* language, System::String* spriteId)
{
    if (languageSprites == nullptr)
        languageSprites = PairList::New();
    languageSprites->Add(LanguageSprite::New(language, spriteId));
    // Insertion sort: pairs are few and mostly added in order.
    for (int32_t i = languageSprites->get_Count() - 1; i > 0; --i)
    {
        LanguageSprite* later = languageSprites->get_Item(i);
        LanguageSprite* earlier = languageSprites->get_Item(i - 1);
        // Stopping at equality puts a repeated language after the pair already there; duplicates
        // are not rejected. Adding "de" to "en", "fr" swaps it with "fr", then with "en", and ends
        // at index 0.
        if (LanguageSprite::Compare(earlier, later) <= 0)
            break;
        languageSprites->set_Item(i, earlier);
        languageSprites->set_Item(i - 1, later);
    }
}

System::Nullable<int32_t> LocalizedSprite::FindIndex(System::String* language)
{
    if (languageSprites == nullptr)
        return {};
    int32_t low = 0;
    int32_t high = languageSprites->get_Count() - 1;
    while (low <= high)
    {
        // Among "de", "en", "fr", "ru", a search for "fr" tests index 1, moves low to 2 and finds
        // it there. The subtraction form keeps the sum from overflowing.
        const int32_t middle = low + (high - low) / 2;
        const int32_t order = CompareCodes(languageSprites->get_Item(middle)->language, language);
        if (order == 0)
            return middle;
        if (order < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return {};
}

void LocalizedSprite::Remove(System::String* language)
{
    const System::Nullable<int32_t> index = FindIndex(language);
    // A missing list also gives no index, so this raises before languageSprites is used.
    if (!index.get_HasValue())
        RaiseNoPair(language);
    languageSprites->RemoveAt(index.get_Value());
}

System::String* LocalizedSprite::Get(System::String* language)
{
    // The default language is answered from the default sprite, without looking at the pairs.
    if (language != nullptr && Managed::StringEqualsUtf8(language, Localization::DefaultLanguageCode))
        return get_DefaultSprite();
    const System::Nullable<int32_t> index = FindIndex(language);
    return index.get_HasValue() ? languageSprites->get_Item(index.get_Value())->spriteId : nullptr;
}

void LocalizedSprite::Set(System::String* language, System::String* spriteId)
{
    const System::Nullable<int32_t> index = FindIndex(language);
    if (!index.get_HasValue())
        RaiseNoPair(language);
    languageSprites->get_Item(index.get_Value())->spriteId = spriteId;
}

System::String* LocalizedSprite::get_DefaultSprite()
{
    // Until Awake has stored a name, the quad's current one stands in for it.
    if (defaultSprite != nullptr)
        return defaultSprite;
    return QuadOf(this)->spriteName;
}

System::String* LocalizedSprite::SpriteForLanguage(System::String* language)
{
    System::String* listed = Get(language);
    // A pair with an empty sprite id counts as untranslated and falls back to the default, just
    // like a missing pair.
    if (listed != nullptr && Managed::GetStringLength(listed) > 0)
        return listed;
    return defaultSprite;
}

void LocalizedSprite::OnLanguageChanged(System::String* language)
{
    SpriteAtlas* atlas = SpriteAtlas::get_Instance();
    if (atlas == nullptr)
        Managed::RaiseNullReference("LocalizedSprite: no sprite atlas is loaded");
    // A sprite the atlas lacks is logged; the quad keeps its picture.
    if (AtlasSprite* sprite = atlas->FindShownSprite(SpriteForLanguage(language), this))
        QuadOf(this)->ApplySprite(sprite, false);
}

void LocalizedSprite::Awake()
{
    // The engine runs Awake before the first OnEnable, so the name is stored before a language's
    // sprite is applied to the quad.
    defaultSprite = QuadOf(this)->spriteName;
}

void LocalizedSprite::OnEnable()
{
    Localization::add_LanguageChanged(Localization::MakeLanguageHandler(this, "OnLanguageChanged"));
    Localization* localization = Localization::get_Instance();
    if (ZozezEngine::IsNull(localization))
        Managed::RaiseNullReference("LocalizedSprite: no localisation is loaded");
    // Changes made while the component was disabled did not reach it, so the current language is
    // applied now instead of at the next change.
    OnLanguageChanged(localization->get_LanguageCode());
}

void LocalizedSprite::OnDisable()
{
    // The object and method name must match those in OnEnable for the subscription to be found.
    // The method is named by a string, so renaming OnLanguageChanged means changing both places.
    Localization::remove_LanguageChanged(Localization::MakeLanguageHandler(this, "OnLanguageChanged"));
}

void LocalizedSprite::RequiredComponents(ZozezEngine::RequireComponent* attribute)
{
    // Declares the SpriteQuad that QuadOf depends on as a required component.
    ZozezEngine::RequireComponent::Init<SpriteQuad>(attribute);
}
