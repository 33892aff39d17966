/*
 * Wraps label text by counting UTF-16 units rather than measured widths, and tests the current
 * language by the start of its code. WrapTextMesh copies the mesh's text, passes it through Wrap
 * and writes the result back as a new string.
 */
#include "game/screens/TextLayout.h"

#include "game/savedata/Localization.h"
#include "managed/engine/Renderer.h"
#include "platform/runtime/ObjectLayout.h"
#include "platform/runtime/Strings.h"

bool TextLayout::IsChineseOrJapanese()
{
    Localization* localization = Localization::get_Instance();
    if (!ZozezEngine::IsAlive(localization) || localization->get_LanguageCode() == nullptr)
        return false;
    const std::string code = Managed::ToUtf8(localization->get_LanguageCode());
    return code.rfind("zh", 0) == 0 || code.rfind("ja", 0) == 0;
}

std::u16string TextLayout::Wrap(const std::u16string& text, size_t width)
{
    if (width == 0)
        return text;
    std::u16string out;
    std::u16string line;
    auto flush = [&](bool newline)
    {
        out += line;
        if (newline)
            out += u'\n';
        line.clear();
    };
    for (char16_t c : text)
    {
        if (c == u'\n')
        {
            flush(true);
            continue;
        }
        line += c;
        if (line.size() <= width)
            continue;
        // With width 5, "ab cdef" overflows at the e: the last space is at index 2, so "ab" goes
        // out and "cde" starts the next line. The space itself is dropped.
        const size_t space = line.find_last_of(u' ');
        if (space != std::u16string::npos && space > 0)
        {
            std::u16string rest = line.substr(space + 1);
            line.resize(space);
            flush(true);
            line = rest;
        }
        else
        {
            // A space at index 0 would give an empty line, so it counts as none, and the
            // overflowing character alone moves down.
            const char16_t last = line.back();
            line.pop_back();
            flush(true);
            line = std::u16string(1, last);
        }
    }
    // The remainder goes out without a break, so the text gains no trailing newline.
    flush(false);
    return out;
}

void TextLayout::WrapTextMesh(ZozezEngine::TextMesh* label, int32_t width)
{
    if (!ZozezEngine::IsAlive(label) || label->get_text() == nullptr || width <= 0)
        return;
    System::String* source = label->get_text();
    const std::u16string text(source->Chars(), size_t(Managed::GetStringLength(source)));
    const std::u16string wrapped = Wrap(text, size_t(width));
    label->set_text(Managed::NewStringUtf16(wrapped.data(), int32_t(wrapped.size())));
}
