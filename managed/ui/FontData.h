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

    // The largest size any of the three size fields keeps after loading.
    static constexpr int32_t kMaxFontSize = 300;

    // Size 14, best fit from 10 to 40, upper left, rich text, wrapping, line spacing 1.
    static FontData defaultFontData();
    ZZ_METHOD(defaultFontData);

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
    ZZ_STATIC_FIELD(TrackedMap*, s_Tracked);
    ZZ_STATIC_FIELD(bool, s_Subscribed);

    // Texts call these when enabled, disabled and when their font changes; a text without a
    // font is ignored, a text is listed once.
    static void TrackText(Text* text);
    ZZ_METHOD(TrackText);
    static void UntrackText(Text* text);
    ZZ_METHOD(UntrackText);
    // The font class's texture-rebuilt handler: every text listed for the font hears it, even
    // when one leaves the list during the walk.
    static void RebuildForFont(ZozezEngine::Font* font);
    ZZ_METHOD(RebuildForFont);
    // The texts listed for the font (null when none ever were); tests only.
    static TextList* TrackedFor(ZozezEngine::Font* font);
};
} // namespace ZozezEngine::UI
