#pragma once
// The sampler settings every texture class serializes ("GLTextureSettings") and their
// hand-over to the graphics device. Plain value; main thread.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

struct GLTextureSettings
{
    int32_t m_FilterMode = kTexFilterBilinear; // 0 nearest, 1 bilinear, 2 trilinear
    int32_t m_Aniso = 1;
    float m_MipBias = 0.0F;
    int32_t m_WrapMode = kTexWrapRepeat; // 0 repeat, 1 clamp

    static const char* GetTypeString() { return "GLTextureSettings"; }

    void Reset() { *this = GLTextureSettings(); }
    // Clamps the filter mode into 0-2 and the wrap mode into 0-1 (data read from files).
    void CheckConsistency();
    // Sends the sampler state of a texture to the device, with the anisotropy limited by
    // the process-wide limits (Texture::SetGlobalAnisoLimits).
    void Apply(TextureID texture, int dimension, bool hasMipMap, int colorSpace) const;
    // The anisotropy Apply sends.
    int GetEffectiveAniso() const;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FilterMode, "m_FilterMode");
        transfer.Transfer(m_Aniso, "m_Aniso");
        transfer.Transfer(m_MipBias, "m_MipBias");
        transfer.Transfer(m_WrapMode, "m_WrapMode");
    }
};
