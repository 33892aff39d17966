#pragma once
// Cubemap (class 89): a Texture2D whose six images are the faces of a cube (+X, -X, +Y,
// -Y, +Z, -Z), square and a power of two, uploaded as one cube texture without scaling
// or padding. The file also lists the 2D textures the faces were made from. Main thread.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture2D.h"

#include <vector>

class Cubemap : public Texture2D
{
    ZZ_OBJECT_CLASS(Cubemap, Texture2D)
public:
    static constexpr int kFaceCount = 6;

    explicit Cubemap(MemoryLabel label);
    ~Cubemap() override = default;

    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    int GetDimension() const override { return kTexDimCUBE; }
    void UploadTexture(bool reupload) override;
    using Texture2D::InitTexture;
    // Square power-of-two faces only; imageCount is always 6.
    bool InitTexture(int width, int height, int format, int flags, int imageCount, intptr_t nativeTexture) override;
    void RebuildMipMap() override;

    std::vector<PPtr<Texture2D>>& GetSourceTextures() { return m_SourceTextures; }

private:
    std::vector<PPtr<Texture2D>> m_SourceTextures;
};
