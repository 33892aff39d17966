/*
 * Builds, composes, inverts and compares 4x4 transforms for column vectors, with the basis in
 * columns 0 to 2 and the translation in column 3. Scale and Translate multiply on the right, so
 * they act before what the matrix already does. Invert handles a general matrix, while
 * InvertAffine works from the 3x3 part and the position. The products and inverses finish in local
 * storage before they write, so a destination may also be an operand.
 */
#include "Runtime/Math/Matrix4x4.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Math/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

Matrix4x4f::Matrix4x4f(const float* data)
{
    std::memcpy(m_Data, data, sizeof(m_Data));
}

Matrix4x4f::Matrix4x4f(const Matrix3x3f& m)
{
    FromMatrix3x3(m);
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    *this = identity;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    std::fill(m_Data, m_Data + 16, 0.0F);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& scale)
{
    SetZero();
    Get(0, 0) = scale.x;
    Get(1, 1) = scale.y;
    Get(2, 2) = scale.z;
    Get(3, 3) = 1.0F;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& translation)
{
    SetIdentity();
    SetPosition(translation);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& position, const Quaternionf& rotation)
{
    QuaternionToMatrix4x4(rotation, *this);
    SetPosition(position);
    return *this;
}

// Equals T * R * S: scaling whole columns applies the scale before the rotation, and the position
// stays unscaled.
Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    QuaternionToMatrix4x4(rotation, *this);
    for (int r = 0; r < 3; ++r)
    {
        Get(r, 0) *= scale.x;
        Get(r, 1) *= scale.y;
        Get(r, 2) *= scale.z;
    }
    SetPosition(position);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& position, const Quaternionf& rotation)
{
    // The conjugate is the inverse only for a unit quaternion. Translating on the right subtracts
    // the position before rotating, so `position` itself maps to the origin.
    QuaternionToMatrix4x4(Conjugate(rotation), *this);
    Translate(-position);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetRows3x3(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    SetZero();
    for (int col = 0; col < 3; ++col)
    {
        Get(0, col) = a[col];
        Get(1, col) = b[col];
        Get(2, col) = c[col];
    }
    Get(3, 3) = 1.0F;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPositionAndBasis(const Vector3f& position, const Vector3f& xAxis, const Vector3f& yAxis,
                                            const Vector3f& zAxis)
{
    // The axes become columns as given; they are neither normalised nor made perpendicular.
    const Vector3f* columns[4] = {&xAxis, &yAxis, &zAxis, &position};
    for (int c = 0; c < 4; ++c)
    {
        Get(0, c) = columns[c]->x;
        Get(1, c) = columns[c]->y;
        Get(2, c) = columns[c]->z;
        Get(3, c) = c == 3 ? 1.0F : 0.0F;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::FromMatrix3x3(const Matrix3x3f& m)
{
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
        // Clears the bottom row and the translation, leaving a purely linear transform.
        Get(3, c) = 0.0F;
        Get(c, 3) = 0.0F;
    }
    Get(3, 3) = 1.0F;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovyDegrees, float aspect, float zNear, float zFar)
{
    // Half the field of view in radians: 90 degrees gives 45 and a cotangent of 1, and an aspect
    // of 2 then puts 0.5 at (0, 0).
    const float halfRadians = fovyDegrees * 0.5F / 360.0F * 2.0F * 3.1415927F;
    const float cotangent = std::cos(halfRadians) / std::sin(halfRadians);
    SetPerspectiveCotan(cotangent, zNear, zFar);
    // Has to follow SetPerspectiveCotan, which writes the plain cotangent here.
    Get(0, 0) = cotangent / aspect;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float zNear, float zFar)
{
    const float deltaZ = zNear - zFar;
    SetZero();
    Get(0, 0) = cotangent;
    Get(1, 1) = cotangent;
    // The view looks down -z: after division by w = -z, -zNear maps to -1 and -zFar to 1. Planes 1
    // and 3 give -2 and -3, so z = -3 yields 6 - 3 = 3 over w = 3. The two distances must differ.
    Get(2, 2) = (zNear + zFar) / deltaZ;
    Get(2, 3) = 2.0F * zNear * zFar / deltaZ;
    Get(3, 2) = -1.0F;
    return *this;
}

// Takes top before bottom, while SetOrtho takes bottom before top; exchanging them flips y. An
// off-centre window goes into column 2, where it grows with depth and so survives the division by
// w.
Matrix4x4f& Matrix4x4f::SetFrustum(float left, float right, float top, float bottom, float zNear, float zFar)
{
    SetZero();
    Get(0, 0) = 2.0F * zNear / (right - left);
    Get(0, 2) = (left + right) / (right - left);
    Get(1, 1) = 2.0F * zNear / (top - bottom);
    Get(1, 2) = (top + bottom) / (top - bottom);
    Get(2, 2) = -(zNear + zFar) / (zFar - zNear);
    Get(2, 3) = -2.0F * zFar * zNear / (zFar - zNear);
    Get(3, 2) = -1.0F;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    SetZero();
    Get(0, 0) = 2.0F / (right - left);
    // w stays 1 here, so the centring offset belongs in column 3. Left 0 and right 4 give 0.5 and
    // -1, sending x = 0 to -1 and x = 4 to 1.
    Get(0, 3) = -(left + right) / (right - left);
    Get(1, 1) = 2.0F / (top - bottom);
    Get(1, 3) = -(bottom + top) / (top - bottom);
    Get(2, 2) = -2.0F / (zFar - zNear);
    Get(2, 3) = -(zNear + zFar) / (zFar - zNear);
    Get(3, 3) = 1.0F;
    return *this;
}

Matrix4x4f& Matrix4x4f::operator*=(const Matrix4x4f& other)
{
    Matrix4x4f product;
    MultiplyMatrices4x4(this, &other, &product);
    *this = product;
    return *this;
}

Matrix4x4f& Matrix4x4f::Scale(const Vector3f& scale)
{
    // Covers row 3 too, so the result equals this * S for projection matrices as well.
    for (int r = 0; r < 4; ++r)
    {
        Get(r, 0) *= scale.x;
        Get(r, 1) *= scale.y;
        Get(r, 2) *= scale.z;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& t)
{
    // Adds the image of t under columns 0 to 2. Those columns do not change, so the rows can be
    // updated in turn.
    for (int r = 0; r < 4; ++r)
        Get(r, 3) += Get(r, 0) * t.x + Get(r, 1) * t.y + Get(r, 2) * t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    // Visits the pairs above the diagonal; a full double loop would swap each pair back.
    for (int r = 0; r < 4; ++r)
        for (int c = r + 1; c < 4; ++c)
            std::swap(Get(r, c), Get(c, r));
    return *this;
}

bool Matrix4x4f::Invert(const Matrix4x4f& source, Matrix4x4f& destination)
{
    // Augmented rows [M | I], eliminated with partial pivoting on each column.
    float rows[4][8];
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            rows[r][c] = source.Get(r, c);
            rows[r][4 + c] = r == c ? 1.0F : 0.0F;
        }
    }
    // Pivoting swaps these pointers. Both halves of a row move together, so the right half ends up
    // in the row order of the inverse with no permutation to undo.
    float* r0 = rows[0];
    float* r1 = rows[1];
    float* r2 = rows[2];
    float* r3 = rows[3];

    auto eliminate = [](const float* pivotRow, float* row, int column) {
        const float factor = row[column] / pivotRow[column];
        // Starts past the pivot column: the entry there would become zero and is not read again.
        for (int c = column + 1; c < 4; ++c)
            row[c] -= factor * pivotRow[c];
        for (int c = 4; c < 8; ++c)
        {
            // Skipping zeros also keeps an infinite factor from turning them into NaN.
            if (pivotRow[c] != 0.0F)
                row[c] -= factor * pivotRow[c];
        }
    };
    auto fail = [&destination]() {
        // An in-place call therefore loses its matrix on failure.
        destination.SetZero();
        return false;
    };

    // Column 0: bubble the largest magnitude to the top.
    if (std::fabs(r3[0]) > std::fabs(r2[0]))
        std::swap(r3, r2);
    // Working upwards lets a large entry keep rising: magnitudes 1, 2, 3, 4 bring the row with 4
    // to the top in three swaps.
    if (std::fabs(r2[0]) > std::fabs(r1[0]))
        std::swap(r2, r1);
    if (std::fabs(r1[0]) > std::fabs(r0[0]))
        std::swap(r1, r0);
    // A zero pivot after the swaps means the whole column is zero. The test is exact, so a nearly
    // singular matrix is still inverted and may give huge elements.
    if (r0[0] == 0.0F)
        return fail();
    eliminate(r0, r1, 0);
    eliminate(r0, r2, 0);
    eliminate(r0, r3, 0);

    // Column 1.
    if (std::fabs(r3[1]) > std::fabs(r2[1]))
        std::swap(r3, r2);
    if (std::fabs(r2[1]) > std::fabs(r1[1]))
        std::swap(r2, r1);
    if (r1[1] == 0.0F)
        return fail();
    eliminate(r1, r2, 1);
    eliminate(r1, r3, 1);

    // Column 2.
    if (std::fabs(r3[2]) > std::fabs(r2[2]))
        std::swap(r3, r2);
    if (r2[2] == 0.0F)
        return fail();
    eliminate(r2, r3, 2);

    // Column 3, then back-substitution upwards.
    if (r3[3] == 0.0F)
        return fail();
    // From here on only the right half is updated, as the left half would merely reduce to the
    // identity.
    float s = 1.0F / r3[3];
    for (int c = 4; c < 8; ++c)
        r3[c] *= s;

    s = 1.0F / r2[2];
    for (int c = 4; c < 8; ++c)
        r2[c] = s * (r2[c] - r3[c] * r2[3]);
    // A row can be solved once the rows beneath it are finished, hence the order r3, r2, r1, r0.
    // The share of r3 is taken out of both remaining rows together.
    const float m13 = r1[3];
    const float m03 = r0[3];
    for (int c = 4; c < 8; ++c)
    {
        r1[c] -= r3[c] * m13;
        r0[c] -= r3[c] * m03;
    }

    s = 1.0F / r1[1];
    for (int c = 4; c < 8; ++c)
        r1[c] = s * (r1[c] - r2[c] * r1[2]);
    const float m02 = r0[2];
    for (int c = 4; c < 8; ++c)
        r0[c] -= r2[c] * m02;

    s = 1.0F / r0[0];
    for (int c = 4; c < 8; ++c)
        r0[c] = s * (r0[c] - r1[c] * r0[1]);

    const float* ordered[4] = {r0, r1, r2, r3};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            destination.Get(r, c) = ordered[r][4 + c];
    return true;
}

// Divides the adjugate of the 3x3 part by its determinant, then derives the translation. The
// bottom row is taken to be 0, 0, 0, 1, so a projection matrix needs Invert.
bool Matrix4x4f::InvertAffine(const Matrix4x4f& source, Matrix4x4f& destination)
{
    const Matrix4x4f& m = source;
    // Positive and negative triple products summed apart, then combined.
    float positive = 0.0F;
    // Terms of one sign cannot cancel, which leaves cancellation to the single addition that forms
    // det.
    float negative = 0.0F;
    float t = m.Get(0, 0) * m.Get(1, 1) * m.Get(2, 2);
    (t >= 0.0F ? positive : negative) += t;
    t = m.Get(1, 0) * m.Get(2, 1) * m.Get(0, 2);
    (t >= 0.0F ? positive : negative) += t;
    t = m.Get(2, 0) * m.Get(0, 1) * m.Get(1, 2);
    (t >= 0.0F ? positive : negative) += t;
    t = -m.Get(2, 0) * m.Get(1, 1) * m.Get(0, 2);
    (t >= 0.0F ? positive : negative) += t;
    t = -m.Get(1, 0) * m.Get(0, 1) * m.Get(2, 2);
    (t >= 0.0F ? positive : negative) += t;
    t = -m.Get(0, 0) * m.Get(2, 1) * m.Get(1, 2);
    (t >= 0.0F ? positive : negative) += t;
    const float det = positive + negative;

    const float detSquared = det * det;
    // Squaring ignores the sign, so mirrored matrices pass. The limit is |det| of about 3.2e-13: a
    // uniform scale of 0.0001 (det 1e-12) is inverted, 0.00005 (1.25e-13) is refused.
    if (double(detSquared) < 1e-25)
    {
        destination.SetZero();
        return false;
    }

    const float invDet = 1.0F / det;
    Matrix4x4f out;
    // The cofactors are stored transposed: element (0, 1) comes from the minor without row 1 and
    // column 0.
    out.Get(0, 0) = (m.Get(1, 1) * m.Get(2, 2) - m.Get(2, 1) * m.Get(1, 2)) * invDet;
    out.Get(0, 1) = -(m.Get(0, 1) * m.Get(2, 2) - m.Get(2, 1) * m.Get(0, 2)) * invDet;
    out.Get(0, 2) = (m.Get(0, 1) * m.Get(1, 2) - m.Get(1, 1) * m.Get(0, 2)) * invDet;
    out.Get(1, 0) = -(m.Get(1, 0) * m.Get(2, 2) - m.Get(2, 0) * m.Get(1, 2)) * invDet;
    out.Get(1, 1) = (m.Get(0, 0) * m.Get(2, 2) - m.Get(2, 0) * m.Get(0, 2)) * invDet;
    out.Get(1, 2) = -(m.Get(0, 0) * m.Get(1, 2) - m.Get(1, 0) * m.Get(0, 2)) * invDet;
    out.Get(2, 0) = (m.Get(1, 0) * m.Get(2, 1) - m.Get(2, 0) * m.Get(1, 1)) * invDet;
    out.Get(2, 1) = -(m.Get(0, 0) * m.Get(2, 1) - m.Get(2, 0) * m.Get(0, 1)) * invDet;
    out.Get(2, 2) = (m.Get(0, 0) * m.Get(1, 1) - m.Get(1, 0) * m.Get(0, 1)) * invDet;

    // The new translation is minus the inverted 3x3 part times the old one, so the nine elements
    // must be ready. Uniform scale 2 at (4, 0, 0) gives scale 0.5 and x translation -2.
    const Vector3f translation = m.GetPosition();
    for (int r = 0; r < 3; ++r)
        out.Get(r, 3) = -(out.Get(r, 0) * translation.x + out.Get(r, 1) * translation.y +
                          out.Get(r, 2) * translation.z);
    out.Get(3, 3) = 1.0F;
    destination = out;
    return true;
}

float Matrix4x4f::GetDeterminant() const
{
    // Double precision limits the rounding error when large products cancel; the result is rounded
    // to float once, on return.
    double m[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = Get(r, c);
    // Cofactor expansion along row 0, with 2x2 minors of the bottom two rows.
    const double s0 = m[2][0] * m[3][1] - m[2][1] * m[3][0];
    const double s1 = m[2][0] * m[3][2] - m[2][2] * m[3][0];
    const double s2 = m[2][0] * m[3][3] - m[2][3] * m[3][0];
    const double s3 = m[2][1] * m[3][2] - m[2][2] * m[3][1];
    const double s4 = m[2][1] * m[3][3] - m[2][3] * m[3][1];
    const double s5 = m[2][2] * m[3][3] - m[2][3] * m[3][2];
    // c0 to c3 are the 3x3 minors of rows 1 to 3, each without the column of its number; the final
    // sum alternates their signs.
    const double c0 = m[1][1] * s5 - m[1][2] * s4 + m[1][3] * s3;
    const double c1 = m[1][0] * s5 - m[1][2] * s2 + m[1][3] * s1;
    const double c2 = m[1][0] * s4 - m[1][1] * s2 + m[1][3] * s0;
    const double c3 = m[1][0] * s3 - m[1][1] * s1 + m[1][2] * s0;
    return float(m[0][0] * c0 - m[0][1] * c1 + m[0][2] * c2 - m[0][3] * c3);
}

bool Matrix4x4f::IsIdentity(float threshold) const
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            const float expected = r == c ? 1.0F : 0.0F;
            // The negated form rejects NaN. The comparison is strict, so a threshold of 0 refuses
            // even an exact identity.
            if (!(std::fabs(Get(r, c) - expected) < threshold))
                return false;
        }
    }
    return true;
}

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float threshold)
{
    for (int i = 0; i < 16; ++i)
    {
        // NaN counts as different here too, and so does the same infinity on both sides, since
        // their difference is NaN.
        if (!(std::fabs(a[i] - b[i]) < threshold))
            return false;
    }
    return true;
}

// Product of two affine matrices: both bottom rows are taken as 0, 0, 0, 1 without being read, so
// a's translation enters column 3 alone.
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    Matrix4x4f result;
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 3; ++r)
        {
            float sum = a.Get(r, 0) * b.Get(0, c) + a.Get(r, 1) * b.Get(1, c) + a.Get(r, 2) * b.Get(2, c);
            if (c == 3)
                sum += a.Get(r, 3);
            result.Get(r, c) = sum;
        }
        result.Get(3, c) = c == 3 ? 1.0F : 0.0F;
    }
    out = result;
}

// Returns 0 for unit axis lengths, 1 for a uniform scale with the shortest length as outFactor,
// and 2 otherwise with outFactor 1. With a small epsilon, lengths 2, 2, 2 give 1 and factor 2,
// while 1, 1, 2 give 2. Lengths show neither mirroring nor shear.
int ClassifyMatrixScale(const Matrix4x4f& m, float epsilon, float& outFactor)
{
    const float lengths[3] = {Magnitude(m.GetAxisX()), Magnitude(m.GetAxisY()), Magnitude(m.GetAxisZ())};
    const float minLength = std::min(lengths[0], std::min(lengths[1], lengths[2]));
    const float maxLength = std::max(lengths[0], std::max(lengths[1], lengths[2]));
    outFactor = 1.0F;
    const double eps = epsilon;
    if (double(minLength) >= 1.0 - eps && double(maxLength) <= 1.0 + eps)
        return 0;
    // A zero axis is kept out of the division and ends up as 2.
    if (minLength != 0.0F && double(maxLength) / double(minLength) < 1.0 + eps)
    {
        outFactor = minLength;
        return 1;
    }
    return 2;
}
