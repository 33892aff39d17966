#pragma once
// An image the window layer shows in image views: a PNG read from disk, or a PNG or JPEG
// held in memory, known by its pixel size (the pixels stay where they are; this layer composites nothing).
// Immutable.

#include "platform/uikit/Geometry.h"

#include <memory>
#include <string>

namespace UIKit
{

class Image
{
public:
    // Null when the file is missing or not a PNG.
    static std::shared_ptr<Image> LoadPNG(const std::string& path);
    // A PNG or JPEG held in memory (no file), at that scale; null when the bytes are neither.
    static std::shared_ptr<Image> FromData(const std::string& bytes, float scale);

    const std::string& GetPath() const { return m_Path; }
    int GetPixelWidth() const { return m_Width; }
    int GetPixelHeight() const { return m_Height; }
    // Point size: pixels over the scale the file name declares ("@2x", "@3x").
    Size GetSize() const;
    float GetScale() const { return m_Scale; }

private:
    std::string m_Path;
    int m_Width = 0;
    int m_Height = 0;
    float m_Scale = 1.0F;
};

} // namespace UIKit
