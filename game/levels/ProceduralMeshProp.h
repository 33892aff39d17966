#pragma once
// ProceduralMeshProp: one rectangular frame of a sprite sheet on a quad it builds itself.
// One sheet pixel is 20/768 world units and the sheet's centre is the object's origin, so
// frames cut from one sheet keep their places; texture coordinates are pulled in by half a
// texel of a 1024-pixel reference sheet. An object whose filter already has a mesh is left
// alone at start. Main thread.

#include "managed/engine/Attributes.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Rect.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Vector2.h"

#include <array>

class ProceduralMeshProp : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ProceduralMeshProp, ZozezEngine::MonoBehaviour);
    // Builds its quad into the mesh filter on the same object, textured by its renderer.
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&ProceduralMeshProp::RequiredComponents));
    static void RequiredComponents(ZozezEngine::RequireComponent* attribute);

public:
    // World units per two sheet pixels.
    static constexpr float kHalfPixel = 10.0F / 768.0F;

    ZZ_FIELD(int32_t, pixelWidth);
    ZZ_FIELD(int32_t, pixelHeight);
    ZZ_FIELD(int32_t, meshWidth);
    ZZ_FIELD(int32_t, meshHeight);
    ZZ_FIELD(int32_t, frameX);
    ZZ_FIELD(int32_t, frameY);
    ZZ_FIELD(int32_t, frameWidth);
    ZZ_FIELD(int32_t, frameHeight);
    ZZ_FIELD(int32_t, sheetWidth);
    ZZ_FIELD(int32_t, sheetHeight);
    ZZ_FIELD(ZozezEngine::Rect, uvRect);
    ZZ_PRIVATE_FIELD(ZozezEngine::Mesh*, mesh);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Start();
    ZZ_METHOD(Start);
    // The authoring hook: does nothing while playing.
    void OnValidate();
    ZZ_METHOD(OnValidate);

    // The quad of w x h sheet pixels at (x, y) on the filter (none: the mesh alone).
    void BuildQuad(ZozezEngine::MeshFilter* filter, int32_t x, int32_t y, int32_t width, int32_t height);
    ZZ_METHOD(BuildQuad);
    // A new named mesh of the four corners (lower left, upper left, upper right, lower right)
    // as two triangles; also the atlas tile quad's.
    static ZozezEngine::Mesh* MakeQuadMesh(const char* name, const std::array<ZozezEngine::Vector3, 4>& corners);
    // Nothing without a mesh.
    void SetFrame(int32_t x, int32_t y, int32_t width, int32_t height);
    ZZ_METHOD(SetFrame);
    void Rebuild();
    ZZ_METHOD(Rebuild);
    // Sizes the quad to the frame of the texture actually loaded, then rebuilds;
    // NullReferenceException without a main texture on the renderer's material.
    void FitToTexture();
    ZZ_METHOD(FitToTexture);
    ZozezEngine::Vector2 GetWorldSize();
    ZZ_METHOD(GetWorldSize);
    // Writes the coordinates to the mesh as they are; NullReferenceException before a mesh.
    void SetUVs(Managed::Array<ZozezEngine::Vector2>* uvs);
    ZZ_METHOD(SetUVs);
    ZozezEngine::Mesh* get_Mesh() { return mesh; }
    ZZ_METHOD(get_Mesh);

private:
    // The pixel size of the texture frame from the renderer's main texture; false without one.
    bool TexturePixels(int32_t& width, int32_t& height);
};
