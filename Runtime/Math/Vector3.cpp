/*
 * Interpolates directions, builds perpendicular unit vectors and normalises vectors of extreme
 * length. Slerp turns a's direction towards b through an axis-angle matrix and borrows
 * OrthoNormalVector when the two inputs give no usable axis, as OrthoNormalize does when b has no
 * part perpendicular to a. The short NormalizeRobust overload derives the inverse length from the
 * two outputs of the long one.
 */
#include "Runtime/Math/Vector3.h"

#include "Runtime/Math/Matrix3x3.h"

#include <cmath>

namespace
{
Vector3f RotateAboutAxis(const Vector3f& v, const Vector3f& axis, float angle)
{
    Matrix3x3f m;
    m.SetAxisAngle(axis, angle);
    return m.MultiplyVector3(v);
}
} // namespace

Vector3f Vector3Slerp(const Vector3f& a, const Vector3f& b, float t)
{
    const float lengthA = Magnitude(a);
    const float lengthB = Magnitude(b);
    // A near-zero vector has no direction to rotate, and dividing by its length would blow up.
    if (lengthA < 0.00001F || lengthB < 0.00001F)
        return Lerp(a, b, t);

    const float cosine = Dot(a, b) / (lengthA * lengthB);
    // Nearly parallel inputs have a cross product too small to normalise as an axis.
    if (cosine > 0.99999F)
        return Lerp(a, b, t);

    const Vector3f unitA = a / lengthA;
    Vector3f rotated;
    // Opposite inputs also lack a cross product, so a perpendicular axis carries the half turn.
    // The two cosine tests also keep the std::acos argument within -1 to 1.
    if (cosine < -0.99999F)
        rotated = RotateAboutAxis(unitA, OrthoNormalVector(unitA), 3.1415927F * t);
    else
        rotated = RotateAboutAxis(unitA, Normalize(Cross(a, b)), std::acos(cosine) * t);
    return rotated * (lengthA + (lengthB - lengthA) * t);
}

Vector3f OrthoNormalVector(const Vector3f& n)
{
    // For a unit n, the chosen pair of components has squares summing to about 0.5 or more, so the
    // square root is not zero.
    if (std::fabs(n.z) > 0.70710677F)
    {
        const float k = 1.0F / std::sqrt(n.y * n.y + n.z * n.z);
        return Vector3f(0.0F, -n.z * k, n.y * k);
    }
    const float k = 1.0F / std::sqrt(n.x * n.x + n.y * n.y);
    return Vector3f(-n.y * k, n.x * k, 0.0F);
}

void OrthoNormalize(Vector3f& a, Vector3f& b)
{
    const float lengthA = Magnitude(a);
    a = lengthA > 0.00001F ? a / lengthA : Vector3f::xAxis;
    // Needs a to be unit length already; removes the part of b that lies along a.
    b = b - a * Dot(a, b);
    const float lengthB = Magnitude(b);
    b = lengthB < 0.00001F ? OrthoNormalVector(a) : b / lengthB;
}

Vector3f NormalizeRobust(const Vector3f& v, float& outScale, float& outLargest)
{
    float c[3];
    float magnitude[3];
    for (int i = 0; i < 3; ++i)
    {
        magnitude[i] = std::fabs(v[i]);
        c[i] = magnitude[i] < 0.00001F ? 0.0F : v[i];
        if (c[i] == 0.0F)
            magnitude[i] = 0.0F;
    }

    int major = 0;
    if (magnitude[1] > magnitude[major])
        major = 1;
    if (magnitude[2] > magnitude[major])
        major = 2;
    const float largest = magnitude[major];
    if (largest == 0.0F)
    {
        outScale = 0.0F;
        outLargest = 1.0F;
        return Vector3f::yAxis;
    }

    const int o1 = (major + 1) % 3;
    const int o2 = (major + 2) % 3;
    // Ratios lie within -1 to 1, so their squares cannot overflow. For (3, 0, 4): largest 4,
    // ratios 0.75 and 0, k 0.8, result (0.6, 0, 0.8).
    const float r1 = c[o1] / largest;
    const float r2 = c[o2] / largest;
    const float k = float(1.0 / std::sqrt(double(r1 * r1 + r2 * r2 + 1.0F)));

    Vector3f result;
    result[major] = c[major] < 0.0F ? -k : k;
    result[o1] = r1 * k;
    result[o2] = r2 * k;
    outScale = k;
    outLargest = largest;
    return result;
}

Vector3f NormalizeRobust(const Vector3f& v, float& outInvLength)
{
    float scale;
    float largest;
    const Vector3f result = NormalizeRobust(v, scale, largest);
    // With k 0.8 and largest 4 this is 0.2, or 1/5; the degenerate case is 0/1, not 0/0.
    outInvLength = scale / largest;
    return result;
}
