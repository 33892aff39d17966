/*
 * Replaces a text mesh's key with its translation and repeats that whenever the language changes.
 * Awake records the key and the designed sizes, Start does the first Apply, and each
 * LanguageChangedEvent runs Apply again from those recorded values. The subscription lasts from
 * Awake to OnDestroy.
 */
#include "game/savedata/LocalizedText.h"

#include "game/core/EventDispatcher.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Material.h"
#include "platform/runtime/Strings.h"

void LocalizedText::Ctor()
{
    key = Managed::EmptyString();
    suffix = Managed::EmptyString();
}

void LocalizedText::Subscription(bool subscribe)
{
    using Channel = EventDispatcher<LanguageChangedEvent>;
    // The handler is bound by name, so this string has to change together with the method.
    Channel::Handler* handler = Channel::MakeHandler(this, "OnLanguageChanged");
    if (subscribe)
        Channel::Subscribe(handler);
    else
        Channel::Unsubscribe(handler);
}

void LocalizedText::Awake()
{
    textMesh = get_gameObject()->GetComponent<ZozezEngine::TextMesh>();
    if (textMesh == nullptr)
    {
        ZozezEngine::Debug::Break();
        Managed::RaiseNullReference();
    }
    // Recorded once, since Apply overwrites them. A base size of 10 with factor 0.8 shows 8, and a
    // later factor of 0.5 gives 5, not 4.
    baseCharacterSize = textMesh->get_characterSize();
    baseLineSpacing = textMesh->get_lineSpacing();
    key = textMesh->get_text();
    Subscription(true);
}

void LocalizedText::Start()
{
    Apply(nullptr);
}

void LocalizedText::OnDestroy()
{
    Subscription(false);
}

void LocalizedText::OnLanguageChanged(LanguageChangedEvent)
{
    Apply(nullptr);
}

void LocalizedText::Apply(System::String* code)
{
    Localization* localization = Localization::get_Instance();
    if (ZozezEngine::IsNull(localization))
        Managed::RaiseNullReference();
    entry = localization->GetEntry(key, code);
    ZozezEngine::Font* font = Localization::GetFont(code);
    if (ZozezEngine::IsAlive(font))
    {
        auto* renderer = Managed::Cast<ZozezEngine::Renderer>(textMesh->get_renderer());
        if (renderer == nullptr)
            Managed::RaiseNullReference();
        // The colour lives in the material, which is replaced below, so it is read first and
        // written back to the new one.
        const ZozezEngine::Color color = renderer->get_material()->get_color();
        textMesh->set_font(font);
        renderer->set_material(font->get_material());
        renderer->get_material()->set_color(color);
    }
    textMesh->set_text(Managed::ConcatStrings(entry->text, suffix));
    // Receivers already find the new text and font, but the sizes are set after this call.
    get_gameObject()->SendMessageUpwards(Managed::NewString(LocalizationNames::kTextChangedMessage), get_gameObject(),
                                         ZozezEngine::SendMessageOptions::DontRequireReceiver);
    textMesh->set_characterSize(baseCharacterSize * entry->characterSizeFactor);
    textMesh->set_lineSpacing(baseLineSpacing * entry->lineSpacingFactor);
}

void LocalizedText::Localize(System::String* code)
{
    // The mesh must hold a key at this point; after an earlier Apply it holds the translation and
    // suffix until a script writes a new key.
    key = textMesh->get_text();
    Apply(code);
}

void LocalizedText::SetSuffix(System::String* newSuffix)
{
    // Replaces the previous suffix: "Coins" with ": 5" and then ": 6" reads "Coins: 6". It is
    // stored before the check, so the next Apply uses it even if this call raises.
    suffix = newSuffix;
    if (entry == nullptr)
        Managed::RaiseNullReference();
    textMesh->set_text(Managed::ConcatStrings(entry->text, suffix));
}
