// Transform math: scale classification, world values and their inverses, setters from world
// values, and the world-matrix cache against an independent product of local matrices.
#include "tests/Runtime/BaseClasses/ObjectModelTestSupport.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

using Zozez::GameObject;

namespace
{
// The local-to-world matrix in double precision from the local values alone: no cache,
// no engine matrix routines.
struct Mat4d
{
    // Stored by column: element (row, col) is m[row + 4 * col], which puts the translation in 12
    // to 14.
    double m[16] = {};
    static Mat4d Identity()
    {
        Mat4d r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0;
        return r;
    }
    // Applied to a point, the product uses b first and this matrix second, which is why parents go
    // on the left.
    Mat4d operator*(const Mat4d& b) const
    {
        Mat4d r;
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col)
            {
                double s = 0;
                for (int k = 0; k < 4; ++k)
                    s += m[row + 4 * k] * b.m[k + 4 * col];
                r.m[row + 4 * col] = s;
            }
        return r;
    }
};

// Builds translation * rotation * scale. The rotation formula assumes a unit quaternion, and rot
// is stored by column like Mat4d. For a quarter turn about z, z and w are about 0.7071, so rot[0]
// is 1 - 2 * 0.5 = 0 and rot[1] is 2 * 0.5 = 1: the x axis turns onto y.
Mat4d LocalTRS(const Transform& t)
{
    const Quaternionf& q = t.GetLocalRotation();
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    const double rot[9] = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z),     2 * (x * z - w * y),
                           2 * (x * y - w * z),     1 - 2 * (x * x + z * z), 2 * (y * z + w * x),
                           2 * (x * z + w * y),     2 * (y * z - w * x),     1 - 2 * (x * x + y * y)};
    const Vector3f& s = t.GetLocalScale();
    const Vector3f& p = t.GetLocalPosition();
    const double scale[3] = {s.x, s.y, s.z};
    Mat4d r = Mat4d::Identity();
    // Scaling whole columns applies the scale along the local axes, before the rotation.
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            r.m[row + 4 * col] = rot[row + 3 * col] * scale[col];
    r.m[12] = p.x;
    r.m[13] = p.y;
    r.m[14] = p.z;
    return r;
}

// Walks from the transform up to its root and puts each parent's matrix on the left, giving root *
// ... * parent * local. The walk ends only if the parent links form no cycle.
Mat4d IndependentWorld(const Transform& t)
{
    Mat4d world = LocalTRS(t);
    for (const Transform* a = t.GetParent(); a != nullptr; a = a->GetParent())
        world = LocalTRS(*a) * world;
    return world;
}

// Relative to the matrix's magnitude: deep chains of scaled transforms grow large.
void ExpectMatches(const Matrix4x4f& actual, const Mat4d& expected, double tolerance = 2e-4)
{
    // Starting at 1 keeps the allowance from shrinking below the plain tolerance for small
    // matrices. With a largest element of 500, the default allows a difference of 2e-4 * 500 =
    // 0.1.
    double magnitude = 1.0;
    for (double v : expected.m)
        magnitude = std::max(magnitude, std::fabs(v));
    // The assertion leaves this helper at the first bad element; the calling test carries on.
    for (int i = 0; i < 16; ++i)
        ASSERT_NEAR(actual[i], expected.m[i], tolerance * magnitude) << "element " << i;
}

Quaternionf RandomRotation(std::mt19937& random)
{
    std::uniform_real_distribution<float> d(-1.0F, 1.0F);
    // The order in which the four arguments are drawn is not fixed by the language, so the same
    // seed can give other rotations with another compiler. The tests therefore compare with
    // computed values and not with recorded ones.
    return NormalizeTransformRotation(Quaternionf(d(random), d(random), d(random), d(random)));
}

Vector3f RandomVector(std::mt19937& random, float low, float high)
{
    std::uniform_real_distribution<float> d(low, high);
    return Vector3f(d(random), d(random), d(random));
}

// Element 0 is the root and element i is the child of element i - 1, so the index is also the
// depth.
std::vector<GameObject*> MakeChain(ObjectScope& scope, int depth, std::mt19937& random)
{
    std::vector<GameObject*> chain;
    for (int i = 0; i < depth; ++i)
    {
        GameObject* go = i == 0 ? scope.MakeGameObject("Link") : scope.MakeChild("Link", chain.back());
        // Scales near 1 keep a 40-deep product within float range.
        TransformOf(go)->SetLocalTRS(RandomVector(random, -2, 2), RandomRotation(random),
                                     RandomVector(random, 0.9F, 1.1F));
        chain.push_back(go);
    }
    return chain;
}
} // namespace

TEST(TransformMath, ScaleClassification)
{
    struct Case
    {
        Vector3f scale;
        uint8_t type;
    };
    // Values within a small tolerance of 1 count as unscaled. An odd number of negative axes means
    // mirrored, even when all three are equal as in (-2, -2, -2). Two negative axes amount to a
    // half turn, so (-1, -1, 1) is not mirrored, but its components differ and it counts as
    // non-uniform.
    const Case cases[] = {
        {{1.00005F, 1, 0.99995F}, kNoScaleTransform}, {{1, 1, 1}, kNoScaleTransform},
        {{2, 2, 2}, kUniformScaleTransform},          {{-2, -2, -2}, kMirroredTransform},
        {{1, 2, 1}, kNonUniformScaleTransform},       {{-1, 2, 1}, kMirroredTransform},
        {{-1, -1, 1}, kNonUniformScaleTransform},
    };
    ObjectScope scope;
    Transform* t = TransformOf(scope.MakeGameObject("T"));
    for (const Case& c : cases)
    {
        t->SetLocalScale(c.scale);
        EXPECT_EQ(t->GetLocalScaleType(), c.type) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
    }
}

TEST(TransformMath, MirroredScalesCancelInPairs)
{
    ObjectScope scope;
    GameObject* parent = scope.MakeGameObject("Parent");
    GameObject* child = scope.MakeChild("Child", parent);
    TransformOf(child)->SetLocalScale(Vector3f(-1, 1, 1));
    Matrix4x4f m;
    EXPECT_EQ(TransformOf(child)->CalculateTransformMatrix(m), kMirroredTransform);
    TransformOf(parent)->SetLocalScale(Vector3f(-1, 1, 1));
    // The two mirrors cancel, yet the answer is non-uniform although the scales multiply to (1, 1,
    // 1). The type is combined from those along the chain, not worked out again from the resulting
    // matrix.
    EXPECT_EQ(TransformOf(child)->CalculateTransformMatrix(m), kNonUniformScaleTransform);
    Vector3f p;
    Quaternionf q;
    // The query that returns position and rotation must report the same type as the one that
    // builds a matrix.
    EXPECT_EQ(TransformOf(child)->GetPositionAndRotationWithType(p, q), kNonUniformScaleTransform);
    // A uniform parent scale flips nothing, so the child's own mirror shows again.
    TransformOf(parent)->SetLocalScale(Vector3f(3, 3, 3));
    EXPECT_EQ(TransformOf(child)->CalculateTransformMatrix(m), kMirroredTransform);
}

TEST(TransformMath, FortyDeepChainIsCachedForThirtyTwoAndWalkedAbove)
{
    std::mt19937 random(40);
    ObjectScope scope;
    std::vector<GameObject*> chain = MakeChain(scope, 40, random);
    Transform* deepest = TransformOf(chain.back());
    // No cache may be valid before the query, or the check after it would not show which ones that
    // query filled.
    for (GameObject* go : chain)
        ASSERT_FALSE(TransformOf(go)->IsTransformCacheValid());

    Matrix4x4f world;
    deepest->CalculateTransformMatrix(world);
    ExpectMatches(world, IndependentWorld(*deepest));
    // One query fills the deepest 32 of the 40 levels, so the first cached index is 40 - 32 = 8.
    // Indices 0 to 7 are used for the product but left uncached.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(TransformOf(chain[i])->IsTransformCacheValid(), i >= 8) << i;

    // The cached ancestors serve a second query without changing the answer.
    Matrix4x4f again;
    deepest->CalculateTransformMatrix(again);
    // Compared byte for byte, without a tolerance, because a cached matrix should come back
    // exactly as it was stored.
    EXPECT_EQ(std::memcmp(&again, &world, sizeof(world)), 0);
    ExpectMatches(TransformOf(chain[20])->GetLocalToWorldMatrix(), IndependentWorld(*TransformOf(chain[20])));

    // A change near the top reaches every cached descendant.
    TransformOf(chain[10])->SetLocalRotation(RandomRotation(random));
    // The changed transform itself is included, since its own world matrix depends on its local
    // rotation.
    for (int i = 10; i < 40; ++i)
        EXPECT_FALSE(TransformOf(chain[i])->IsTransformCacheValid()) << i;
    // Asking again after the change rebuilds the matrix, which must now contain the new rotation.
    ExpectMatches(deepest->GetLocalToWorldMatrix(), IndependentWorld(*deepest));
}

TEST(TransformMath, RandomTreesStayCorrectUnderChanges)
{
    // The fixed seed repeats the same sequence of trees and changes on each run of one build, so a
    // failure can be reproduced.
    std::mt19937 random(7);
    ObjectScope scope;
    std::vector<GameObject*> nodes = {scope.MakeGameObject("Root")};
    for (int i = 1; i < 400; ++i)
    {
        // Mostly wide with some depth: a parent among the last few or anywhere.
        std::uniform_int_distribution<size_t> pick(i > 8 && random() % 3 ? nodes.size() - 8 : 0, nodes.size() - 1);
        GameObject* go = scope.MakeChild("Node", nodes[pick(random)]);
        TransformOf(go)->SetLocalTRS(RandomVector(random, -3, 3), RandomRotation(random),
                                     RandomVector(random, 0.5F, 1.5F));
        nodes.push_back(go);
    }
    // Created once the tree is complete, because the range is fixed at construction and has to
    // cover all 400 nodes.
    std::uniform_int_distribution<size_t> any(0, nodes.size() - 1);
    for (int round = 0; round < 30; ++round)
    {
        // Query a random subset (filling caches), then change a random node in one of several ways.
        for (int q = 0; q < 40; ++q)
        {
            Transform* t = TransformOf(nodes[any(random)]);
            // Besides checking the value, this fills caches along the way to the root. The change
            // that follows then has something to invalidate, and a missed invalidation shows up in
            // a later round.
            ExpectMatches(t->GetLocalToWorldMatrix(), IndependentWorld(*t));
        }
        Transform* changed = TransformOf(nodes[any(random)]);
        // The four kinds of change take turns. Reparenting falls on rounds 3, 7, 11 and so on; of
        // these, 3, 11, 19 and 27 keep the world position and the others keep the local one.
        switch (round % 4)
        {
        case 0: changed->SetLocalPosition(RandomVector(random, -3, 3)); break;
        case 1: changed->SetRotation(RandomRotation(random)); break;
        // The range runs through zero, so mirrored and nearly flat ancestors occur as well.
        case 2: changed->SetLocalScale(RandomVector(random, -1.5F, 1.5F)); break;
        default:
        {
            Transform* newParent = TransformOf(nodes[any(random)]);
            // The random parent can be the node itself or one of its descendants. The result is
            // not checked, as the comparison follows GetParent and so fits whatever hierarchy
            // comes out.
            changed->SetParent(newParent, round % 8 == 3 ? kWorldPositionStays : kLocalPositionStays);
            break;
        }
        }
    }
    // The last pass covers all nodes, including those the random queries never picked.
    for (GameObject* go : nodes)
    {
        Transform* t = TransformOf(go);
        Matrix4x4f m;
        t->CalculateTransformMatrix(m);
        ExpectMatches(m, IndependentWorld(*t));
        const Vector3f p = t->GetPosition();
        // Element 12 is the x translation, so this compares the position query with the matrix,
        // two separate calls for the same value.
        EXPECT_NEAR(p.x, m[12], 1e-3F);
    }
}

TEST(TransformMath, PointsRoundTripAndZeroScalesInvertToZero)
{
    std::mt19937 random(3);
    ObjectScope scope;
    std::vector<GameObject*> chain = MakeChain(scope, 5, random);
    Transform* t = TransformOf(chain.back());
    const Vector3f p(1.5F, -2, 0.25F);
    EXPECT_TRUE(CompareApproximately(t->InverseTransformPoint(t->TransformPoint(p)), p, 1e-4F));
    // TransformPoint has to agree with multiplying by the full matrix.
    EXPECT_TRUE(CompareApproximately(t->TransformPoint(p), t->GetLocalToWorldMatrix().MultiplyPoint3(p), 1e-4F));
    EXPECT_TRUE(CompareApproximately(t->InverseTransformDirection(t->TransformDirection(p)), p, 1e-4F));
    Matrix4x4f product;
    Matrix4x4f worldToLocal = t->GetWorldToLocalMatrix();
    Matrix4x4f localToWorld = t->GetLocalToWorldMatrix();
    // Copied first because *= changes its left side. The result is worldToLocal * localToWorld,
    // which must be the identity.
    product = worldToLocal;
    product *= localToWorld;
    EXPECT_TRUE(product.IsIdentity(1e-4F));

    Transform* flat = TransformOf(scope.MakeGameObject("Flat"));
    // The y scale of 0 has no inverse and is treated as 0. For the point (5, 7, 9), subtracting
    // the position gives (4, 6, 8), and dividing by the scale gives 4 / 2 = 2, then 0, then 8 / 4
    // = 2.
    flat->SetLocalTRS(Vector3f(1, 1, 1), Quaternionf::identity(), Vector3f(2, 0, 4));
    const Vector3f back = flat->InverseTransformPoint(Vector3f(5, 7, 9));
    EXPECT_EQ(back, Vector3f(2, 0, 2));
    // Element (1, 1) holds the inverse y scale, so the matrix follows the same zero rule as the
    // point.
    EXPECT_EQ(flat->GetWorldToLocalMatrix().Get(1, 1), 0.0F);
}

TEST(TransformMath, RotationSettersNormaliseOrNot)
{
    ObjectScope scope;
    Transform* t = TransformOf(scope.MakeGameObject("T"));
    // The transform has no parent, so the world setters store their value directly as the local
    // rotation and the effect of normalising can be read from it.
    t->SetRotation(Quaternionf(0, 0, 0, 3));
    EXPECT_EQ(t->GetLocalRotation(), Quaternionf(0, 0, 0, 1));
    t->SetRotationRaw(Quaternionf(0, 0, 0, 3));
    EXPECT_EQ(t->GetLocalRotation(), Quaternionf(0, 0, 0, 3));
    // This quaternion is too short to normalise and becomes the identity. Scaling it up to unit
    // length would have given a half turn about z instead.
    t->SetLocalRotation(Quaternionf(0, 0, 0.000001F, 0));
    EXPECT_EQ(t->GetLocalRotation(), Quaternionf::identity());

    t->SetLocalEulerAngles(Vector3f(30, 45, 60));
    // Converts degrees to radians, which AxisAngleToQuaternion takes.
    const float r = 0.017453294F;
    // Read from right to left, the turn about z is applied first, then x, then y. Another order
    // would give a different rotation for these angles.
    const Quaternionf expected = AxisAngleToQuaternion(Vector3f(0, 1, 0), 45 * r) *
                                 AxisAngleToQuaternion(Vector3f(1, 0, 0), 30 * r) *
                                 AxisAngleToQuaternion(Vector3f(0, 0, 1), 60 * r);
    EXPECT_TRUE(CompareApproximately(t->GetLocalRotation(), expected, 1e-5F));
}

TEST(TransformMath, WorldSettersAndSilentSettersAgainstTheCache)
{
    ObjectScope scope;
    GameObject* parent = scope.MakeGameObject("Parent");
    GameObject* child = scope.MakeChild("Child", parent);
    Transform* tp = TransformOf(parent);
    Transform* tc = TransformOf(child);
    // The parent is moved, turned and scaled so that local and world values differ, and a setter
    // that mixed them up would fail.
    tp->SetLocalTRS(Vector3f(3, 0, 0), AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.0F), Vector3f(2, 2, 2));

    tc->SetPosition(Vector3f(1, 2, 3));
    EXPECT_TRUE(CompareApproximately(tc->GetPosition(), Vector3f(1, 2, 3), 1e-5F));
    const Quaternionf world = AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.5F);
    tc->SetRotation(world);
    EXPECT_TRUE(CompareApproximately(tc->GetRotation(), world, 1e-5F));
    // World Euler angles under a turned parent give that world rotation, not that local one.
    tc->SetEulerAngles(Vector3f(0, 90, 0));
    EXPECT_TRUE(CompareApproximately(tc->GetRotation(), AxisAngleToQuaternion(Vector3f(0, 1, 0), 90 * 0.017453294F),
                                     1e-5F));
    // Puts the earlier world rotation back, because the expected value after RotateAroundInternal
    // below is built from it.
    tc->SetRotation(world);

    // The first argument is the target in world space and the second a point in local space. The
    // transform moves until its local (1, 0, 0) lies at the world origin.
    tc->MoveLocalPointTo(Vector3f(0, 0, 0), Vector3f(1, 0, 0));
    EXPECT_TRUE(CompareApproximately(tc->TransformPoint(Vector3f(1, 0, 0)), Vector3f(0, 0, 0), 1e-5F));

    // A silent setter leaves the cached matrix stale until an invalidation reaches it.
    const Matrix4x4f cached = tc->GetLocalToWorldMatrix();
    tc->SetPositionSilently(Vector3f(10, 10, 10));
    const Matrix4x4f stale = tc->GetLocalToWorldMatrix();
    // Identical bytes show that the stored matrix was returned even though the position had
    // already changed.
    EXPECT_EQ(std::memcmp(&cached, &stale, sizeof(cached)), 0);
    // Invalidation starts at the parent and must reach the child, whose matrix is then rebuilt
    // from the position stored silently.
    tp->InvalidateTransformCache();
    EXPECT_TRUE(CompareApproximately(tc->GetLocalToWorldMatrix().GetPosition(), Vector3f(10, 10, 10), 1e-4F));

    // A zero axis leaves the rotation alone and tells nobody.
    scope.Attach<RecordingComponent>(child);
    // Cleared after the component is attached, so that the counts below cover the two rotations
    // alone.
    ReceivedMessages().clear();
    const Quaternionf before = tc->GetLocalRotation();
    tc->RotateAroundInternal(Vector3f(0, 0, 0), 1.0F);
    EXPECT_EQ(tc->GetLocalRotation(), before);
    EXPECT_TRUE(ReceivedMessages().empty());
    tc->RotateAroundInternal(Vector3f(0, 1, 0), 0.25F);
    // The new turn stands on the left of the old rotation, so the axis is taken in world space,
    // not along the child's own axes.
    EXPECT_TRUE(CompareApproximately(tc->GetRotation(), AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.25F) * world,
                                     1e-5F));
    // Exactly one message: the zero axis sent none and the real turn sent one.
    EXPECT_EQ(ReceivedMessages().size(), 1u);
}

TEST(TransformMath, ReparentingKeepsWorldValuesWhenAsked)
{
    std::mt19937 random(11);
    ObjectScope scope;
    GameObject* a = scope.MakeGameObject("A");
    GameObject* b = scope.MakeGameObject("B");
    GameObject* c = scope.MakeChild("C", a);
    // Both parents have uniform scales, so C's world scale can be reproduced exactly by a local
    // scale after the move.
    TransformOf(a)->SetLocalTRS(Vector3f(1, 2, 3), RandomRotation(random), Vector3f(2, 2, 2));
    TransformOf(b)->SetLocalTRS(Vector3f(-4, 0, 1), RandomRotation(random), Vector3f(0.5F, 0.5F, 0.5F));
    TransformOf(c)->SetLocalTRS(Vector3f(0, 1, 0), RandomRotation(random), Vector3f(1, 1, 1));
    Transform* t = TransformOf(c);
    const Vector3f position = t->GetPosition();
    const Quaternionf rotation = t->GetRotation();
    const Vector3f lossy = t->GetLossyScale();

    ASSERT_TRUE(t->SetParent(TransformOf(b), kWorldPositionStays));
    EXPECT_TRUE(CompareApproximately(t->GetPosition(), position, 1e-4F));
    // A quaternion and its negative describe the same rotation, so either sign is accepted.
    EXPECT_TRUE(CompareApproximately(t->GetRotation(), rotation, 1e-4F) ||
                CompareApproximately(t->GetRotation(), -rotation, 1e-4F));
    EXPECT_TRUE(CompareApproximately(t->GetLossyScale(), lossy, 1e-4F));
    // C had a world scale of 2 * 1 = 2 under A. Under B's 0.5 it needs a local scale of 2 / 0.5 =
    // 4 to keep it.
    EXPECT_TRUE(CompareApproximately(t->GetLocalScale(), Vector3f(4, 4, 4), 1e-4F));

    const Vector3f local = t->GetLocalPosition();
    ASSERT_TRUE(t->SetParent(TransformOf(a), kLocalPositionStays));
    // Compared exactly, as keeping the local position means leaving the stored value alone, with
    // no calculation that could round it.
    EXPECT_EQ(t->GetLocalPosition(), local);

    // Under a zero scale no local scale reproduces the world one: the scale is kept.
    GameObject* flat = scope.MakeGameObject("Flat");
    TransformOf(flat)->SetLocalScale(Vector3f(0, 1, 1));
    GameObject* d = scope.MakeGameObject("D");
    TransformOf(d)->SetLocalScale(Vector3f(3, 3, 3));
    ASSERT_TRUE(TransformOf(d)->SetParent(TransformOf(flat), kWorldPositionStays));
    // Keeping the world x scale of 3 under a parent scale of 0 would need 3 / 0, so D's local
    // scale stays at (3, 3, 3).
    EXPECT_EQ(TransformOf(d)->GetLocalScale(), Vector3f(3, 3, 3));
}

TEST(TransformMath, ScaleSplitMultipliesBackToTheWorldMatrix)
{
    std::mt19937 random(5);
    for (Vector3f scale : {Vector3f(2, 2, 2), Vector3f(1, 3, 0.5F), Vector3f(-1, 2, 1)})
    {
        // The scope sits inside the loop, so each scale gets its own pair of objects.
        ObjectScope scope;
        GameObject* parent = scope.MakeGameObject("Parent");
        GameObject* child = scope.MakeChild("Child", parent);
        TransformOf(parent)->SetLocalTRS(Vector3f(1, 0, 2), RandomRotation(random), Vector3f(1.5F, 1.5F, 1.5F));
        Transform* t = TransformOf(child);
        t->SetLocalTRS(Vector3f(0, 1, 0), RandomRotation(random), scale);

        Matrix4x4f matrix;
        Matrix4x4f scaleMatrix;
        float uniform = 0;
        const uint8_t type = t->GetWorldMatrixWithScaleSplit(matrix, scaleMatrix, uniform);
        // The scale matrix goes on the right, meaning it is applied before the rotation and
        // translation. A copy is multiplied because *= overwrites its left side.
        Matrix4x4f product = matrix;
        product *= scaleMatrix;
        EXPECT_TRUE(CompareApproximately(product, t->GetLocalToWorldMatrix(), 1e-4F)) << scale.y;
        // With a non-uniform type the separate factor is 1. Otherwise it is the product along the
        // chain, here 1.5 from the parent times 2 from the child, which is 3.
        if (type & kNonUniformScaleTransform)
            EXPECT_EQ(uniform, 1.0F);
        else
            EXPECT_FLOAT_EQ(uniform, 3.0F);

        Matrix4x4f scaleOnly;
        t->GetWorldScaleOnlyMatrix(scaleOnly);
        // The second way to split: a world matrix without scale times a matrix holding just the
        // scale must give the same world matrix.
        Matrix4x4f rebuilt = t->GetWorldMatrixNoScale();
        rebuilt *= scaleOnly;
        EXPECT_TRUE(CompareApproximately(rebuilt, t->GetLocalToWorldMatrix(), 1e-4F)) << scale.y;
    }
}
