#pragma once
// Compact colour ramp over a normalised 16-bit time (0 start, 65535 end): up to eight
// colour keys and eight alpha keys sharing one array of packed colours (the R, G and B
// bytes of key i belong to colour key i, the A byte to alpha key i). Sampling goes
// through an OptimizedGradient table compiled from it.

#include "Runtime/Math/Color.h"

#include <cstdint>

class StreamedBinaryRead;
class StreamedBinaryWrite;
class TypeTreeGenerator;

constexpr int kGradientMaxNumKeys = 8;
constexpr int kOptimizedGradientMaxNumKeys = kGradientMaxNumKeys * 2;

// The colour and alpha key times merged into one ascending list with a packed colour at
// each; reciprocal span i (i >= 1) is 0x1000000 / (times[i] - times[i - 1]) + 1.
struct OptimizedGradient
{
    uint32_t colors[kOptimizedGradientMaxNumKeys];
    uint32_t times[kOptimizedGradientMaxNumKeys];
    uint32_t rcp[kOptimizedGradientMaxNumKeys];
    int32_t keyCount;
};

class Gradient
{
public:
    // Two opaque white colour keys and two opaque alpha keys at 0 and 65535.
    Gradient();

    // Compiles the sampling table. Counts above eight are treated as eight.
    void InitializeOptimized(OptimizedGradient& out) const;
    // Gives a gradient read with fewer than two colour or alpha keys two of them, at 0 and
    // 65535, carrying key 0's colour or alpha.
    void RepairKeyCounts();

    // The serialized form "GradientNEW" (68 bytes); reading repairs the key counts.
    // Defined in GradientTransfer.h.
    static const char* GetTypeString() { return "GradientNEW"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    // The three transfers of that form: its type tree, a read (with the repair) and a write
    // (defined in Runtime/Particles, which links serialization).
    void TransferTypeTree(TypeTreeGenerator& transfer);
    void TransferRead(StreamedBinaryRead& transfer);
    void TransferWrite(StreamedBinaryWrite& transfer);

    ColorRGBA32& GetKey(int index) { return m_Keys[index]; }
    const ColorRGBA32& GetKey(int index) const { return m_Keys[index]; }

    // Serialized state, in this order ("key0".."key7", "ctime0".., "atime0"..,
    // "m_NumColorKeys", "m_NumAlphaKeys").
    ColorRGBA32 m_Keys[kGradientMaxNumKeys];
    uint16_t m_ColorTimes[kGradientMaxNumKeys];
    uint16_t m_AlphaTimes[kGradientMaxNumKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;
};
