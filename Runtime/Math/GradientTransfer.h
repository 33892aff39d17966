#pragma once
// The serialized form of gradients ("GradientNEW"), for the transfer functions of whoever
// stores one (script fields, particle modules). Include from .cpp files only.
//
//   "key0" .. "key7"     "ColorRGBA" holding "rgba" (unsigned int, the packed colour)
//   "ctime0" .. "ctime7" UInt16
//   "atime0" .. "atime7" UInt16
//   "m_NumColorKeys", "m_NumAlphaKeys" UInt8, then alignment
// Every field carries meta flag 1; the binary form is 66 bytes padded to 68. Gradients
// hold no object references.

#include "Runtime/Math/Gradient.h"

namespace gradient_transfer_detail
{
inline constexpr uint32_t kGradientFieldMetaFlags = 1;

// A packed colour as the structure "ColorRGBA" of one 32-bit word.
struct PackedColorField
{
    ColorRGBA32 color;

    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        uint32_t rgba = color.GetUInt32();
        transfer.Transfer(rgba, "rgba");
        color = ColorRGBA32::FromUInt32(rgba);
    }
};
} // namespace gradient_transfer_detail

template <class TransferFunction>
void Gradient::Transfer(TransferFunction& transfer)
{
    using gradient_transfer_detail::kGradientFieldMetaFlags;
    if constexpr (TransferFunction::kIsRemapping)
        return;
    static const char* const kKeyNames[kGradientMaxNumKeys] = {"key0", "key1", "key2", "key3",
                                                               "key4", "key5", "key6", "key7"};
    static const char* const kColorTimeNames[kGradientMaxNumKeys] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                                     "ctime4", "ctime5", "ctime6", "ctime7"};
    static const char* const kAlphaTimeNames[kGradientMaxNumKeys] = {"atime0", "atime1", "atime2", "atime3",
                                                                     "atime4", "atime5", "atime6", "atime7"};
    for (int i = 0; i < kGradientMaxNumKeys; ++i)
    {
        gradient_transfer_detail::PackedColorField key{m_Keys[i]};
        transfer.Transfer(key, kKeyNames[i], kGradientFieldMetaFlags);
        m_Keys[i] = key.color;
    }
    for (int i = 0; i < kGradientMaxNumKeys; ++i)
        transfer.Transfer(m_ColorTimes[i], kColorTimeNames[i], kGradientFieldMetaFlags);
    for (int i = 0; i < kGradientMaxNumKeys; ++i)
        transfer.Transfer(m_AlphaTimes[i], kAlphaTimeNames[i], kGradientFieldMetaFlags);
    transfer.Transfer(m_NumColorKeys, "m_NumColorKeys", kGradientFieldMetaFlags);
    transfer.Transfer(m_NumAlphaKeys, "m_NumAlphaKeys", kGradientFieldMetaFlags);
    transfer.Align();
    if constexpr (TransferFunction::kIsReading)
        RepairKeyCounts();
}
