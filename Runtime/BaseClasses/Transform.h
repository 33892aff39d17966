#pragma once
// Transform: a game object's local rotation, position and scale relative to its
// parent, the ordered child list and the parent reference; the change notification
// that tells components and descendants that a transform moved; path lookup; world
// and local conversions and the cached local-to-world matrix.
//
// Main thread only. The world-matrix cache is written by readers and not protected.
// Children and parent are references resolved on first use and stored back.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/LabelAllocator.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

#include <cstdint>
#include <string_view>
#include <vector>

class Matrix3x3f;
struct MessageIdentifier;
struct MessageData;

// Bits of the mask every change notification carries.
enum TransformChangeMask : uint32_t
{
    kPositionChanged = 0x1,
    kRotationChanged = 0x2,
    kScaleChanged = 0x8,
    kParentChanged = 0x20,
    kTransformLoaded = 0x40,
    kSiblingOrderChanged = 0x80,
    kAncestorChanged = 0x100,
    kPositionRotationChanged = kPositionChanged | kRotationChanged,                  // 3
    kTRSChanged = kPositionChanged | kRotationChanged | kScaleChanged,               // 11
    kParentAndTRSChanged = kParentChanged | kTRSChanged,                             // 43
    kLoadedAndTRSChanged = kTransformLoaded | kTRSChanged,                           // 75
};

// Classification of a scale (local) or of a world matrix: flags 1 uniform, 2 non-uniform,
// 4 mirrored; the values in use are 0, 1, 2 and 6.
enum TransformType : uint8_t
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 1,
    kNonUniformScaleTransform = 2,
    kOddNegativeScaleTransform = 4,
    kMirroredTransform = kNonUniformScaleTransform | kOddNegativeScaleTransform,
};

// Flags of Transform::SetParent.
enum TransformSetParentFlags : int
{
    kWorldPositionStays = 1,
    kLocalPositionStays = 2,
    kDisableTransformNotifications = 8,
};

// Deepest hierarchy any walk follows. Data can link transforms into a cycle before the
// load check drops the link; past this depth a walk stops instead of looping or
// overflowing the stack.
constexpr int kMaxTransformDepth = 1000;

class Transform : public Zozez::Component
{
    ZZ_OBJECT_CLASS(Transform, Zozez::Component)
public:
    using ChildContainer =
        std::vector<CachedPPtr<Transform>, LabelAllocator<CachedPPtr<Transform>, kMemDynamicArray>>;

    explicit Transform(MemoryLabel label);
    // Frees the child array; parent and children are not touched.
    ~Transform() override;

    // Class callbacks: fill and empty the hierarchy slots of the scene hooks.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    uint32_t GetMessageMask() override;
    void OnMessageMaskChanged(uint32_t mask) override;

    // --- Hierarchy ---

    Transform* GetParent() const { return m_Father.Get(); }
    int GetChildrenCount() const { return static_cast<int>(m_Children.size()); }
    // The child at the index, resolved; null for an index out of range or a lost child.
    Transform* GetChild(int index) const;
    const ChildContainer& GetChildrenInternal() const { return m_Children; }
    // Room for that many children (a clone takes its source's count before it links them).
    void ReserveChildren(size_t count) { m_Children.reserve(count); }

    // Re-parents (see TransformSetParentFlags); false when refused, with nothing changed.
    bool SetParent(Transform* newParent, int flags = kWorldPositionStays);
    // Takes this out of the parent's child array (destruction); notify 1 sends the messages.
    // The parent reference stays.
    void RemoveFromParent(int notify);
    // Clears the parent reference without touching the parent's child array.
    void ClearParentReference() { m_Father = nullptr; }
    void SetAsFirstSibling();
    // Position of the first entry equal to the child, or the child count.
    int FindChildEntry(const Transform* child) const;
    // Erases the first entry equal to the child, keeping the order of the rest.
    void RemoveChildEntry(const Transform* child);
    bool IsChildOf(const Transform* ancestor) const;
    // Drops the links that would make the hierarchy cyclic or inconsistent: a parent chain
    // that comes back here, and child entries naming this transform, a transform with
    // another parent, or a child already listed. One error per dropped link, naming the
    // object. Run on every transform that arrives from data before anything walks it.
    void RepairHierarchyLinks();
    int GetDepth() const;
    // Relative path of game-object names ("a/b", "..", "../x", "/absolute"); null when absent.
    Transform* Find(std::string_view path);

    // --- Notification ---

    void SendTransformChanged(uint32_t mask);
    void SendPendingTransformChanges();
    void BroadcastBeforeParentChanged();
    void BroadcastMessageToHierarchy(const MessageIdentifier& message, MessageData& data);
    void InvalidateTransformCache();
    uint8_t GetPendingChangeMask() const { return m_PendingChangeMask; }
    bool IsTransformCacheValid() const { return m_CacheValid != 0; }
    bool HasChangeMessage() const { return m_HasChangeMessage != 0; }

    // Deferred setters: store and record the change; notified by SendPendingTransformChanges.
    void SetLocalPositionDeferred(const Vector3f& position);
    // Stores the position exactly (no tolerance) and records the change like the deferred form.
    void StoreLocalPositionDeferred(const Vector3f& position)
    {
        m_LocalPosition = position;
        m_PendingChangeMask |= kPositionChanged;
    }
    void SetLocalRotationDeferred(const Quaternionf& rotation);
    void SetLocalScaleDeferred(const Vector3f& scale);

    // --- Local values ---

    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    uint8_t GetLocalScaleType() const { return m_LocalScaleType; }

    // --- World values (walk the parent chain, no cache) ---

    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    uint8_t GetPositionAndRotationWithType(Vector3f& position, Quaternionf& rotation) const;
    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    Matrix3x3f GetWorldRotationAndScale() const;
    Matrix3x3f GetWorldScaleMatrix() const;
    Vector3f GetLossyScale() const;

    // --- Matrices ---

    uint8_t CalculateLocalMatrix(Matrix4x4f& out) const;
    // The local-to-world matrix through the cache, filling it for the uncached part of the chain.
    uint8_t CalculateTransformMatrix(Matrix4x4f& out);
    Matrix4x4f GetLocalToWorldMatrix();
    Matrix4x4f GetWorldToLocalMatrix() const;
    Matrix4x4f GetWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    uint8_t GetWorldMatrixWithScaleSplit(Matrix4x4f& matrix, Matrix4x4f& scaleMatrix, float& uniformScale) const;
    uint8_t GetWorldScaleOnlyMatrix(Matrix4x4f& out);
    void UpdateTransformType();
    static uint8_t CombineTransformType(uint32_t bits, const Transform& transform);

    // --- Setters ---

    void SetLocalPosition(const Vector3f& position);
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalEulerAngles(const Vector3f& degrees);
    // World Euler angles in degrees, stored through SetRotation.
    void SetEulerAngles(const Vector3f& degrees);
    void SetLocalScale(const Vector3f& scale);
    void SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetRotationRaw(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    // SetPositionAndRotation where its change message would reach no one but `listener`
    // (no children, no pending change, no other component receiving "OnTransformChanged"):
    // the pose is set and the message left out, for a caller whose listener would ignore it.
    // Returns false, changing nothing, when anyone else could hear the change.
    bool SetPositionAndRotationHeardOnlyBy(const Vector3f& position, const Quaternionf& rotation,
                                           const Zozez::Component& listener);
    // The setters below neither notify nor invalidate the cache; callers do.
    void SetPositionAndRotationSilently(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionSilently(const Vector3f& position);
    void SetRotationSilently(const Quaternionf& rotation);
    // When the ancestors' rotation-and-scale cannot be inverted the scale is left as it was.
    void SetLocalScaleFromWorldMatrix(const Matrix3x3f& worldRotationAndScale);
    void MoveLocalPointTo(const Vector3f& worldPoint, const Vector3f& localPoint);
    Vector3f CalcPositionForLocalPoint(const Vector3f& worldPoint, const Vector3f& localPoint) const;
    // Rotation about a world axis by radians; nothing for a (near) zero axis.
    void RotateAroundInternal(const Vector3f& worldAxis, float radians);

    // --- The same operations under the names other systems call them by ---

    Transform* FindRelative(std::string_view path) { return Find(path); }
    void RotateAroundAxis(const Vector3f& worldAxis, float radians) { RotateAroundInternal(worldAxis, radians); }
    // A world direction in this transform's local space (rotation only).
    Vector3f RotateAroundWorld(const Vector3f& worldDirection) const { return InverseTransformDirection(worldDirection); }
    Vector3f InverseRotateDirection(const Vector3f& direction) const { return InverseTransformDirection(direction); }
    uint8_t SplitWorldMatrixScale(Matrix4x4f& matrix, Matrix4x4f& scaleMatrix, float& uniformScale) const
    {
        return GetWorldMatrixWithScaleSplit(matrix, scaleMatrix, uniformScale);
    }
    uint8_t GetWorldMatrixAndScale(Matrix4x4f& matrix, Matrix4x4f& scaleMatrix, float& uniformScale) const
    {
        return GetWorldMatrixWithScaleSplit(matrix, scaleMatrix, uniformScale);
    }
    void SendPendingTransformChanged() { SendPendingTransformChanges(); }
    void SetLocalPositionTolerant(const Vector3f& position) { SetLocalPositionDeferred(position); }
    void SetLocalRotationTolerant(const Quaternionf& rotation) { SetLocalRotationDeferred(rotation); }
    void SetLocalScaleTolerant(const Vector3f& scale) { SetLocalScaleDeferred(scale); }
    void SetPositionWithoutNotification(const Vector3f& position) { SetPositionSilently(position); }
    void SetRotationWithoutNotification(const Quaternionf& rotation) { SetRotationSilently(rotation); }
    void SetPositionForLocalPoint(const Vector3f& worldPoint, const Vector3f& localPoint)
    {
        MoveLocalPointTo(worldPoint, localPoint);
    }
    Vector3f PositionForLocalPoint(const Vector3f& worldPoint, const Vector3f& localPoint) const
    {
        return CalcPositionForLocalPoint(worldPoint, localPoint);
    }

    ZZ_DECLARE_OBJECT_SERIALIZE()
    // "m_LocalRotation", "m_LocalPosition", "m_LocalScale", "m_Children", "m_Father".
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    // The two halves of RepairHierarchyLinks. With dropUnloadable the child walk also erases
    // entries that resolve to nothing ("CheckConsistency: Transform child can't be loaded").
    void DropAncestorCycle();
    void RepairChildLinks(bool dropUnloadable);
    friend void MergeDuplicateTransform(Transform& removed, Transform& kept, bool copyLocalValues);

    uint8_t CalculateTransformMatrixByWalk(Matrix4x4f& out);
    void LocalPositionFromWorld(const Vector3f& position);
    void LocalRotationFromWorld(const Quaternionf& rotation, bool normalize);

    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    Matrix4x4f m_CachedTransformMatrix;
    uint8_t m_CachedWorldType;
    uint8_t m_CacheValid;
    uint8_t m_PendingChangeMask;
    uint8_t m_LocalScaleType;
    uint8_t m_HasChangeMessage;
    ChildContainer m_Children;
    CachedPPtr<Transform> m_Father;
};

// Resolves a parent or child reference's identifier: the transform, or null for 0, a missing
// object or one of another class.
inline Transform* PPtrToTransform(int32_t instanceID)
{
    Object* object = PPtrToObject(instanceID);
    return object != nullptr && object->IsDerivedFromClass(kClassIDTransform) ? static_cast<Transform*>(object)
                                                                               : nullptr;
}

// The transform reached by an absolute path of game-object names from the active game
// objects (tagged list first); a leading '/' asks for a root. Names match whole.
Transform* FindTransformByAbsolutePath(std::string_view path);
// The lookup of a scene object by name or path that messages from native code use; null for
// the empty name.
inline Transform* FindTransformByPath(std::string_view path)
{
    return path.empty() ? nullptr : FindTransformByAbsolutePath(path);
}
inline Transform* FindGameObjectByPath(std::string_view path)
{
    return FindTransformByAbsolutePath(path);
}
inline Transform* FindRelativeTransformWithPath(Transform& transform, std::string_view path)
{
    return transform.Find(path);
}
// The ancestor itself counts.
inline bool IsChildOrSameTransform(const Transform& transform, const Transform& ancestor)
{
    return transform.IsChildOf(&ancestor);
}

// Moves the removed transform's place in its parent and its children to the kept one,
// and its local values when asked (duplicate transforms on one game object).
void MergeDuplicateTransform(Transform& removed, Transform& kept, bool copyLocalValues);

// A rotation of length below 1e-5 becomes the identity, else it is divided by its length.
Quaternionf NormalizeTransformRotation(const Quaternionf& rotation);
