#pragma once
// Constants and small helpers shared by the math value types. The constants are the
// exact 32-bit patterns the scripts' arithmetic relies on.

#include <bit>
#include <cmath>
#include <cstdint>

namespace ZozezEngine::detail
{
// `==` of vectors: squared length of the difference below this (one float step below 1e-10).
inline constexpr float kVectorEqualityTolerance = std::bit_cast<float>(0x2EDBE6FEu);
// A vector not longer than this normalises to zero.
inline constexpr float kNormalizeThreshold = std::bit_cast<float>(0x3727C5ACu);
inline constexpr float kRad2Deg = std::bit_cast<float>(0x42652EE1u);
inline constexpr float kDeg2Rad = std::bit_cast<float>(0x3C8EFA35u);
inline constexpr float kSmallestNormal = std::bit_cast<float>(0x00800000u);
inline constexpr float kApproximatelyFloor = std::bit_cast<float>(0x02000000u);
inline constexpr float kApproximatelyRelative = std::bit_cast<float>(0x358637BDu);
inline constexpr float kMinSmoothTime = std::bit_cast<float>(0x38D1B717u);
inline constexpr float kSmoothDampSquare = std::bit_cast<float>(0x3EF5C28Fu);
inline constexpr float kSmoothDampCube = std::bit_cast<float>(0x3E70A3D7u);
// Quaternions are unequal when their dot product is not above this.
inline constexpr float kQuaternionEqualityDot = std::bit_cast<float>(0x3F7FFFEFu);

// The float's bit pattern as a signed 32-bit integer (the managed float hash).
inline int32_t FloatHash(float value)
{
    return std::bit_cast<int32_t>(value);
}

// h0 ^ (h1 << 2) ^ (h2 >> 2) ^ (h3 >> 1), shifts of signed values (arithmetic to the right).
inline int32_t CombineHashes(int32_t h0, int32_t h1, int32_t h2 = 0, int32_t h3 = 0)
{
    const int32_t shifted = static_cast<int32_t>(static_cast<uint32_t>(h1) << 2);
    return h0 ^ shifted ^ (h2 >> 2) ^ (h3 >> 1);
}

// The managed float Equals: ordinary equality, and NaN equals NaN.
inline bool FloatEquals(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Float to 32-bit integer as the processor's truncating conversion does it: NaN and values
// out of range give the most negative integer instead of undefined behaviour.
inline int32_t TruncateToInt32(double value)
{
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

} // namespace ZozezEngine::detail
