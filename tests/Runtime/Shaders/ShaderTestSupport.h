#pragma once
// Shared pieces of the shader tests: a texture that needs no device or registry, and a
// scope that sets up and tears down the process-wide shader state.

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/PropertySheet.h"

class FakeShaderTexture : public Texture
{
public:
    FakeShaderTexture(int dimension, TextureID id, int width = 4, int height = 4)
        : Texture(kMemTexture), m_Dimension(dimension), m_Width(width), m_Height(height)
    {
        m_TexID = id;
        SetTexelSize(1.0f / float(width), 1.0f / float(height));
    }
    int GetDimension() const override { return m_Dimension; }
    bool ExtractImage(ImageReference*, int) override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return false; }
    int CountMipmaps() const override { return 1; }
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}

private:
    int m_Dimension;
    int m_Width;
    int m_Height;
};

struct ShaderGlobalsScope
{
    ShaderGlobalsScope() { ShaderLang::InitializeShaderLangGlobals(); }
    ~ShaderGlobalsScope() { ShaderLang::CleanupShaderLangGlobals(); }
};
