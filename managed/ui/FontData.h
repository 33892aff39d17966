#pragma once
// ZozezEngine.UI.FontData: the font settings of a text; and ZozezEngine.UI.FontUpdateTracker,
// which tells the texts of a font when its glyph texture was rebuilt. Main thread.

#include "managed/engine/Attributes.h"
#include "managed/ui/UINamespaces.h"
#include "managed/ui/detail/SerializableStruct.h"

#include "managed/engine/Event.h"
#include "managed/engine/Font.h"

#include "platform/runtime/Dictionary.h"
#include "platform/runtime/List.h"

namespace ZozezEngine::UI
{
class Text;

struct FontData
{
    ZZ_UI_SERIALIZABLE_STRUCT(FontData);

public:
    ZZ_IMPLEMENTS(ZozezEngine::ISerializationCallbackReceiver);

    ZZ_FIELD(ZozezEngine::Font*, m_Font);

    ZZ_FORMERLY_SERIALIZED_AS("font");
    ZZ_FIELD(int32_t, m_FontSize);
    ZZ_FORMERLY_SERIALIZED_AS("fontSize");
    ZZ_FIELD(int32_t, m_FontStyle);
    ZZ_FORMERLY_SERIALIZED_AS("fontStyle");
    ZZ_FIELD(bool, m_BestFit);
    ZZ_FIELD(int32_t, m_MinSize);
    ZZ_FIELD(int32_t, m_MaxSize);
    ZZ_FIELD(int32_t, m_Alignment);
    ZZ_FORMERLY_SERIALIZED_AS("alignment");
    ZZ_FIELD(bool, m_RichText);
    ZZ_FORMERLY_SERIALIZED_AS("richText");
    ZZ_FIELD(int32_t, m_HorizontalOverflow);
    ZZ_FIELD(int32_t, m_VerticalOverflow);
    ZZ_FIELD(float, m_LineSpacing);

    ZozezEngine::Font* get_font() const { return m_Font; }
    ZZ_METHOD(get_font);
    void set_font(ZozezEngine::Font* value) { m_Font = value; }
    ZZ_METHOD(set_font);
    int32_t get_fontSize() const { return m_FontSize; }
    ZZ_METHOD(get_fontSize);
    void set_fontSize(int32_t value) { m_FontSize = value; }
    ZZ_METHOD(set_fontSize);
    int32_t get_fontStyle() const { return m_FontStyle; }
    ZZ_METHOD(get_fontStyle);
    void set_fontStyle(int32_t value) { m_FontStyle = value; }
    ZZ_METHOD(set_fontStyle);
    bool get_bestFit() const { return m_BestFit; }
    ZZ_METHOD(get_bestFit);
    void set_bestFit(bool value) { m_BestFit = value; }
    ZZ_METHOD(set_bestFit);
    int32_t get_minSize() const { return m_MinSize; }
    ZZ_METHOD(get_minSize);
    void set_minSize(int32_t value) { m_MinSize = value; }
    ZZ_METHOD(set_minSize);
    int32_t get_maxSize() const { return m_MaxSize; }
    ZZ_METHOD(get_maxSize);
    void set_maxSize(int32_t value) { m_MaxSize = value; }
    ZZ_METHOD(set_maxSize);
    int32_t get_alignment() const { return m_Alignment; }
    ZZ_METHOD(get_alignment);
    void set_alignment(int32_t value) { m_Alignment = value; }
    ZZ_METHOD(set_alignment);
    bool get_richText() const { return m_RichText; }
    ZZ_METHOD(get_richText);
    void set_richText(bool value) { m_RichText = value; }
    ZZ_METHOD(set_richText);
    int32_t get_horizontalOverflow() const { return m_HorizontalOverflow; }
    ZZ_METHOD(get_horizontalOverflow);
    void set_horizontalOverflow(int32_t value) { m_HorizontalOverflow = value; }
    ZZ_METHOD(set_horizontalOverflow);
    int32_t get_verticalOverflow() const { return m_VerticalOverflow; }
    ZZ_METHOD(get_verticalOverflow);
    void set_verticalOverflow(int32_t value) { m_VerticalOverflow = value; }
    ZZ_METHOD(set_verticalOverflow);
    float get_lineSpacing() const { return m_LineSpacing; }
    ZZ_METHOD(get_lineSpacing);
    void set_lineSpacing(float value) { m_LineSpacing = value; }
    ZZ_METHOD(set_lineSpacing);

    // The largest size any of the three size fields keeps after loading.
    static constexpr int32_t kMaxFontSize = 300;

    // Size 14, best fit from 10 to 40, upper left, rich text, wrapping, line spacing 1.
    static FontData get_defaultFontData();
    ZZ_METHOD(get_defaultFontData);

    void OnBeforeSerialize() {}
    ZZ_METHOD(OnBeforeSerialize);
    // Brings the sizes into [0, 300].
    void OnAfterDeserialize();
    ZZ_METHOD(OnAfterDeserialize);
};

class FontUpdateTracker : public System::Object
{
    ZZ_CLASS_EX(FontUpdateTracker, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    using TrackedMap = System::Collections::Generic::Dictionary<System::Object*, System::Object*>;
    using TextList = System::Collections::Generic::List<Text*>;
    // trackedTexts: a font's texts, in the order they were tracked.
    ZZ_STATIC_FIELD(TrackedMap*, s_TrackedTexts);

    // Texts call these when enabled, disabled and when their font changes; a text without a
    // font is ignored, a text is listed once.
    static void TrackText(Text* text);
    ZZ_METHOD(TrackText);
    static void UntrackText(Text* text);
    ZZ_METHOD(UntrackText);
    // The font class's texture-rebuilt handler (subscribed once per font that gets a list):
    // every text listed for the font hears it, even when one leaves the list during the walk.
    static void RebuildForFont(ZozezEngine::Font* font);
    ZZ_METHOD(RebuildForFont);
    // The texts listed for the font (null when none ever were); tests only.
    static TextList* TrackedFor(ZozezEngine::Font* font);
};
} // namespace ZozezEngine::UI
