#pragma once
// UI::RectTransform (class 224): a transform whose local position is laid out inside the
// parent's rectangle from two anchors, an anchored position, a size delta and a pivot. It
// keeps the local position and a cached own-space rectangle in step with those five values
// and tells the game objects whose rectangles changed ("OnRectTransformDimensionsChange").
// Main thread.

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <cstdint>

namespace UI
{
class RectTransform : public Transform
{
    ZZ_OBJECT_CLASS(RectTransform, Transform)
public:
    // Bits of RefreshLayout's result.
    enum : uint32_t
    {
        kLayoutPositionChanged = 1,
        kLayoutRectChanged = 2,
    };

    explicit RectTransform(MemoryLabel label);
    ~RectTransform() override;

    // Registers the "OnTransformChanged" handler and fills the re-parenting slots of the
    // scene hooks; CleanupClass empties them.
    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void OnMessageMaskChanged(uint32_t mask) override;
    void Deactivate(int mode) override;

    // The own-space rectangle; computed first when all four values are zero.
    Rectf GetRect();
    const Vector2f& GetAnchorMin() const { return m_AnchorMin; }
    const Vector2f& GetAnchorMax() const { return m_AnchorMax; }
    const Vector2f& GetAnchoredPosition() const { return m_AnchoredPosition; }
    const Vector2f& GetSizeDelta() const { return m_SizeDelta; }
    const Vector2f& GetPivot() const { return m_Pivot; }

    // Each stores a value that is not approximately the stored one and re-lays out this
    // rect transform and its children.
    void SetAnchorMin(const Vector2f& value);
    void SetAnchorMax(const Vector2f& value);
    void SetAnchoredPosition(const Vector2f& value);
    void SetSizeDelta(const Vector2f& value);
    void SetPivot(const Vector2f& value);

    // The content-size hook: SetSizeFromContent.
    void ResetFromContext() override;
    // Sizes the rectangle to the sprite of the game object's sprite renderer, or to (1, 1).
    void SetSizeFromContent();

    uint32_t RefreshLayout();
    void RefreshLayoutAndChildren();
    void OnTransformChanged(uint32_t mask);

    // Kept across a parent change that keeps the world position: the rectangle and the
    // world position before it, and the size delta and anchored position that give them
    // back after it.
    void CaptureRectAndPosition(Vector3f& worldPosition, Rectf& rect);
    void RestoreRectAndPosition(const Vector3f& worldPosition, const Rectf& rect);
    // The object model's names for the two (its re-parenting hooks).
    void SaveStateForReparent(Vector3f& worldPosition, Rectf& rect) { CaptureRectAndPosition(worldPosition, rect); }
    void RestoreStateAfterReparent(const Vector3f& worldPosition, const Rectf& rect)
    {
        RestoreRectAndPosition(worldPosition, rect);
    }

    // Asks scripts to re-apply the properties other components drive; nothing without scripts.
    void SendReapplyDrivenProperties();

    ZZ_DECLARE_OBJECT_SERIALIZE()
    // "m_AnchorMin", "m_AnchorMax", "m_AnchoredPosition", "m_SizeDelta", "m_Pivot".
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Per component |b - a| < max(1e-6 * max(|a|, |b|), 8e-5).
    static bool ApproximatelyEqual(const Vector2f& a, const Vector2f& b);

private:
    Rectf ParentRect();
    Rectf ParentSpaceRect();
    Vector3f LayoutPosition(const Rectf& parentSpace) const;
    bool SetIfChanged(Vector2f& field, const Vector2f& value);

    Rectf m_Rect;
    Vector2f m_AnchorMin;
    Vector2f m_AnchorMax;
    Vector2f m_AnchoredPosition;
    Vector2f m_SizeDelta;
    Vector2f m_Pivot;
    // What the re-parenting hook captured before the change.
    Vector3f m_SavedWorldPosition;
    Rectf m_SavedRect;
};

// The rect transform behind a transform (class 224), or null.
RectTransform* AsRectTransform(Transform* transform);
} // namespace UI
