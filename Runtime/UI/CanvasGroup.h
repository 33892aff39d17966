#pragma once
// UI::CanvasGroup (class 225): fades the canvas renderers below it by its alpha and carries
// the interactable and blocks-raycasts flags that scripts read. Main thread.

#include "Runtime/BaseClasses/Behaviour.h"

#include <cstdint>

class Transform;

namespace UI
{
class CanvasGroup : public Behaviour
{
    ZZ_OBJECT_CLASS(CanvasGroup, Behaviour)
public:
    explicit CanvasGroup(MemoryLabel label);
    ~CanvasGroup() override;

    static void InitializeClass();

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    float GetAlpha() const { return m_Alpha; }
    void SetAlpha(float alpha);
    bool GetInteractable() const { return m_Interactable != 0; }
    void SetInteractable(bool value) { m_Interactable = value ? 1 : 0; }
    bool GetBlocksRaycasts() const { return m_BlocksRaycasts != 0; }
    bool GetIgnoreParentGroups() const { return m_IgnoreParentGroups != 0; }
    void SetIgnoreParentGroups(bool value) { m_IgnoreParentGroups = value ? 1 : 0; }

    // "OnCanvasGroupChanged" to the game object and its descendants while active.
    void NotifyGroupChanged();

    ZZ_DECLARE_OBJECT_SERIALIZE()
    // "m_Alpha", "m_Interactable", "m_BlocksRaycasts", "m_IgnoreParentGroups".
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    float m_Alpha;
    uint8_t m_Interactable;
    uint8_t m_BlocksRaycasts;
    uint8_t m_IgnoreParentGroups;
};

// The product of the enabled groups' alphas from t up to (not including) stop, times initial;
// an enabled group that ignores its parents ends the walk without the initial value.
float GetGroupAlpha(Transform* t, Transform* stop, float initial);
} // namespace UI
