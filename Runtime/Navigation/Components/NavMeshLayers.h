#pragma once
// NavMeshLayers (class 126, context slot 15): the 32 navigation layers, each a name, a
// cost per unit of distance for polygons of that area and edit bits. Agents copy the
// costs when they join the crowd. Main thread.

#include "Runtime/BaseClasses/GameManager.h"

#include <string>

struct NavMeshLayerData
{
    std::string name;
    float cost = 1.0f;
    int32_t editType = 0; // bit 0: name editable, bit 1: cost editable

    static const char* GetTypeString() { return "NavMeshLayerData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class NavMeshLayers : public GlobalGameManager
{
    ZZ_OBJECT_CLASS(NavMeshLayers, GlobalGameManager)
public:
    static constexpr int kLayerCount = 32;
    static constexpr int kBuiltinLayerCount = 3;
    static constexpr int kNotWalkable = 1;

    explicit NavMeshLayers(MemoryLabel label);
    ~NavMeshLayers() override = default;

    // "Default" 1, "Not Walkable" 1, "Jump" 2, user layers cost 1; names of user layers unchanged.
    void Reset() override;

    // The layer's cost; "Index out of bounds" and 0 for an index past the table.
    float GetLayerCost(unsigned int index) const;
    const NavMeshLayerData& GetLayer(int index) const { return m_Layers[index]; }
    NavMeshLayerData& GetLayer(int index) { return m_Layers[index]; }

    ZZ_DECLARE_OBJECT_SERIALIZE()
    // "Built-in Layer 0".."Built-in Layer 2", "User Layer 0".."User Layer 28".
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    NavMeshLayerData m_Layers[kLayerCount];
};

// The manager in context slot 15, or null.
NavMeshLayers* GetNavMeshLayers();
