#pragma once
// TextLayout: the language test and the line wrapping of labels. Main thread.

#include "managed/engine/ManagedBase.h"

#include <string>

namespace ZozezEngine
{
class TextMesh;
}

class TextLayout : public System::Object
{
    ZZ_CLASS_EX(TextLayout, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    // The current language is Chinese ("zh...") or Japanese ("ja").
    static bool IsChineseOrJapanese();
    ZZ_METHOD(IsChineseOrJapanese);
    // Breaks the label's text into lines of at most width characters: at spaces where a
    // line has one, else inside the word; existing line breaks stay.
    static void WrapTextMesh(ZozezEngine::TextMesh* label, int32_t width);
    ZZ_METHOD(WrapTextMesh);
    static std::u16string Wrap(const std::u16string& text, size_t width);
};
