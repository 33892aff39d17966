#pragma once
// Zozez::GameObject: the node of a scene. A named object with a layer, a tag and an
// own active flag that owns an ordered list of components, the first of which is
// its transform. This holds the active state and its propagation through the
// hierarchy, the two lists of active game objects, the low-level component list
// operations, component queries and message delivery. Main thread.

#include "foundation/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/InternedString.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/LabelAllocator.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

#include <cstdint>
#include <vector>

struct MessageIdentifier;
struct MessageData;

namespace Zozez
{
class Component;
class GameObject;

// A game object's place in one of the two circular lists of active game objects.
struct ActiveGameObjectNode
{
    ActiveGameObjectNode* prev = nullptr;
    ActiveGameObjectNode* next = nullptr;
    GameObject* owner = nullptr;

    bool IsLinked() const { return prev != nullptr; }
    void Unlink();
    // Appends before the head, so walks from the head meet nodes in linking order.
    void InsertBefore(ActiveGameObjectNode& head);
};

class GameObject : public EditorExtension
{
    ZZ_OBJECT_CLASS(GameObject, EditorExtension)
public:
    // One component entry: the class at the time the entry was made, and the reference.
    struct ComponentPair
    {
        int32_t classID = 0;
        CachedPPtr<Component> component;

        static const char* GetTypeString() { return "pair"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };
    using Container = std::vector<ComponentPair, LabelAllocator<ComponentPair, kMemBaseObject>>;

    // activeCached value while the state has not been computed.
    static constexpr uint8_t kActiveNotComputed = 255;
    // The layer message has no object.
    static constexpr uint32_t kLayerCount = 32;

    explicit GameObject(MemoryLabel label);
    ~GameObject() override;

    // Class callbacks: the active lists are created and released here; the clean-up
    // also releases the message registry.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    const char* GetName() const override { return m_Name.c_str(); }
    const InternedString& GetInternedName() const { return m_Name; }
    // Shares the other name's text (a clone takes its source's name before its state is read).
    void ShareName(const InternedString& name) { m_Name.Copy(name); }
    // SetName with a name already made: shares its text.
    void SetSharedName(const InternedString& name);
    void SetName(const char* name) override;
    // Stores the flags, then passes the full value to every component.
    void SetHideFlags(int flags) override;

    // Active in the hierarchy (own flag, not persistent, parents active); cached.
    bool IsActive();
    bool IsSelfActive() const { return m_IsActive != 0; }
    void SetActive(bool active);
    void Activate();
    void Deactivate(int mode);
    void ApplyActivation(int mode);
    // Clears the own active flag of a game object not yet awakened (a copy being made),
    // as if it had been read inactive: nothing is activated or deactivated.
    void ClearSelfActiveUnawakened()
    {
        m_IsActive = 0;
        activeCached = kActiveNotComputed;
    }
    // After a parent change: re-applies the state when it had been computed.
    void RecheckActivation();
    uint8_t GetActiveCached() const { return activeCached; }

    int GetComponentCount() const { return static_cast<int>(m_Component.size()); }
    Component* GetComponentAt(int index) const;
    int32_t GetComponentClassIDAt(int index) const { return m_Component[index].classID; }
    const Container& GetComponentContainer() const { return m_Component; }
    int IndexOfComponent(const Component* component) const;
    // The first entry of class 4 (Transform) or 224 (RectTransform).
    Component* GetTransform() const;
    Component* QueryComponentExact(int32_t classID) const;
    Component* QueryComponentDerived(int32_t classID) const;
    int CountComponentsDerivedFrom(int32_t classID) const;
    // The first entry whose class derives from any class that conflicts with classID.
    Component* FindComponentDerivedFromAny(int32_t classID) const;
    // The first component of exactly classID here or on an ancestor (GameObjectQueries.h).
    Component* GetComponentInParents(int32_t classID);
    template <class T>
    T* QueryComponent() const
    {
        return static_cast<T*>(QueryComponentDerived(T::GetClassIDStatic()));
    }

    uint32_t GetLayer() const { return m_Layer; }
    // 32 or more: logged, unchanged. Sends "OnLayersChanged".
    void SetLayer(uint32_t layer);
    uint16_t GetTag() const { return m_Tag; }
    // Moves the game object between the tagged and untagged lists; sends "OnLayersChanged".
    void SetTag(uint16_t tag);
    bool IsStatic() const { return false; }
    bool GetIsStatic() const { return false; }
    void SetIsStatic(bool) {}

    // Appends, takes the hide flags, sets the owner, awakens (8 when active, else 0),
    // sends "OnDidAddComponent" and refreshes the message mask.
    void AttachComponentEntry(Component& component);
    // Appends and sets the owner; nothing else.
    void AppendComponentEntry(Component& component);
    // Room for that many entries (at least the first entry's room of four): a clone takes
    // its source's count before it appends them.
    void ReserveComponents(size_t count);
    void AddComponentInternal(Component& component) { AppendComponentEntry(component); }
    // Components of exactly the class here, then in the children in order, inactive ones
    // included (GameObjectQueries.cpp).
    void GetComponentsInChildrenExact(int32_t classID, std::vector<Component*>& output);
    // A new game object with the named components (null-terminated list), its active flag
    // and hide flags given (ComponentRequirement.cpp).
    static GameObject* CreateWithComponents(const char* name, bool activate, int hideFlags, const char* firstComponent,
                                            ...) __attribute__((sentinel));
    // Removes an entry and clears the component's owner; the component is not destroyed.
    void DetachComponentAt(int index);
    // Keeps exactly one transform (a rect transform over a plain one unless a plain one
    // is being added) and moves it to the first entry.
    void EnsureSingleTransform(bool addingPlainTransform, bool repairAlways);

    void BeginDestruction();
    bool IsDestroying() const { return isDestroying != 0; }
    // An activation change is being propagated through this game object.
    bool IsActivating() const { return isActivating != 0; }

    void RefreshMessageMask();
    void RecomputeSupportedMessages() { RefreshMessageMask(); }
    uint32_t GetMessageMaskBits() const { return messageMask; }
    bool AnyComponentHandles(const MessageIdentifier& message);
    bool WillHandleMessage(const MessageIdentifier& message) { return AnyComponentHandles(message); }
    // Delivers to every component whose class can receive the message, in list order;
    // entries appended by a handler are visited. Stops when a handler destroys the game
    // object and then answers false: the caller must not touch it any more.
    bool SendMessageAny(const MessageIdentifier& message, MessageData& data);

    const ActiveGameObjectNode& GetActiveNode() const { return activeNode; }
    // Unlinks, then appends to the tagged or untagged list when active.
    void RelinkActiveNode();

    ZZ_DECLARE_OBJECT_SERIALIZE()
    // "m_Component", "m_Layer", "m_Name", "m_Tag", "m_IsActive"; version 4.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void PropagateActivation(int mode, std::vector<int32_t>& awakeQueue);

    Container m_Component;
    uint32_t m_Layer;
    uint16_t m_Tag;
    uint8_t m_IsActive;
    uint8_t activeCached;
    uint8_t isDestroying;
    uint8_t isActivating;
    uint32_t messageMask;
    InternedString m_Name;
    ActiveGameObjectNode activeNode;
};

// The heads of the process-wide lists: active game objects with a tag, and with tag 0.
// Walk with node = head.next until node == &head. Null outside the class's lifetime.
ActiveGameObjectNode* GetTaggedActiveGameObjects();
ActiveGameObjectNode* GetUntaggedActiveGameObjects();
// A count that moves whenever a game object becomes active or inactive, is renamed, or a
// transform changes parent or loses a child: what a path once led to is still what it
// leads to while the count stands. Main thread.
uint64_t GetHierarchyVersion();
void BumpHierarchyVersion();
} // namespace Zozez
