#include "managed/ui/FontData.h"

#include "managed/ui/Text.h"

#include "managed/engine/Mathf.h"

#include "platform/runtime/Class.h"
#include "platform/runtime/Delegate.h"

namespace ZozezEngine::UI
{
FontData FontData::get_defaultFontData()
{
    FontData data{};
    data.m_FontSize = 14;
    data.m_MinSize = 10;
    data.m_MaxSize = 40;
    data.m_RichText = true;
    data.m_LineSpacing = 1.0F;
    return data;
}

void FontData::OnAfterDeserialize()
{
    m_FontSize = ZozezEngine::Mathf::Clamp(m_FontSize, 0, kMaxFontSize);
    m_MinSize = ZozezEngine::Mathf::Clamp(m_MinSize, 0, kMaxFontSize);
    m_MaxSize = ZozezEngine::Mathf::Clamp(m_MaxSize, 0, kMaxFontSize);
}

void FontUpdateTracker::TrackText(Text* text)
{
    ZozezEngine::Font* font = text->get_font();
    if (IsNull(font))
        return;
    if (s_TrackedTexts == nullptr)
        s_TrackedTexts = TrackedMap::New();
    System::Object* list = nullptr;
    if (!s_TrackedTexts->TryGetValue(font, list))
    {
        list = TextList::New();
        s_TrackedTexts->Add(font, list);
        // One subscription per font that gets a list: with several fonts the handler runs once
        // per such font on every rebuild, and looks the rebuilt font up itself.
        ZozezEngine::Font::add_textureRebuilt(Managed::CreateDelegate(
            Managed::ClassOf<ZozezEngine::FontTextureRebuiltHandler>(), nullptr,
            Managed::FindMethod(Managed::ClassOf<FontUpdateTracker>(), "RebuildForFont", 1, 0)));
    }
    auto* texts = static_cast<TextList*>(list);
    for (int32_t i = 0; i < texts->Count(); ++i)
        if (texts->get_Item(i) == text)
            return;
    texts->Add(text);
}

void FontUpdateTracker::UntrackText(Text* text)
{
    ZozezEngine::Font* font = text->get_font();
    if (IsNull(font) || s_TrackedTexts == nullptr)
        return;
    System::Object* list = nullptr;
    if (s_TrackedTexts->TryGetValue(font, list))
        static_cast<TextList*>(list)->Remove(text);
}

void FontUpdateTracker::RebuildForFont(ZozezEngine::Font* font)
{
    TextList* texts = TrackedFor(font);
    if (texts == nullptr || texts->Count() == 0)
        return;
    // A destroyed text leaves the list from inside its call: walk a copy so none is skipped.
    auto* walk = Managed::Array<Text*>::New(texts->Count());
    for (int32_t i = 0; i < texts->Count(); ++i)
        (*walk)[i] = texts->get_Item(i);
    for (int32_t i = 0; i < walk->Length(); ++i)
        (*walk)[i]->OnFontTextureRebuilt();
}

FontUpdateTracker::TextList* FontUpdateTracker::TrackedFor(ZozezEngine::Font* font)
{
    System::Object* list = nullptr;
    if (IsNull(font) || s_TrackedTexts == nullptr || !s_TrackedTexts->TryGetValue(font, list))
        return nullptr;
    return static_cast<TextList*>(list);
}
} // namespace ZozezEngine::UI
