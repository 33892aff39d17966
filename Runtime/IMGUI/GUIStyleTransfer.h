/*
 * Defines the one field order that writing, reading and describing a style share.
 * TransferGUIStyleFields walks the record and calls TransferGUIStyleState for each look and
 * TransferGUIStyleReference for each object reference. Fields carry no names in the binary stream,
 * so the order of the calls and the Align steps are the format itself.
 */
#pragma once
// The stored form of the native style record ("GUIStyle" with its "GUIStyleState"s), for
// script fields holding styles and for anything else that stores one.

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Text/Font.h"

// Reading, writing and remapping handle just the reference and keep the identifier that comes
// back. Other transfers describe the type, so they wrap it in a named node and drop the result.
template <class TransferFunction>
void TransferGUIStyleReference(TransferFunction& transfer, int32_t& instanceID, const char* name, const char* typeName)
{
    if constexpr (TransferFunction::kIsReading || TransferFunction::kIsWriting || TransferFunction::kIsRemapping)
        instanceID = TransferObjectReference(transfer, instanceID);
    else
    {
        transfer.BeginTransfer(name, typeName, &instanceID, 0);
        TransferObjectReference(transfer, instanceID);
        transfer.EndTransfer();
    }
}

template <class TransferFunction>
void TransferGUIStyleState(TransferFunction& transfer, GUIStyleState& state, const char* name)
{
    // A state takes 20 bytes in memory but 24 when stored, because the 4-byte identifier becomes
    // an 8-byte reference in front of the 16-byte colour.
    if constexpr (TransferFunction::kIsReading || TransferFunction::kIsWriting || TransferFunction::kIsRemapping)
    {
        TransferGUIStyleReference(transfer, state.m_Background, "m_Background", PPtrTypeString<Texture2D>());
        TransferMathField(transfer, state.m_TextColor, "m_TextColor", 0);
    }
    else
    {
        transfer.BeginTransfer(name, "GUIStyleState", &state, 0);
        TransferGUIStyleReference(transfer, state.m_Background, "m_Background", PPtrTypeString<Texture2D>());
        TransferMathField(transfer, state.m_TextColor, "m_TextColor", 0);
        transfer.EndTransfer();
    }
}

// The record's fields in stored order; the clip offset is not stored.
template <class TransferFunction> void TransferGUIStyleFields(TransferFunction& transfer, GUIStyle& style)
{
    // Stored as a standard string; read back into the record's engine string.
    std::string name = style.m_Name.str();
    transfer.Transfer(name, "m_Name");
    if constexpr (TransferFunction::kIsReading)
        style.m_Name.assign(name.c_str(), name.size());
    // Pads after the text: a 5-character name takes 4 + 5 = 9 bytes, so 3 more bring it to 12.
    transfer.Align();
    // The names must stay in the order of GetStyleStateByIndex, since both are indexed by the same
    // i.
    static const char* const kStateNames[GUIStyle::kStateCount] = {
        "m_Normal", "m_Hover", "m_Active", "m_Focused", "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
    for (int i = 0; i < GUIStyle::kStateCount; ++i)
        TransferGUIStyleState(transfer, *style.GetStyleStateByIndex(i), kStateNames[i]);
    transfer.Transfer(style.m_Border, "m_Border");
    transfer.Transfer(style.m_Margin, "m_Margin");
    transfer.Transfer(style.m_Padding, "m_Padding");
    transfer.Transfer(style.m_Overflow, "m_Overflow");
    TransferGUIStyleReference(transfer, style.m_Font, "m_Font", PPtrTypeString<Font>());
    // The stored order differs from the member order here: font size and font style come before
    // the alignment.
    transfer.Transfer(style.m_FontSize, "m_FontSize");
    transfer.Transfer(style.m_FontStyle, "m_FontStyle");
    transfer.Transfer(style.m_Alignment, "m_Alignment");
    transfer.Transfer(style.m_WordWrap, "m_WordWrap");
    transfer.Transfer(style.m_RichText, "m_RichText");
    // The two one-byte flags are followed by two bytes of padding, so the next integer starts on a
    // 4-byte boundary.
    transfer.Align();
    transfer.Transfer(style.m_TextClipping, "m_TextClipping");
    transfer.Transfer(style.m_ImagePosition, "m_ImagePosition");
    TransferMathField(transfer, style.m_ContentOffset, "m_ContentOffset", 0);
    transfer.Transfer(style.m_FixedWidth, "m_FixedWidth");
    transfer.Transfer(style.m_FixedHeight, "m_FixedHeight");
    transfer.Transfer(style.m_StretchWidth, "m_StretchWidth");
    transfer.Transfer(style.m_StretchHeight, "m_StretchHeight");
    transfer.Align();
}
