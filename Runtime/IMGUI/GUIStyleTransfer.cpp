/*
 * Connects the style record to the serialization of script fields. Four callbacks write, read,
 * describe and remap a style. The first three go through TransferGUIStyleFields, so they agree on
 * the layout, and RegisterGUIStyleFieldTransfer hands over the table that holds them.
 */
#include "Runtime/IMGUI/GUIStyleTransfer.h"

#include "Runtime/Mono/ScriptFieldSerialization.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeGenerator.h"

namespace
{
// Name length, eight states of a reference and a colour, four offsets, the font, three
// integers, two flags padded, two integers, the content offset, two floats, two flags padded.
constexpr uint64_t kMinStoredStyleBytes = 4 + 8 * (8 + 16) + 4 * 16 + 8 + 12 + 4 + 8 + 8 + 8 + 4;

// Works on a copy because the shared transfer takes a mutable style. A null style is written as a
// default one, so the stream keeps its layout.
void WriteStyle(StreamedBinaryWrite& transfer, const void* style)
{
    GUIStyle value = style != nullptr ? *static_cast<const GUIStyle*>(style) : GUIStyle();
    TransferGUIStyleFields(transfer, value);
}

void ReadStyle(StreamedBinaryRead& transfer, void* style)
{
    // Reading goes into a temporary, so the stored bytes are consumed even when there is no
    // target.
    GUIStyle value;
    TransferGUIStyleFields(transfer, value);
    if (style != nullptr)
        *static_cast<GUIStyle*>(style) = std::move(value);
}

void DescribeStyle(TypeTreeGenerator& transfer, const char* name, uint32_t metaFlags)
{
    GUIStyle value;
    transfer.BeginTransfer(name, "GUIStyle", &value, metaFlags);
    TransferGUIStyleFields(transfer, value);
    transfer.EndTransfer();
}

void RemapStyle(RemapPPtrTransfer& transfer, void* style)
{
    // Requires a non-null style. Only the eight backgrounds and the font refer to objects.
    auto& value = *static_cast<GUIStyle*>(style);
    for (int i = 0; i < GUIStyle::kStateCount; ++i)
    {
        GUIStyleState& state = *value.GetStyleStateByIndex(i);
        state.m_Background = TransferObjectReference(transfer, state.m_Background);
    }
    value.m_Font = TransferObjectReference(transfer, value.m_Font);
}

// The minimum size is 4 + 192 + 64 + 52 = 312 bytes, reached with an empty name.
const ScriptFieldStyleTransfer kStyleTransfer = {&WriteStyle, &ReadStyle, &DescribeStyle, &RemapStyle,
                                                 kMinStoredStyleBytes};
} // namespace

void RegisterGUIStyleFieldTransfer()
{
    SetScriptFieldStyleTransfer(&kStyleTransfer);
}
