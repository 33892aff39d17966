/*
 * Packs a quaternion animation curve into compact integer, quaternion and float vectors and
 * restores it. Key times are stored as differences between ticks of a hundredth, and slopes are
 * stored once when the in and out slopes agree. Decompression checks the packed vectors first,
 * then unpacks the times, which sets the number of keys, and afterwards fills values and slopes
 * into those keys. Transfer serializes the packed form.
 */
#include "Runtime/Meshes/CompressedAnimationCurve.h"

#include "Runtime/Meshes/detail/MeshTransferHelpers.h"

#include <algorithm>
#include <cmath>
#include <vector>

void CompressedAnimationCurve::CompressTimes(const AnimationCurveTpl<Quaternionf>::KeyframeType* keys, int count)
{
    // Starting from 0 means that the base moves only for negative key times. It also keeps the
    // scaled time from going below zero, which the unsigned conversion needs.
    float base = 0.0F;
    for (int i = 0; i < count; ++i)
        base = std::min(base, keys[i].time);
    std::vector<uint32_t> deltas(size_t(std::max(count, 0)));
    uint32_t previous = 0;
    for (int i = 0; i < count; ++i)
    {
        // Hundredths, truncated; a step back wraps round and the unsigned sum on unpacking
        // brings it back.
        const float scaled = (keys[i].time - base) * 100.0F;
        // Converting a float outside the range of uint32_t is undefined in C++, so large times are
        // held at the maximum.
        const uint32_t tick = scaled >= 4294967295.0F ? 0xFFFFFFFFu : uint32_t(scaled);
        // Times 0, 0.5 and 1.25 become ticks 0, 50 and 125 and are stored as 0, 50 and 75.
        deltas[size_t(i)] = tick - previous;
        previous = tick;
    }
    m_Times.PackInts(deltas.data(), count);
}

void CompressedAnimationCurve::DecompressTimes(AnimationCurveTpl<Quaternionf>& curve) const
{
    std::vector<uint32_t> deltas(m_Times.m_NumItems);
    m_Times.UnpackInts(deltas.data());
    // Sets the key count for the whole curve; the value and slope loops in DecompressQuatCurve
    // index into these keys, so the times have to be unpacked first.
    curve.m_Curve.Resize(deltas.size());
    uint32_t sum = 0;
    for (size_t i = 0; i < deltas.size(); ++i)
    {
        sum += deltas[i];
        // Scaled in double because a float cannot hold every 32-bit tick count exactly.
        curve.m_Curve[i].time = float(double(sum) * 0.01);
    }
}

void CompressedAnimationCurve::CompressQuatCurve(const QuaternionCurve& source)
{
    const auto& keys = source.curve.m_Curve;
    const int n = int(keys.Size());
    // An empty curve has no element 0 to take the address of, so null goes along with a count of
    // 0.
    CompressTimes(n > 0 ? &keys[0] : nullptr, n);

    std::vector<Quaternionf> values(static_cast<size_t>(n));
    // One differing component in one key is enough to store both slope sets for the whole curve.
    bool sameSlopes = true;
    for (int i = 0; i < n; ++i)
    {
        values[size_t(i)] = keys[size_t(i)].value;
        for (int c = 0; c < 4; ++c)
            if (keys[size_t(i)].inSlope[c] != keys[size_t(i)].outSlope[c])
                sameSlopes = false;
    }
    m_Values.PackQuats(values.data(), n);

    // All in slopes come first, then all out slopes. With 3 keys and separate slopes there are 24
    // floats, and component 2 of key 1's out slope sits at 12 + 4 + 2 = 18.
    std::vector<float> slopes(size_t(n) * (sameSlopes ? 4 : 8));
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 4; ++c)
        {
            slopes[size_t(i) * 4 + size_t(c)] = keys[size_t(i)].inSlope[c];
            if (!sameSlopes)
                slopes[size_t(n) * 4 + size_t(i) * 4 + size_t(c)] = keys[size_t(i)].outSlope[c];
        }
    m_Slopes.PackFloats(slopes.data(), 1, 4, int(slopes.size()), 6, false);

    m_PreInfinity = source.curve.m_PreInfinity;
    m_PostInfinity = source.curve.m_PostInfinity;
    m_Path = source.path;
}

bool CompressedAnimationCurve::IsConsistent() const
{
    // There may be fewer values than times but not more, since each value is written into a key
    // created from a time.
    return m_Times.IsConsistent() && m_Slopes.IsConsistent() && m_Values.IsConsistentQuats() &&
           m_Values.m_NumItems <= m_Times.m_NumItems;
}

void CompressedAnimationCurve::DecompressQuatCurve(QuaternionCurve& destination) const
{
    AnimationCurveTpl<Quaternionf>& curve = destination.curve;
    if (!IsConsistent())
    {
        // A damaged record gives an empty curve rather than reading past its bytes.
        curve.m_Curve.Resize(0);
        curve.Init();
        // The path is kept even for an empty curve, so the result still names what it animates.
        destination.path = m_Path;
        return;
    }
    DecompressTimes(curve);
    const uint32_t m = m_Values.m_NumItems;
    std::vector<Quaternionf> values(m);
    m_Values.UnpackQuats(values.data());
    for (uint32_t i = 0; i < m; ++i)
        curve.m_Curve[i].value = values[i];

    // Read into room for 8 floats a key, so a short slope vector leaves zeros, not garbage.
    std::vector<float> slopes(std::max<size_t>(size_t(m) * 8, m_Slopes.m_NumItems), 0.0F);
    m_Slopes.UnpackFloats(slopes.data(), 1, 4, 0, -1);
    // The number of floats is the sole sign of which layout was stored: for 3 keys, 24 means
    // separate out slopes, while 12 means that the in slopes serve for both.
    const bool separateOut = m_Slopes.m_NumItems == size_t(m) * 8;
    for (uint32_t i = 0; i < m; ++i)
        for (int c = 0; c < 4; ++c)
        {
            curve.m_Curve[i].inSlope[c] = slopes[size_t(i) * 4 + size_t(c)];
            curve.m_Curve[i].outSlope[c] =
                separateOut ? slopes[size_t(m) * 4 + size_t(i) * 4 + size_t(c)] : curve.m_Curve[i].inSlope[c];
        }
    curve.m_PreInfinity = m_PreInfinity;
    curve.Init();
    curve.m_PostInfinity = m_PostInfinity;
    curve.Init();
    destination.path = m_Path;
}

template <class TransferFunction> void CompressedAnimationCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Path, "m_Path");
    // The packed vectors are transferred through wrapper objects. Their order, like that of the
    // other fields, is part of the binary layout, so moving a line would misread data already
    // written.
    PackedIntVectorTransfer times{m_Times};
    PackedQuatVectorTransfer values{m_Values};
    PackedFloatVectorTransfer slopes{m_Slopes};
    transfer.Transfer(times, "m_Times");
    transfer.Transfer(values, "m_Values");
    transfer.Transfer(slopes, "m_Slopes");
    transfer.Transfer(m_PreInfinity, "m_PreInfinity");
    transfer.Transfer(m_PostInfinity, "m_PostInfinity");
}

// Transfer is defined in this source file, so each transfer type used elsewhere must be
// instantiated here to link.
template void CompressedAnimationCurve::Transfer(StreamedBinaryRead&);
template void CompressedAnimationCurve::Transfer(StreamedBinaryWrite&);
template void CompressedAnimationCurve::Transfer(RemapPPtrTransfer&);
template void CompressedAnimationCurve::Transfer(TypeTreeGenerator&);
