#pragma once
// SurfaceEdge: the textured strip along a ground surface's curve, its control textures (one
// pixel per node saying which of four edge textures it uses; made at run time, never saved)
// and one edge material per four edge textures. Main thread.

#include "game/meshes/ground/SurfacePart.h"
#include "managed/engine/Color.h"
#include "managed/engine/Texture.h"
#include "managed/engine/Vector3.h"

class SurfaceEdge : public SurfacePart
{
    ZZ_CLASS(SurfaceEdge, SurfacePart);

public:
    using ControlList = System::Collections::Generic::List<ZozezEngine::Texture2D*>;
    using OffsetList = System::Collections::Generic::List<ZozezEngine::Vector3>;

    ZZ_FIELD(ControlList*, controlTextures);
    // The inner offset point per node of the last rebuild.
    ZZ_FIELD(OffsetList*, offsets);

    static SurfaceEdge* New(GroundSurface* owner);

    void Rebuild();
    ZZ_METHOD(Rebuild);
    // Also destroys the control textures and the edge materials.
    void DestroyMesh();
    ZZ_METHOD(DestroyMesh);
    bool HasNoMaterial();
    ZZ_METHOD(HasNoMaterial);
    // The strip width at node i: size.y of its edge texture.
    float StripWidth(int32_t i);
    ZZ_METHOD(StripWidth);
    OffsetList* ComputeOffsets();
    ZZ_METHOD(ComputeOffsets);
    ZozezEngine::Vector3 StartOffset();
    ZZ_METHOD(StartOffset);
    ZozezEngine::Vector3 InnerOffset(int32_t i);
    ZZ_METHOD(InnerOffset);
    ZozezEngine::Vector3 EndOffset();
    ZZ_METHOD(EndOffset);

    int32_t ControlTextureCount();
    ZZ_METHOD(ControlTextureCount);
    int32_t ControlTextureWidth();
    ZZ_METHOD(ControlTextureWidth);
    // A control texture of the current width filled with colour, applied.
    ZozezEngine::Texture2D* CreateControlTexture(ZozezEngine::Color color);
    ZZ_METHOD(CreateControlTexture);
    static SurfaceTexture* CreateDefaultTexture();
    ZZ_METHOD(CreateDefaultTexture);
    void AddTexture();
    ZZ_METHOD(AddTexture);
    // Nodes on the removed texture move to texture 0, later ones down by one.
    void RemoveTexture(int32_t index);
    ZZ_METHOD(RemoveTexture);
    void EnsureDefaultTexture();
    ZZ_METHOD(EnsureDefaultTexture);
    void DestroyControlTextures();
    ZZ_METHOD(DestroyControlTextures);
    // Count and width in step with textures and nodes, pixels repainted; force makes every
    // texture anew.
    void RebuildControlTextures(bool force);
    ZZ_METHOD(RebuildControlTextures);
    void RebuildMaterials();
    ZZ_METHOD(RebuildMaterials);

private:
    ControlList* Controls();
    void SetControlProperties(ZozezEngine::Material* material, ZozezEngine::Texture2D* control);
};
