/*
 * Turns rows of source pixels into destination rows through one converter function chosen ahead of
 * time. Setup looks both formats up in a table of known layouts, fills the shift and mask fields
 * that the generic converters read, and stores a function pointer, which Run calls once per row.
 * Converters load a pixel into a 32-bit word, move or blend its channels and store the result,
 * stepping through the source in 16.16 fixed point when scaling. Setup has to come before Run,
 * because the pointer starts out null. Converters take the Blitter as const, so one setup serves
 * many rows.
 */
#include "Runtime/Image/detail/Blitter.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <type_traits>

namespace
{
// ---- pixel words -----------------------------------------------------------------------------

template <int N> inline uint32_t ReadPixelWord(const uint8_t* p)
{
    // Two- and four-byte pixels go through memcpy because a row pointer need not be aligned for
    // them. Three-byte pixels are put together low byte first, so p[0] lands in bits 0 to 7 and
    // the channel masks apply to the resulting word.
    if constexpr (N == 1)
        return p[0];
    else if constexpr (N == 2)
    {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    else if constexpr (N == 3)
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    else
    {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
}

template <int N> inline void WritePixelWord(uint8_t* p, uint32_t v)
{
    if constexpr (N == 1)
        p[0] = uint8_t(v);
    else if constexpr (N == 2)
    {
        const uint16_t w = uint16_t(v);
        std::memcpy(p, &w, 2);
    }
    else if constexpr (N == 3)
    {
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v >> 16);
    }
    else
        std::memcpy(p, &v, 4);
}

inline uint32_t Shifted(uint32_t x, const ChannelShift& c)
{
    return ApplyShift(x, c.left, c.right);
}

// Gives -1 for an empty mask, since __builtin_clz is undefined for 0. For 0x07E0 the result is 10.
int TopBitOf(uint32_t mask)
{
    return mask == 0 ? -1 : 31 - __builtin_clz(mask);
}

// Takes the place of a converter for pixel sizes outside 1 to 4 bytes. The row stays untouched,
// and Run can call the pointer without a test.
void NoSpan(const Blitter&, const BlitSpan&) {}

// ---- kind 1: same format, point sampling -----------------------------------------------------

template <int N> void CopyPointSampled(const Blitter&, const BlitSpan& s)
{
    // The upper 16 bits of u are the source column. With u = 0 and du = 0x8000 the columns run 0,
    // 0, 1, 1, which doubles the width. Nothing is clamped here, so the caller keeps the last
    // position inside the source row.
    uint32_t u = s.u;
    for (int i = 0; i < s.count; ++i, u += s.du)
        std::memcpy(s.dst + i * N, s.src + (u >> 16) * N, N);
}

// ---- kinds 2 and 3: generic conversion -------------------------------------------------------

inline uint32_t ConvertColorPixel(const Blitter& b, uint32_t p)
{
    // Starts from the constant bits, the opaque alpha if the source has none. A channel missing
    // from either format has a zero mask and adds nothing.
    uint32_t out = b.m_Fill;
    for (const ChannelShift& c : b.m_Channels)
        out |= Shifted(p, c) & c.mask;
    return out;
}

// Weight columns are stored blue, green, red, hence the indices 2, 1, 0. Each product was
// truncated on its own, so full white gives 76 + 149 + 29 = 254, and the sum fits in 8 bits.
inline uint32_t ConvertLuminancePixel(const Blitter& b, const uint8_t (*weights)[4], uint32_t p)
{
    const uint32_t r8 = Shifted(p, b.m_ToByte[0]) & b.m_ToByte[0].mask;
    const uint32_t g8 = Shifted(p, b.m_ToByte[1]) & b.m_ToByte[1].mask;
    const uint32_t b8 = Shifted(p, b.m_ToByte[2]) & b.m_ToByte[2].mask;
    const uint32_t y = uint32_t(weights[r8][2]) + weights[g8][1] + weights[b8][0];
    const ChannelShift& a = b.m_Channels[3];
    return b.m_Fill | (Shifted(y, b.m_Luminance) & b.m_Luminance.mask) | (Shifted(p, a) & a.mask);
}

// Luminance and Scale are template parameters, so the choice is settled at compile time instead of
// per pixel. Without Scale the span's u and du have no effect: destination pixel i reads source
// pixel i.
template <int S, int D, bool Luminance, bool Scale> void GenericConvert(const Blitter& b, const BlitSpan& s)
{
    const uint8_t(*weights)[4] = GetLuminanceWeights();
    uint32_t u = s.u;
    for (int i = 0; i < s.count; ++i, u += s.du)
    {
        const int index = Scale ? int(u >> 16) : i;
        const uint32_t p = ReadPixelWord<S>(s.src + index * S);
        WritePixelWord<D>(s.dst + i * D, Luminance ? ConvertLuminancePixel(b, weights, p) : ConvertColorPixel(b, p));
    }
}

// First of three nested steps that turn run-time values into template arguments: flags here, then
// destination size, then source size.
template <int S, int D> SpanConverter PickGenericPair(bool luminance, bool scale)
{
    if (luminance)
        return scale ? &GenericConvert<S, D, true, true> : &GenericConvert<S, D, true, false>;
    return scale ? &GenericConvert<S, D, false, true> : &GenericConvert<S, D, false, false>;
}

template <int S> SpanConverter PickGenericForSource(int dstBytes, bool luminance, bool scale)
{
    switch (dstBytes)
    {
    case 1:
        return PickGenericPair<S, 1>(luminance, scale);
    case 2:
        return PickGenericPair<S, 2>(luminance, scale);
    case 3:
        return PickGenericPair<S, 3>(luminance, scale);
    case 4:
        return PickGenericPair<S, 4>(luminance, scale);
    default:
        return &NoSpan;
    }
}

SpanConverter PickGenericConverter(int srcBytes, int dstBytes, bool luminance, bool scale)
{
    switch (srcBytes)
    {
    case 1:
        return PickGenericForSource<1>(dstBytes, luminance, scale);
    case 2:
        return PickGenericForSource<2>(dstBytes, luminance, scale);
    case 3:
        return PickGenericForSource<3>(dstBytes, luminance, scale);
    case 4:
        return PickGenericForSource<4>(dstBytes, luminance, scale);
    default:
        return &NoSpan;
    }
}

// ---- layouts with compile-time converters ----------------------------------------------------
// The first six are the specialised layouts (with their own bilinear filters and alpha
// replication). The rest are common texture layouts that only get the generic rule compiled
// for their masks, which gives the same results several times faster.

enum SpecialLayout
{
    // The order is shared with the array in GetSpecialLayoutFormats, whose index is used as a
    // value of this enum. A new layout needs an entry at the same place in both, and a case in
    // both special-converter switches.
    kLayoutRGB332,
    kLayoutRGB565,
    kLayoutBGR24,
    kLayoutARGB1555,
    kLayoutARGB4444,
    kLayoutBGRA32,
    kLayoutRGBA32,
    kLayoutARGB32,
    kLayoutRGB24,
    kLayoutRGBA4444,
    kLayoutCount,
};

// Carries the masks as a type, so that MoveChannel can work out its shifts and masks at compile
// time.
template <int Bytes, uint32_t R, uint32_t G, uint32_t B, uint32_t A> struct Layout
{
    static constexpr int kBytes = Bytes;
    static constexpr uint32_t kR = R, kG = G, kB = B, kA = A;
};
using LRGB332 = Layout<1, 0xE0, 0x1C, 0x03, 0>;
using LRGB565 = Layout<2, 0xF800, 0x07E0, 0x001F, 0>;
using LBGR24 = Layout<3, 0xFF0000, 0xFF00, 0xFF, 0>;
using LARGB1555 = Layout<2, 0x7C00, 0x03E0, 0x001F, 0x8000>;
using LARGB4444 = Layout<2, 0x0F00, 0x00F0, 0x000F, 0xF000>;
using LBGRA32 = Layout<4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u>;
using LRGBA32 = Layout<4, 0xFF, 0xFF00, 0xFF0000, 0xFF000000u>;
using LARGB32 = Layout<4, 0xFF00, 0xFF0000, 0xFF000000u, 0xFF>;
using LRGB24 = Layout<3, 0xFF, 0xFF00, 0xFF0000, 0>;
using LRGBA4444 = Layout<2, 0xF000, 0x0F00, 0x00F0, 0x000F>;

const PixelFormat* GetSpecialLayoutFormats()
{
    // Built once; function-local statics are thread-safe.
    static const PixelFormat formats[kLayoutCount] = {
        PixelFormat(8, LRGB332::kR, LRGB332::kG, LRGB332::kB, LRGB332::kA, kPixelFormatInteger),
        PixelFormat(16, LRGB565::kR, LRGB565::kG, LRGB565::kB, LRGB565::kA, kPixelFormatInteger),
        PixelFormat(24, LBGR24::kR, LBGR24::kG, LBGR24::kB, LBGR24::kA, kPixelFormatInteger),
        PixelFormat(16, LARGB1555::kR, LARGB1555::kG, LARGB1555::kB, LARGB1555::kA, kPixelFormatInteger),
        PixelFormat(16, LARGB4444::kR, LARGB4444::kG, LARGB4444::kB, LARGB4444::kA, kPixelFormatInteger),
        PixelFormat(32, LBGRA32::kR, LBGRA32::kG, LBGRA32::kB, LBGRA32::kA, kPixelFormatInteger),
        PixelFormat(32, LRGBA32::kR, LRGBA32::kG, LRGBA32::kB, LRGBA32::kA, kPixelFormatInteger),
        PixelFormat(32, LARGB32::kR, LARGB32::kG, LARGB32::kB, LARGB32::kA, kPixelFormatInteger),
        PixelFormat(24, LRGB24::kR, LRGB24::kG, LRGB24::kB, LRGB24::kA, kPixelFormatInteger),
        PixelFormat(16, LRGBA4444::kR, LRGBA4444::kG, LRGBA4444::kB, LRGBA4444::kA, kPixelFormatInteger),
    };
    return formats;
}

// A result of -1 sends Setup to the generic converters, which take their shifts from the Blitter
// at run time.
int FindSpecialLayout(const PixelFormat& format)
{
    const PixelFormat* formats = GetSpecialLayoutFormats();
    for (int i = 0; i < kLayoutCount; ++i)
        if (formats[i] == format)
            return i;
    return -1;
}

constexpr int ConstTopBit(uint32_t mask)
{
    int top = -1;
    for (int i = 0; i < 32; ++i)
        if (mask & (1u << i))
            top = i;
    return top;
}

// One channel with its top bits aligned: narrowing drops low bits, widening leaves them zero.
template <uint32_t SrcMask, uint32_t DstMask> inline uint32_t MoveChannel(uint32_t p)
{
    // An absent channel has no top bit, so a shift computed from it would be meaningless; it adds
    // no bits instead.
    if constexpr (SrcMask == 0 || DstMask == 0)
        return 0;
    else
    {
        // Green from 0x07E0 to 0xFF00 has top bits 10 and 15, so the shift is 5. The mask becomes
        // 0xFF00 & 0xFC00 = 0xFC00, which keeps neighbouring channels out, and full green 63
        // arrives as 0xFC.
        constexpr int shift = ConstTopBit(DstMask) - ConstTopBit(SrcMask);
        if constexpr (shift >= 0)
            return (p << shift) & (DstMask & (SrcMask << shift));
        else
            return (p >> -shift) & (DstMask & (SrcMask >> -shift));
    }
}

// Colour channels are just moved, while alpha has extra rules. For three layout pairs it is
// replicated so that full alpha stays full: a nibble times 0x11 turns 0xF into 0xFF and 0x8 into
// 0x88. Other pairs with source alpha move it like a colour, so ARGB4444 to RGBA32 turns 0xF into
// 0xF0.
template <class S, class D> inline uint32_t ConvertSpecialPixel(uint32_t p)
{
    uint32_t out = MoveChannel<S::kR, D::kR>(p) | MoveChannel<S::kG, D::kG>(p) | MoveChannel<S::kB, D::kB>(p);
    if constexpr (S::kA == 0)
        out |= D::kA; // no source alpha: opaque
    else if constexpr (std::is_same_v<S, LARGB1555> && std::is_same_v<D, LARGB4444>)
        out |= (p & 0x8000) ? 0xF000u : 0u;
    else if constexpr (std::is_same_v<S, LARGB1555> && std::is_same_v<D, LBGRA32>)
        out |= (p & 0x8000) ? 0xFF000000u : 0u;
    else if constexpr (std::is_same_v<S, LARGB4444> && std::is_same_v<D, LBGRA32>)
        out |= (((p >> 12) & 0xF) * 0x11u) << 24;
    else
        out |= MoveChannel<S::kA, D::kA>(p);
    return out;
}

// Ignores the Blitter, as all shifts and masks are compiled in. Setup can therefore leave the
// channel fields at zero for this path.
template <class S, class D, bool Scale> void SpecialConvert(const Blitter&, const BlitSpan& s)
{
    uint32_t u = s.u;
    for (int i = 0; i < s.count; ++i, u += s.du)
    {
        const int index = Scale ? int(u >> 16) : i;
        const uint32_t p = ReadPixelWord<S::kBytes>(s.src + index * S::kBytes);
        WritePixelWord<D::kBytes>(s.dst + i * D::kBytes, ConvertSpecialPixel<S, D>(p));
    }
}

template <class S, class D> SpanConverter PickSpecialPair(bool scale)
{
    return scale ? &SpecialConvert<S, D, true> : &SpecialConvert<S, D, false>;
}

template <class S> SpanConverter PickSpecialForSource(int dst, bool scale)
{
    switch (dst)
    {
    case kLayoutRGB332:
        return PickSpecialPair<S, LRGB332>(scale);
    case kLayoutRGB565:
        return PickSpecialPair<S, LRGB565>(scale);
    case kLayoutBGR24:
        return PickSpecialPair<S, LBGR24>(scale);
    case kLayoutARGB1555:
        return PickSpecialPair<S, LARGB1555>(scale);
    case kLayoutARGB4444:
        return PickSpecialPair<S, LARGB4444>(scale);
    case kLayoutBGRA32:
        return PickSpecialPair<S, LBGRA32>(scale);
    case kLayoutRGBA32:
        return PickSpecialPair<S, LRGBA32>(scale);
    case kLayoutARGB32:
        return PickSpecialPair<S, LARGB32>(scale);
    case kLayoutRGB24:
        return PickSpecialPair<S, LRGB24>(scale);
    case kLayoutRGBA4444:
        return PickSpecialPair<S, LRGBA4444>(scale);
    default:
        return &NoSpan;
    }
}

SpanConverter PickSpecialConverter(int src, int dst, bool scale)
{
    switch (src)
    {
    case kLayoutRGB332:
        return PickSpecialForSource<LRGB332>(dst, scale);
    case kLayoutRGB565:
        return PickSpecialForSource<LRGB565>(dst, scale);
    case kLayoutBGR24:
        return PickSpecialForSource<LBGR24>(dst, scale);
    case kLayoutARGB1555:
        return PickSpecialForSource<LARGB1555>(dst, scale);
    case kLayoutARGB4444:
        return PickSpecialForSource<LARGB4444>(dst, scale);
    case kLayoutBGRA32:
        return PickSpecialForSource<LBGRA32>(dst, scale);
    case kLayoutRGBA32:
        return PickSpecialForSource<LRGBA32>(dst, scale);
    case kLayoutARGB32:
        return PickSpecialForSource<LARGB32>(dst, scale);
    case kLayoutRGB24:
        return PickSpecialForSource<LRGB24>(dst, scale);
    case kLayoutRGBA4444:
        return PickSpecialForSource<LRGBA4444>(dst, scale);
    default:
        return &NoSpan;
    }
}

// ---- kind 5: bilinear, same format -----------------------------------------------------------

struct BilinearTaps
{
    // The first digit is the row and the second the column, so p01 is the right neighbour in the
    // upper row. fx is the weight of the right column.
    uint32_t p00, p01, p10, p11, fx;
};

template <int N>
inline BilinearTaps FetchTaps(const BlitSpan& s, uint32_t pos, int fractionShift, uint32_t fractionMask)
{
    const int x0 = int(pos >> 16);
    // At the last column the right neighbour is the pixel itself. x0 is not clamped, so positions
    // must stay below srcWidth in their upper 16 bits.
    const int x1 = std::min(x0 + 1, s.srcWidth - 1);
    BilinearTaps t;
    t.p00 = ReadPixelWord<N>(s.src + x0 * N);
    t.p01 = ReadPixelWord<N>(s.src + x1 * N);
    // The second row is read even when yFraction is 0, so srcNext must point to a readable row for
    // the bottom line of the source too.
    t.p10 = ReadPixelWord<N>(s.srcNext + x0 * N);
    t.p11 = ReadPixelWord<N>(s.srcNext + x1 * N);
    // Keeps the top bits of the 16-bit fraction. With shift 11 and mask 31, a fraction of 0xC000
    // becomes 24, which is 24/32 or three quarters.
    t.fx = (pos >> fractionShift) & fractionMask;
    return t;
}

// Two-stage blend of one channel value with weights out of 1 << Bits, truncating after each stage.
template <int Bits>
inline uint32_t Blend(uint32_t c00, uint32_t c01, uint32_t c10, uint32_t c11, uint32_t fx, uint32_t fy)
{
    // The two weights add up to total, so equal taps come back unchanged and no result exceeds its
    // largest input. With 5 bits, taps 0 and 31 at fx = 16 give 496 >> 5 = 15. With 16 bits, 255 *
    // 65536 still fits in 32 bits.
    constexpr uint32_t total = 1u << Bits;
    const uint32_t top = (c00 * (total - fx) + c01 * fx) >> Bits;
    const uint32_t bottom = (c10 * (total - fx) + c11 * fx) >> Bits;
    return (top * (total - fy) + bottom * fy) >> Bits;
}

// The blended value cannot outgrow the field's mask, so shifting it back does not spill into the
// next channel and the fields can be joined with OR.
template <int Bits> inline uint32_t BlendField(const BilinearTaps& t, uint32_t fy, int shift, uint32_t mask)
{
    return Blend<Bits>((t.p00 >> shift) & mask, (t.p01 >> shift) & mask, (t.p10 >> shift) & mask,
                       (t.p11 >> shift) & mask, t.fx, fy)
           << shift;
}

void BilinearRGB565(const Blitter&, const BlitSpan& s)
{
    // Reduces the row fraction to the same five bits as fx. This shift, the FetchTaps arguments
    // and the Bits of BlendField have to change together.
    const uint32_t fy = s.yFraction >> 11;
    uint32_t pos = s.u;
    for (int i = 0; i < s.count; ++i, pos += s.du)
    {
        const BilinearTaps t = FetchTaps<2>(s, pos, 11, 31);
        // Green has six bits of value but is still blended with five-bit weights.
        const uint32_t out = BlendField<5>(t, fy, 11, 31) | BlendField<5>(t, fy, 5, 63) | BlendField<5>(t, fy, 0, 31);
        WritePixelWord<2>(s.dst + i * 2, out);
    }
}

void BilinearARGB1555(const Blitter&, const BlitSpan& s)
{
    const uint32_t fy = s.yFraction >> 11;
    uint32_t pos = s.u;
    for (int i = 0; i < s.count; ++i, pos += s.du)
    {
        const BilinearTaps t = FetchTaps<2>(s, pos, 11, 31);
        // The single alpha bit is not blended; it is copied from the upper left tap.
        const uint32_t out =
            BlendField<5>(t, fy, 10, 31) | BlendField<5>(t, fy, 5, 31) | BlendField<5>(t, fy, 0, 31) | (t.p00 & 0x8000);
        WritePixelWord<2>(s.dst + i * 2, out);
    }
}

void BilinearARGB4444(const Blitter&, const BlitSpan& s)
{
    const uint32_t fy = s.yFraction >> 12;
    uint32_t pos = s.u;
    for (int i = 0; i < s.count; ++i, pos += s.du)
    {
        const BilinearTaps t = FetchTaps<2>(s, pos, 12, 15);
        const uint32_t out = BlendField<4>(t, fy, 12, 15) | BlendField<4>(t, fy, 8, 15) | BlendField<4>(t, fy, 4, 15) |
                             BlendField<4>(t, fy, 0, 15);
        WritePixelWord<2>(s.dst + i * 2, out);
    }
}

template <int N> void BilinearBytes(const Blitter&, const BlitSpan& s)
{
    // Eight-bit weights, made from the upper half of each 16-bit fraction.
    const uint32_t fy = s.yFraction >> 8;
    uint32_t pos = s.u;
    for (int i = 0; i < s.count; ++i, pos += s.du)
    {
        const BilinearTaps t = FetchTaps<N>(s, pos, 8, 255);
        uint32_t out = 0;
        for (int c = 0; c < N; ++c)
            out |= BlendField<8>(t, fy, c * 8, 255);
        WritePixelWord<N>(s.dst + i * N, out);
    }
}

// The generic rule for layouts whose channels are whole bytes: each byte is its own window.
template <int N> void BilinearBytesWide(const Blitter&, const BlitSpan& s)
{
    // Uses the full fraction, as BilinearGeneric does, so results can differ from BilinearBytes.
    // Between taps 0 and 255 at fraction 0x80FF this gives 128, while eight-bit weights give 127.
    const uint32_t fy = s.yFraction;
    uint32_t pos = s.u;
    for (int i = 0; i < s.count; ++i, pos += s.du)
    {
        const BilinearTaps t = FetchTaps<N>(s, pos, 0, 0xFFFF);
        uint32_t out = 0;
        for (int c = 0; c < N; ++c)
            out |= BlendField<16>(t, fy, c * 8, 255);
        WritePixelWord<N>(s.dst + i * N, out);
    }
}

// Generic: each channel's 8-bit window (the eight bits ending at its top bit) is filtered with
// 16-bit weights and put back under the channel mask.
template <int N> void BilinearGeneric(const Blitter& b, const BlitSpan& s)
{
    const uint32_t fy = s.yFraction;
    uint32_t pos = s.u;
    for (int i = 0; i < s.count; ++i, pos += s.du)
    {
        const BilinearTaps t = FetchTaps<N>(s, pos, 0, 0xFFFF);
        uint32_t out = 0;
        for (const ChannelShift& c : b.m_Channels)
        {
            // Setup leaves the mask at zero for channels the format lacks, and for red and green
            // of a luminance-alpha source.
            if (c.mask == 0)
                continue;
            // If a channel is narrower than eight bits, its window also takes in whatever bits lie
            // below it. They take part in the blend, and the mask drops them afterwards.
            const uint32_t v = Blend<16>(Shifted(t.p00, c) & 0xFF, Shifted(t.p01, c) & 0xFF, Shifted(t.p10, c) & 0xFF,
                                         Shifted(t.p11, c) & 0xFF, t.fx, fy);
            // Swapping right and left undoes the shift into the window. For mask 0xF000 the window
            // is bits 15 to 8, so the value moves back up by 8 and is cut to 0xF000.
            out |= ApplyShift(v, c.right, c.left) & c.mask;
        }
        WritePixelWord<N>(s.dst + i * N, out);
    }
}

// The layout decides first. RGB332, RGBA4444 and unknown formats (-1) fall through to the generic
// filter for their byte size.
SpanConverter PickBilinearConverter(int layout, int bytes)
{
    switch (layout)
    {
    case kLayoutRGB565:
        return &BilinearRGB565;
    case kLayoutARGB1555:
        return &BilinearARGB1555;
    case kLayoutARGB4444:
        return &BilinearARGB4444;
    case kLayoutBGR24:
        return &BilinearBytes<3>;
    case kLayoutBGRA32:
        return &BilinearBytes<4>;
    case kLayoutRGBA32:
    case kLayoutARGB32:
        return &BilinearBytesWide<4>;
    case kLayoutRGB24:
        return &BilinearBytesWide<3>;
    default:
        break;
    }
    switch (bytes)
    {
    case 1:
        return &BilinearGeneric<1>;
    case 2:
        return &BilinearGeneric<2>;
    case 3:
        return &BilinearGeneric<3>;
    case 4:
        return &BilinearGeneric<4>;
    default:
        return &NoSpan;
    }
}

SpanConverter PickCopyConverter(int bytes)
{
    switch (bytes)
    {
    case 1:
        return &CopyPointSampled<1>;
    case 2:
        return &CopyPointSampled<2>;
    case 3:
        return &CopyPointSampled<3>;
    case 4:
        return &CopyPointSampled<4>;
    default:
        return &NoSpan;
    }
}
} // namespace

// At most one of left and right is non-zero, which is what lets BilinearGeneric invert a shift by
// swapping them. The mask is stored as given; it is applied after shifting, except in
// BilinearGeneric, where it applies once the value is back in place.
ChannelShift MakeChannelShift(int shift, uint32_t mask)
{
    ChannelShift c;
    if (shift >= 1)
        c.left = uint32_t(shift);
    else
        c.right = uint32_t(-shift);
    c.mask = mask;
    return c;
}

// Holds zeros until GetLuminanceWeights has run, so read it through that function.
uint8_t gLuminanceWeights[256][4];

const uint8_t (*GetLuminanceWeights())[4]
{
    // Concurrent first callers wait here until the table is complete, so none of them sees it half
    // filled.
    static std::once_flag filled;
    std::call_once(filled,
                   []
                   {
                       for (int i = 0; i < 256; ++i)
                       {
                           gLuminanceWeights[i][0] = uint8_t(int(float(i) * 0.114F));
                           gLuminanceWeights[i][1] = uint8_t(int(float(i) * 0.587F));
                           gLuminanceWeights[i][2] = uint8_t(int(float(i) * 0.299F));
                           gLuminanceWeights[i][3] = 0;
                       }
                   });
    return gLuminanceWeights;
}

// The order of the tests matters: plain scaling and bilinear return early, then a pair of known
// layouts, and the remaining conversions use shifts computed here.
void Blitter::Setup(const PixelFormat& dstFormat, const PixelFormat& srcFormat, uint32_t kind)
{
    m_Kind = kind;
    m_DstFormat = dstFormat;
    m_SrcFormat = srcFormat;
    // Clears what an earlier Setup left behind, since the early returns below do not write every
    // field and a stale mask would add bits to the output.
    for (ChannelShift& c : m_Channels)
        c = ChannelShift();
    for (ChannelShift& c : m_ToByte)
        c = ChannelShift();
    m_Luminance = ChannelShift();
    m_Fill = 0;

    const int srcLayout = FindSpecialLayout(srcFormat);
    const int dstLayout = FindSpecialLayout(dstFormat);
    const int srcBytes = srcFormat.GetBytesPerPixel();
    const int dstBytes = dstFormat.GetBytesPerPixel();

    // Compares the whole value, so scaling combined with conversion does not stop here. Pixels are
    // copied as they are, which requires both formats to be the same size.
    if (kind == kBlitScale)
    {
        m_Converter = PickCopyConverter(dstBytes);
        return;
    }
    // Bilinear wins over the other flags. Pixels are read and written in the source layout, so the
    // destination format has no influence on this path.
    if (kind & kBlitBilinear)
    {
        const bool luminance = srcFormat.IsLuminanceAlpha();
        // A luminance-alpha source is filtered through its blue mask alone, the one its luminance
        // is read from further down.
        const uint32_t masks[4] = {luminance ? 0 : srcFormat.maskR, luminance ? 0 : srcFormat.maskG, srcFormat.maskB,
                                   srcFormat.maskA};
        // Moves each channel's top bit to bit 7. A mask of 0xF000 has top bit 15, which gives a
        // right shift of 8.
        for (int c = 0; c < 4; ++c)
            if (masks[c] != 0)
                m_Channels[c] = MakeChannelShift(7 - TopBitOf(masks[c]), masks[c]);
        m_Converter = PickBilinearConverter(srcLayout, srcBytes);
        return;
    }

    const bool scale = (kind & kBlitScale) != 0;
    if (srcLayout >= 0 && dstLayout >= 0)
    {
        m_Converter = PickSpecialConverter(srcLayout, dstLayout, scale);
        return;
    }

    // Source colour channels; a luminance-alpha source feeds its luminance to all three.
    const bool srcLuminance = srcFormat.IsLuminanceAlpha();
    const uint32_t srcColor[3] = {srcLuminance ? srcFormat.maskB : srcFormat.maskR,
                                  srcLuminance ? srcFormat.maskB : srcFormat.maskG, srcFormat.maskB};
    const bool dstLuminance = dstFormat.IsLuminanceAlpha();
    const uint32_t dstMasks[4] = {dstFormat.maskR, dstFormat.maskG, dstFormat.maskB, dstFormat.maskA};
    const uint32_t srcMasks[4] = {srcColor[0], srcColor[1], srcColor[2], srcFormat.maskA};

    const int firstChannel = dstLuminance ? 3 : 0; // luminance destinations take only alpha this way
    for (int c = firstChannel; c < 4; ++c)
    {
        // Aligns top bits, then limits the mask to destination bits that really receive source
        // bits. From 0x7C00 to 0xFF0000 the shift is 9 and the mask 0xF80000, so bits of the next
        // lower source channel cannot leak into the low three.
        const uint32_t s = srcMasks[c];
        const uint32_t d = dstMasks[c];
        if (s == 0 || d == 0)
            continue;
        const int shift = TopBitOf(d) - TopBitOf(s);
        const ChannelShift probe = MakeChannelShift(shift, 0);
        m_Channels[c] = MakeChannelShift(shift, d & ApplyShift(s, probe.left, probe.right));
    }
    if (dstLuminance)
    {
        for (int c = 0; c < 3; ++c)
        {
            const uint32_t s = srcColor[c];
            if (s == 0)
                continue;
            // The result indexes the 256-entry weight table, so the mask is limited to 0xFF. A red
            // mask of 0xF800 shifts right by 8 to 0xF8, which makes full red count as 248.
            const ChannelShift toByte = MakeChannelShift(7 - TopBitOf(s), 0);
            m_ToByte[c] = MakeChannelShift(7 - TopBitOf(s), ApplyShift(s, toByte.left, toByte.right) & 0xFF);
        }
        const uint32_t d = dstFormat.maskB;
        if (d != 0)
        {
            // Places the 8-bit luminance with its top bit on the top bit of the destination mask.
            // For a mask of 0x0F the shift is -4, so the upper four bits of the luminance are
            // kept.
            const ChannelShift place = MakeChannelShift(TopBitOf(d) - 7, 0);
            m_Luminance = MakeChannelShift(TopBitOf(d) - 7, d & ApplyShift(0xFF, place.left, place.right));
        }
    }
    // A source without alpha counts as opaque, so every destination alpha bit is set, matching the
    // compiled layout converters.
    if (srcFormat.maskA == 0 && dstFormat.maskA != 0)
        m_Fill = dstFormat.maskA;
    m_Converter = PickGenericConverter(srcBytes, dstBytes, dstLuminance, scale);
}
