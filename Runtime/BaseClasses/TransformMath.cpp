// Transform: world and local conversions, the local-to-world matrix cache and the setters
// that take world values.
#include "Runtime/BaseClasses/Transform.h"

#include "Runtime/BaseClasses/detail/TransformWalk.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/MatrixKernels.h"

#include <cmath>

namespace
{
// Scale components this close to 1 (or to each other) count as equal: the float 0x38D1B717.
constexpr float kTransformTypeTolerance = 0.0001F;
// Lengths and scales below this count as zero: the float 0x3727C5AC.
constexpr float kTransformEpsilon = 0.00001F;
// The float closest to pi / 180.
constexpr float kTransformDegreesToRadians = 0.017453294F;
// The cached chain is rebuilt top-down in a fixed array; deeper chains fall back to a walk.
constexpr int kTransformChainSlots = 32;

// Magnitudes at or below kTransformEpsilon give 0 rather than a huge or infinite quotient, so an
// axis scaled to nothing collapses to 0 in the inverse conversions: 0.5 gives 2, 0.000001 gives 0.
float SafeReciprocal(float value)
{
    return std::fabs(value) > kTransformEpsilon ? 1.0F / value : 0.0F;
}

// Multiplying column by column yields rotation * diag(scale), so a vector is scaled along the
// local axes first and rotated afterwards.
Matrix3x3f RotationAndScaleOf(const Quaternionf& rotation, const Vector3f& scale)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(rotation, m);
    for (int row = 0; row < 3; ++row)
    {
        m.Get(row, 0) *= scale.x;
        m.Get(row, 1) *= scale.y;
        m.Get(row, 2) *= scale.z;
    }
    return m;
}

// TRInverse(position, rotation) * world with the translation column cleared.
Matrix4x4f ScaleOnlyPart(const Vector3f& position, const Quaternionf& rotation, const Matrix4x4f& world)
{
    Matrix4x4f inverse;
    inverse.SetTRInverse(position, rotation);
    Matrix4x4f result;
    MultiplyMatrices4x4(&inverse, &world, &result);
    // The callers pass the position that world itself maps the origin to, so these entries are
    // only rounding residue.
    result.Get(0, 3) = 0.0F;
    result.Get(1, 3) = 0.0F;
    result.Get(2, 3) = 0.0F;
    return result;
}
} // namespace

// A quaternion of almost no length has no usable direction, and dividing by it would blow up, so
// it becomes the identity.
Quaternionf NormalizeTransformRotation(const Quaternionf& rotation)
{
    const float length = Magnitude(rotation);
    if (length < kTransformEpsilon)
        return Quaternionf::identity();
    return rotation / length;
}

// --- Classification ---

void Transform::UpdateTransformType()
{
    const float x = m_LocalScale.x;
    const float y = m_LocalScale.y;
    const float z = m_LocalScale.z;
    // Unequal axes are judged by the sign of the product, equal ones by x alone. (-1, 1, 1) is
    // mirrored, (-1, -1, 1) is non-uniform because its two flips cancel, (2, 2, 2) is uniform and
    // (-2, -2, -2) is mirrored.
    if (std::fabs(x - y) >= kTransformTypeTolerance || std::fabs(y - z) >= kTransformTypeTolerance)
        m_LocalScaleType = x * y * z < 0.0F ? kMirroredTransform : kNonUniformScaleTransform;
    else if (std::fabs(x - 1.0F) < kTransformTypeTolerance)
        m_LocalScaleType = kNoScaleTransform;
    else
        m_LocalScaleType = x < 0.0F ? kMirroredTransform : kUniformScaleTransform;
}

// Expects bits to hold the scale types of the chain already joined by OR. OR cannot count, so the
// walk counts the mirrored transforms again: two leave the odd-negative bit clear, three leave it
// set.
uint8_t Transform::CombineTransformType(uint32_t bits, const Transform& transform)
{
    uint32_t localBits = 0;
    uint32_t mirrors = 0;
    int steps = 0;
    for (const Transform* t = &transform; t != nullptr; t = NextAncestorWithin(t, steps))
    {
        localBits |= t->m_LocalScaleType;
        mirrors += (t->m_LocalScaleType & kOddNegativeScaleTransform) != 0 ? 1 : 0;
    }
    uint32_t result = bits;
    if ((bits & kOddNegativeScaleTransform) != 0)
    {
        // An even number of mirrored scales cancels out.
        result = (bits | localBits) & ~uint32_t(kOddNegativeScaleTransform);
        if ((mirrors & 1u) != 0)
            result |= kOddNegativeScaleTransform;
    }
    // Non-uniform scale anywhere in the chain outweighs uniform scale, so the result never carries
    // both bits.
    if ((result & kNonUniformScaleTransform) != 0)
        result &= ~uint32_t(kUniformScaleTransform);
    return static_cast<uint8_t>(result);
}

// --- World values ---

Vector3f Transform::GetPosition() const
{
    // A transform's own rotation and scale do not move its origin, so the walk starts at the
    // parent. Local (1, 0, 0) under an unrotated parent at (5, 0, 0) with scale 2 gives (7, 0, 0).
    Vector3f p = m_LocalPosition;
    int steps = 0;
    for (const Transform* a = GetParent(); a != nullptr; a = NextAncestorWithin(a, steps))
        p = RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, p)) + a->m_LocalPosition;
    return p;
}

// Each ancestor's rotation goes on the left because it applies after those below it. Scale is
// ignored, including mirroring.
Quaternionf Transform::GetRotation() const
{
    Quaternionf q = m_LocalRotation;
    int steps = 0;
    for (const Transform* a = GetParent(); a != nullptr; a = NextAncestorWithin(a, steps))
        q = a->m_LocalRotation * q;
    return q;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    position = GetPosition();
    rotation = GetRotation();
}

uint8_t Transform::GetPositionAndRotationWithType(Vector3f& position, Quaternionf& rotation) const
{
    GetPositionAndRotation(position, rotation);
    uint32_t bits = 0;
    int steps = 0;
    for (const Transform* t = this; t != nullptr; t = NextAncestorWithin(t, steps))
        bits |= t->m_LocalScaleType;
    return CombineTransformType(bits, *this);
}

// Unlike GetPosition, the walk includes this transform, applying scale, then rotation, then
// translation at each step up.
Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    Vector3f p = point;
    int steps = 0;
    for (const Transform* t = this; t != nullptr; t = NextAncestorWithin(t, steps))
        p = RotateVectorByQuat(t->m_LocalRotation, Scale(t->m_LocalScale, p)) + t->m_LocalPosition;
    return p;
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    Vector3f p = point;
    // Counts this recursion level until the function returns. When it reports too deep, the parent
    // is left out and the recursion ends here.
    const TransformWalkLevel level;
    // The recursion comes first so that the outermost transform is undone first and p arrives here
    // in the parent's space.
    if (const Transform* parent = level.TooDeep() ? nullptr : GetParent())
        p = parent->InverseTransformPoint(p);
    // Undoes TransformPoint in reverse order: translation, rotation, then scale. The conjugate is
    // the inverse only for a unit quaternion. With position (5, 0, 0), no rotation and scale 2,
    // (7, 0, 0) returns to (1, 0, 0).
    p = RotateVectorByQuat(Conjugate(m_LocalRotation), p - m_LocalPosition);
    if (m_LocalScaleType != kNoScaleTransform)
        p = Vector3f(p.x * SafeReciprocal(m_LocalScale.x), p.y * SafeReciprocal(m_LocalScale.y),
                     p.z * SafeReciprocal(m_LocalScale.z));
    return p;
}

// Uses rotation alone, so position and scale have no effect on the result.
Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(Conjugate(GetRotation()), direction);
}

// Multiplies whole 3x3 matrices rather than combining rotations and scales separately, which
// preserves the skew of a rotated child under a non-uniformly scaled parent.
Matrix3x3f Transform::GetWorldRotationAndScale() const
{
    Matrix3x3f local = RotationAndScaleOf(m_LocalRotation, m_LocalScale);
    const TransformWalkLevel level;
    if (const Transform* parent = level.TooDeep() ? nullptr : GetParent())
    {
        Matrix3x3f world = parent->GetWorldRotationAndScale();
        world *= local;
        return world;
    }
    return local;
}

// For a rotation matrix the transpose is the inverse, so this strips the world rotation and leaves
// scale on the diagonal, with any skew off it.
Matrix3x3f Transform::GetWorldScaleMatrix() const
{
    Matrix3x3f result;
    QuaternionToMatrix3x3(GetRotation(), result);
    result.Transpose();
    result *= GetWorldRotationAndScale();
    return result;
}

// Keeps only the diagonal, so the value is incomplete when rotated, non-uniform scales have
// produced skew.
Vector3f Transform::GetLossyScale() const
{
    const Matrix3x3f m = GetWorldScaleMatrix();
    return Vector3f(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2));
}

// --- Matrices ---

uint8_t Transform::CalculateLocalMatrix(Matrix4x4f& out) const
{
    // The type decides whether scale is applied at all, so m_LocalScaleType must match
    // m_LocalScale. A scale within tolerance of 1 is treated as exactly 1.
    if (m_LocalScaleType != kNoScaleTransform)
        out.SetTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    else
        out.SetTR(m_LocalPosition, m_LocalRotation);
    return m_LocalScaleType;
}

uint8_t Transform::CalculateTransformMatrix(Matrix4x4f& out)
{
    if (m_CacheValid)
    {
        CopyMatrix4x4(&m_CachedTransformMatrix, &out);
        return m_CachedWorldType;
    }

    // Holds this transform at index 0, followed by its ancestors without a valid cache, nearest
    // first.
    Transform* chain[kTransformChainSlots];
    int count = 0;
    chain[count++] = this;
    Transform* above = GetParent();
    // Stops at the root, at the first valid cache, or once 31 transforms are collected.
    while (above != nullptr && !above->m_CacheValid && count < kTransformChainSlots - 1)
    {
        chain[count++] = above;
        above = above->GetParent();
    }
    Transform* base = above;
    // The chain was longer than the array, so the first transform above it gets its cache filled
    // by the walk. The loop below needs only that cache, not the returned matrix.
    if (base != nullptr && !base->m_CacheValid)
    {
        Matrix4x4f unused;
        base->CalculateTransformMatrixByWalk(unused);
    }

    // Runs from the outermost collected transform down to this one, because each step multiplies
    // by the cache its parent has just received. With no base the transform is a root and its
    // local matrix is its world matrix.
    for (int i = count - 1; i >= 0; --i)
    {
        Transform* t = chain[i];
        Matrix4x4f local;
        uint32_t bits = t->CalculateLocalMatrix(local);
        if (base != nullptr)
        {
            MultiplyMatrices4x4(&base->m_CachedTransformMatrix, &local, &t->m_CachedTransformMatrix);
            bits |= base->m_CachedWorldType;
        }
        else
        {
            CopyMatrix4x4(&local, &t->m_CachedTransformMatrix);
        }
        t->m_CachedWorldType = CombineTransformType(bits, *t);
        t->m_CacheValid = 1;
        base = t;
    }

    CopyMatrix4x4(&m_CachedTransformMatrix, &out);
    return m_CachedWorldType;
}

// Accumulates upwards and fills the cache of this transform only, leaving the ancestors' caches as
// they were. That needs no array, whatever the depth.
uint8_t Transform::CalculateTransformMatrixByWalk(Matrix4x4f& out)
{
    if (m_CacheValid)
    {
        CopyMatrix4x4(&m_CachedTransformMatrix, &out);
        return m_CachedWorldType;
    }
    uint32_t bits = CalculateLocalMatrix(out);
    int steps = 0;
    for (Transform* a = GetParent(); a != nullptr; a = NextAncestorWithin(a, steps))
    {
        if (a->m_CacheValid)
        {
            // A valid cache already includes everything above that ancestor, so the walk must end
            // here or those transforms would be applied twice. Here out is both operand and
            // destination, so the kernel has to allow that overlap.
            MultiplyMatrices4x4(&a->m_CachedTransformMatrix, &out, &out);
            bits |= a->m_CachedWorldType;
            break;
        }
        Matrix4x4f local;
        bits |= a->CalculateLocalMatrix(local);
        MultiplyMatrices4x4(&local, &out, &out);
    }
    CopyMatrix4x4(&out, &m_CachedTransformMatrix);
    m_CachedWorldType = CombineTransformType(bits, *this);
    m_CacheValid = 1;
    return m_CachedWorldType;
}

// Not const, because the calculation may fill the caches of this transform and its ancestors.
Matrix4x4f Transform::GetLocalToWorldMatrix()
{
    Matrix4x4f result;
    CalculateTransformMatrix(result);
    return result;
}

Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    Matrix4x4f m;
    m.SetTRInverse(m_LocalPosition, m_LocalRotation);
    if (m_LocalScaleType != kNoScaleTransform)
    {
        // Scaling the rows puts the inverse scale on the left, where it acts last, and it must
        // cover the translation column too. SafeReciprocal keeps a zero scale from producing
        // infinities.
        const float inverse[3] = {SafeReciprocal(m_LocalScale.x), SafeReciprocal(m_LocalScale.y),
                                  SafeReciprocal(m_LocalScale.z)};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                m.Get(row, column) *= inverse[row];
    }
    const TransformWalkLevel level;
    if (const Transform* parent = level.TooDeep() ? nullptr : GetParent())
    {
        const Matrix4x4f parentInverse = parent->GetWorldToLocalMatrix();
        // The parent's inverse goes on the right because a world point must leave the parent's
        // space first.
        MultiplyMatrices4x4(&m, &parentInverse, &m);
    }
    return m;
}

// Ancestor scales still affect the position; only the axes are left unscaled.
Matrix4x4f Transform::GetWorldMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f m;
    m.SetTR(position, rotation);
    return m;
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f m;
    m.SetTRInverse(position, rotation);
    return m;
}

uint8_t Transform::GetWorldMatrixWithScaleSplit(Matrix4x4f& matrix, Matrix4x4f& scaleMatrix,
                                                float& uniformScale) const
{
    Matrix4x4f world;
    uint32_t bits = CalculateLocalMatrix(world);
    // The product of the x components stands for the whole scale only when no axis differs: a
    // scale of 3 under a parent of 2 gives 6.
    uniformScale = m_LocalScale.x;
    int steps = 0;
    for (const Transform* a = GetParent(); a != nullptr; a = NextAncestorWithin(a, steps))
    {
        Matrix4x4f local;
        bits |= a->CalculateLocalMatrix(local);
        MultiplyMatrices4x4(&local, &world, &world);
        uniformScale *= a->m_LocalScale.x;
    }
    const uint8_t type = CombineTransformType(bits, *this);
    // With non-uniform scale, matrix is rigid and matrix * scaleMatrix rebuilds world, so
    // uniformScale becomes 1. Otherwise matrix keeps the scale, scaleMatrix is the identity and
    // uniformScale merely reports the factor.
    if ((type & kNonUniformScaleTransform) != 0)
    {
        Vector3f position;
        Quaternionf rotation;
        GetPositionAndRotation(position, rotation);
        matrix.SetTR(position, rotation);
        scaleMatrix = ScaleOnlyPart(position, rotation, world);
        uniformScale = 1.0F;
    }
    else
    {
        matrix = world;
        scaleMatrix.SetIdentity();
    }
    return type;
}

uint8_t Transform::GetWorldScaleOnlyMatrix(Matrix4x4f& out)
{
    Matrix4x4f world;
    const uint8_t type = CalculateTransformMatrix(world);
    // Unlike the split above, uniform scale is also extracted here rather than left to the caller.
    if ((type & (kUniformScaleTransform | kNonUniformScaleTransform)) != 0)
    {
        Vector3f position;
        Quaternionf rotation;
        GetPositionAndRotation(position, rotation);
        out = ScaleOnlyPart(position, rotation, world);
    }
    else
    {
        out.SetIdentity();
    }
    return type;
}

// --- Setters ---

void Transform::SetLocalPosition(const Vector3f& position)
{
    m_LocalPosition = position;
    SendTransformChanged(kPositionChanged);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    m_LocalRotation = NormalizeTransformRotation(rotation);
    SendTransformChanged(kRotationChanged);
}

void Transform::SetLocalEulerAngles(const Vector3f& degrees)
{
    SetLocalRotation(EulerToQuaternion(degrees * kTransformDegreesToRadians));
}

void Transform::SetEulerAngles(const Vector3f& degrees)
{
    SetRotation(EulerToQuaternion(degrees * kTransformDegreesToRadians));
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    m_LocalScale = scale;
    // Must follow the new scale and precede the notification: with a stale type,
    // CalculateLocalMatrix could drop the scale.
    UpdateTransformType();
    SendTransformChanged(kTRSChanged);
}

void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    m_LocalPosition = position;
    m_LocalRotation = NormalizeTransformRotation(rotation);
    m_LocalScale = scale;
    UpdateTransformType();
    SendTransformChanged(kTRSChanged);
}

// Only stores the value; notifying is left to the caller. Where the parent's scale is zero on an
// axis, the requested world position cannot be reproduced there.
void Transform::LocalPositionFromWorld(const Vector3f& position)
{
    const Transform* parent = GetParent();
    m_LocalPosition = parent != nullptr ? parent->InverseTransformPoint(position) : position;
}

// Removes the parent's world rotation from the left, so that GetRotation multiplies it back on.
void Transform::LocalRotationFromWorld(const Quaternionf& rotation, bool normalize)
{
    const Transform* parent = GetParent();
    const Quaternionf local = parent != nullptr ? Conjugate(parent->GetRotation()) * rotation : rotation;
    m_LocalRotation = normalize ? NormalizeTransformRotation(local) : local;
}

void Transform::SetPosition(const Vector3f& position)
{
    LocalPositionFromWorld(position);
    SendTransformChanged(kPositionChanged);
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    LocalRotationFromWorld(rotation, true);
    SendTransformChanged(kRotationChanged);
}

void Transform::SetRotationRaw(const Quaternionf& rotation)
{
    LocalRotationFromWorld(rotation, false);
    SendTransformChanged(kRotationChanged);
}

// Both values are stored before a single combined notification, so nobody is told about a
// half-applied pose.
void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    LocalPositionFromWorld(position);
    LocalRotationFromWorld(rotation, true);
    SendTransformChanged(kPositionRotationChanged);
}

// Stores the same values as SetPositionAndRotation but sends no notification.
void Transform::SetPositionAndRotationSilently(const Vector3f& position, const Quaternionf& rotation)
{
    LocalPositionFromWorld(position);
    LocalRotationFromWorld(rotation, true);
}

void Transform::SetPositionSilently(const Vector3f& position)
{
    LocalPositionFromWorld(position);
}

// Also skips normalization, unlike SetPositionAndRotationSilently, so the length of the given
// quaternion carries through.
void Transform::SetRotationSilently(const Quaternionf& rotation)
{
    LocalRotationFromWorld(rotation, false);
}

void Transform::SetLocalScaleFromWorldMatrix(const Matrix3x3f& worldRotationAndScale)
{
    const Vector3f previous = m_LocalScale;
    // With the own scale set to 1, the world matrix holds everything except the scale being solved
    // for.
    m_LocalScale = Vector3f(1.0F, 1.0F, 1.0F);
    Matrix3x3f inverse = GetWorldRotationAndScale();
    if (!inverse.Invert())
    {
        // A zero scale above: no local scale reproduces the matrix; keep what was there.
        m_LocalScale = previous;
        UpdateTransformType();
        return;
    }
    inverse *= worldRotationAndScale;
    // The inverse times the target leaves the local scale on the diagonal: under a parent scaled
    // by 2, a target scaled by 6 gives 3. Skew off the diagonal is discarded, and no notification
    // is sent.
    m_LocalScale = Vector3f(inverse.Get(0, 0), inverse.Get(1, 1), inverse.Get(2, 2));
    UpdateTransformType();
}

// Shifts the target by the offset from the point to the origin, leaving rotation and scale alone.
// On one axis, with the origin at 10, the point at 12 and the target at 20, the result is 18.
Vector3f Transform::CalcPositionForLocalPoint(const Vector3f& worldPoint, const Vector3f& localPoint) const
{
    return worldPoint - TransformPoint(localPoint) + GetPosition();
}

void Transform::MoveLocalPointTo(const Vector3f& worldPoint, const Vector3f& localPoint)
{
    SetPosition(CalcPositionForLocalPoint(worldPoint, localPoint));
}

void Transform::RotateAroundInternal(const Vector3f& worldAxis, float radians)
{
    // The axis is brought into local space because the turn is multiplied on the right of the
    // local rotation below.
    Vector3f axis = InverseTransformDirection(worldAxis);
    // This compares a squared length, so axes shorter than about 0.00316 are ignored and no
    // notification goes out.
    if (SqrMagnitude(axis) <= kTransformEpsilon)
        return;
    axis = Normalize(axis);
    const float half = radians * 0.5F;
    const float s = std::sin(half);
    const Quaternionf turn(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
    // Normalizing each time keeps rounding errors from building up over repeated turns.
    m_LocalRotation = NormalizeTransformRotation(m_LocalRotation * turn);
    SendTransformChanged(kRotationChanged);
}
