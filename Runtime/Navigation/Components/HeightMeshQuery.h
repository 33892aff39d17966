#pragma once
// The engine's exact surface heights for the navigation queries: the nearer of the tile's
// height mesh and the referenced terrains at a point raised by the vertical offset.
// Reads only; terrain sampling runs on the caller's thread (crowd jobs included).

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Navigation/NavMeshQuery.h"

#include <vector>

struct HeightmapData
{
    Vector3f position;
    PPtr<Object> terrainData;

    static const char* GetTypeString() { return "HeightmapData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class HeightMeshQuery : public dtHeightQuery
{
public:
    HeightMeshQuery(const std::vector<HeightmapData>* maps, float offset)
        : heightmaps(maps), verticalOffset(offset)
    {
    }
    ~HeightMeshQuery() override = default;

    // Success with the nearer sample; failure with h = the input height when neither is found.
    dtResult heightOnPolygon(const dtMeshTile* tile, const dtPolygon* poly, const float* pos,
                             float* height) const override;

    float GetVerticalOffset() const { return verticalOffset; }
    void SetVerticalOffset(float value) { verticalOffset = value; }

private:
    const std::vector<HeightmapData>* heightmaps;
    float verticalOffset;
};
