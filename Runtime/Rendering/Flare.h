#pragma once
// Flare (class 121): a lens flare asset, the elements a light's flare draws along the line
// from the light's screen position to the screen centre, with the texture they share and
// its layout. Our own stored form: the elements, the texture, the layout and the fog flag.
// Main thread.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

#include <cstdint>
#include <vector>

// One element (32 bytes): image index, position along the axis (0 at the light, 1 at the
// screen centre), size, colour, then four flags.
struct FlareElement
{
    int32_t imageIndex = 0;
    float position = 0.0F;
    float size = 10.0F;
    ColorRGBAf color = ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F);
    uint8_t useLightColor = 1;
    uint8_t rotate = 0;
    uint8_t zoom = 0;
    uint8_t fade = 1;

    static const char* GetTypeString() { return "FlareElement"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};
static_assert(sizeof(FlareElement) == 32, "flare elements are 32 bytes");

class Flare : public NamedObject
{
    ZZ_OBJECT_CLASS(Flare, NamedObject)
public:
    explicit Flare(MemoryLabel label) : NamedObject(label) {}
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    std::vector<FlareElement> m_Elements;
    PPtr<Texture> m_FlareTexture;
    int32_t m_TextureLayout = 0;
    bool m_UseFog = true;
    // Half a texel of the texture, computed on first draw (-1: not yet).
    float m_HalfTexelX = -1.0F;
    float m_HalfTexelY = -1.0F;
};

// The texture rectangle of an image of a layout, inset by the half texel: u0..u1 left to
// right and v0 (bottom) .. v1 (top).
struct FlareRect
{
    float u0, u1, v0, v1;
};
FlareRect GetFlareImageRect(int layout, int image, float halfTexelX, float halfTexelY);
