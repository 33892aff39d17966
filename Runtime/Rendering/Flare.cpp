/*
 * Stores a lens flare asset and works out which part of its texture an image index refers to. The
 * two Transfer templates name the stored fields, the asset's one taking in its list of elements.
 * GetFlareImageRect depends on its arguments alone and is called for each element while a flare is
 * drawn.
 */
#include "Runtime/Rendering/Flare.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/Rendering/RenderingTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <algorithm>

ZZ_IMPLEMENT_OBJECT_CLASS(Flare, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(Flare)

template <class TransferFunction> void FlareElement::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(imageIndex, "m_ImageIndex");
    transfer.Transfer(position, "m_Position");
    transfer.Transfer(size, "m_Size");
    rendering_transfer::TransferColor(transfer, color, "m_Color");
    transfer.Transfer(useLightColor, "m_UseLightColor");
    transfer.Transfer(rotate, "m_Rotate");
    transfer.Transfer(zoom, "m_Zoom");
    transfer.Transfer(fade, "m_Fade");
}

template <class TransferFunction> void Flare::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_FlareTexture, "m_FlareTexture");
    transfer.Transfer(m_TextureLayout, "m_TextureLayout");
    transfer.Transfer(m_Elements, "m_Elements");
    transfer.Transfer(m_UseFog, "m_UseFog");
    transfer.Align();
}

FlareRect GetFlareImageRect(int layout, int image, float hx, float hy)
{
    FlareRect r{0.0F, 1.0F, 0.0F, 1.0F};
    bool insetAll = true;
    if (layout == 0 || layout == 1)
    {
        if (image == 0)
            r = {0.0F, 1.0F, 0.5F, 1.0F};
        else if (layout == 0)
        {
            // Images 1 to 4 fill the lower half in two columns and two rows, other indices being
            // clamped; image 4 is cell 3, giving u 0.5..1 and v 0..0.25.
            const int cell = std::min(std::max(image - 1, 0), 3);
            const float u = float(cell % 2) * 0.5F;
            const float top = 0.5F - float(cell / 2) * 0.25F;
            r = {u, u + 0.5F, top - 0.25F, top};
        }
        else if (image <= 2)
        {
            const float top = image == 1 ? 0.5F : 0.25F;
            r = {0.0F, 0.5F, top - 0.25F, top};
        }
        else
        {
            // Small images lie two across and four down in the lower right quarter: image 6 is
            // cell 3, giving u 0.75..1 and v 0.25..0.375.
            const int cell = std::min(image - 3, 7);
            const float u = 0.5F + float(cell % 2) * 0.25F;
            const float top = 0.5F - float(cell / 2) * 0.125F;
            r = {u, u + 0.25F, top - 0.125F, top};
        }
        // Layout 1's three big images are inset only at their right and bottom edges.
        if (layout == 1 && image <= 2)
        {
            insetAll = false;
            r.u1 -= hx;
            r.v0 += hy;
        }
    }
    else
    {
        // From layout 2 on the texture is an n by n grid counted from the top left: layout 3 gives
        // n 2, and image 2 is row 1, column 0, so u 0..0.5 and v 0..0.5.
        const int n = layout - 1;
        const float step = 1.0F / float(n);
        const int row = image / n, column = image % n;
        r = {float(column) * step, float(column + 1) * step, 1.0F - float(row + 1) * step, 1.0F - float(row) * step};
    }
    if (insetAll)
    {
        // Pulling the edges in keeps texture filtering from blending in the neighbouring image.
        r.u0 += hx;
        r.u1 -= hx;
        r.v0 += hy;
        r.v1 -= hy;
    }
    return r;
}
