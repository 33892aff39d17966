/*
 * Keeps the Image's buffer when shape and format match and it has data, otherwise requests an
 * exact fit.
 */
#include "Runtime/Image/ImageLoadTarget.h"

ImageReference ImageTarget::PrepareImage(int width, int height, int format)
{
    if (m_Image.GetWidth() != width || m_Image.GetHeight() != height || m_Image.GetFormat() != format ||
        !m_Image.HasData())
        m_Image.SetImageDimensions(width, height, format, true);
    return m_Image;
}
