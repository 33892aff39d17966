#pragma once
// The transfer functions of Font and its records, generic over the transfer kind.
// Included where a transfer kind instantiates them, not by users of fonts.

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Text/Font.h"

#include <cmath>
#include <string>
#include <vector>

namespace font_transfer_detail
{
// A Rectf as the "Rectf" node (version 2).
struct RectfField
{
    Rectf& rect;
    static const char* GetTypeString() { return "Rectf"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(rect.x, "x");
        transfer.Transfer(rect.y, "y");
        transfer.Transfer(rect.width, "width");
        transfer.Transfer(rect.height, "height");
    }
};

// Stored sizes are floats; out-of-range values (from damaged data) read as 0.
inline int32_t TruncateStoredFontSize(float value)
{
    if (!(value > -2147483520.0F && value < 2147483520.0F))
        return 0;
    return static_cast<int32_t>(value);
}
} // namespace font_transfer_detail

template <int32_t ClassID>
const char* ForeignObjectRef<ClassID>::GetTypeString()
{
    const DeclaredClass* declared = FindDeclaredClass(ClassID);
    static const std::string text = std::string("PPtr<") + (declared != nullptr ? declared->name : "Object") + ">";
    return text.c_str();
}

template <int32_t ClassID>
template <class TransferFunction>
void ForeignObjectRef<ClassID>::Transfer(TransferFunction& transfer)
{
    m_InstanceID = TransferObjectReference(transfer, m_InstanceID);
}

template <class TransferFunction>
void CharacterInfo::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    uint32_t storedIndex = static_cast<uint32_t>(index);
    transfer.Transfer(storedIndex, "index");
    index = static_cast<int32_t>(storedIndex);
    font_transfer_detail::RectfField uvField{uv};
    transfer.Transfer(uvField, "uv");
    font_transfer_detail::RectfField vertField{vert};
    transfer.Transfer(vertField, "vert");
    transfer.Transfer(width, "width");
    transfer.Transfer(flipped, "flipped");
    transfer.Align();
}

template <class TransferFunction>
void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(m_Kerning, "m_Kerning");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_CharacterSpacing, "m_CharacterSpacing");
    transfer.Transfer(m_CharacterPadding, "m_CharacterPadding");
    transfer.Transfer(m_ConvertCase, "m_ConvertCase");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");

    // A dynamic font never stores its glyphs: they belong to this run's texture.
    if (IsDynamic() && !TransferFunction::kIsRemapping)
    {
        std::vector<CharacterInfo> discarded;
        transfer.Transfer(discarded, "m_CharacterRects");
    }
    else
        transfer.Transfer(m_CharacterRects, "m_CharacterRects");

    transfer.Transfer(m_Texture, "m_Texture", kMetaFlagStored1);
    // The map keeps pairs sorted by (first, second), whatever order the data holds;
    // the layout's lookups rely on it.
    transfer.Transfer(m_KerningValues, "m_KerningValues", kMetaFlagStored1);
    transfer.Transfer(m_PixelScale, "m_PixelScale", kMetaFlagStored1);
    transfer.Align();
    if constexpr (TransferFunction::kIsReading)
        CloseFaces();  // the faces point into the bytes about to be replaced
    transfer.Transfer(m_FontData, "m_FontData", kMetaFlagStored1);
    transfer.Align();
    float storedFontSize = static_cast<float>(m_FontSize);
    transfer.Transfer(storedFontSize, "m_FontSize", kMetaFlagStored1);
    if constexpr (TransferFunction::kIsReading)
        m_FontSize = font_transfer_detail::TruncateStoredFontSize(storedFontSize);
    transfer.Transfer(m_Ascent, "m_Ascent", kMetaFlagStored1);
    transfer.Transfer(m_DefaultStyle, "m_DefaultStyle", kMetaFlagStored1);
    transfer.Transfer(m_FontNames, "m_FontNames", kMetaFlagStored1);
    transfer.Transfer(m_FallbackFonts, "m_FallbackFonts", kMetaFlagStored1);
    transfer.Align();
    transfer.Transfer(m_FontRenderingMode, "m_FontRenderingMode");
}
