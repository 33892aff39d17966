#pragma once
// BackdropLayer: one layer of the level's scenery behind the playfield, built once at start
// as a vertex-coloured mesh on its object's mesh filter: a range of hills (kind 0) or a bank
// of clouds (kind 1), `width` wide centred on the object. Its tag puts it in a parallax
// group of the level camera's scroller. A layer with more vertices than one mesh holds is cut
// into several meshes: the first on its own filter, each further one on an untagged child
// drawn with the layer's materials. SkyGradient: the sky, a vertical gradient kept
// filling the view of the camera it hangs under. FlatLook: a level object's look, outlined
// flat pieces listed in its data. Each destroys the mesh it built with itself. Main thread.

#include "managed/engine/Attributes.h"
#include "managed/engine/Color.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Renderer.h"
#include "platform/runtime/List.h"

namespace BackdropGeometry
{
struct Shape;
}

class BackdropLayer : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(BackdropLayer, ZozezEngine::MonoBehaviour);
    // Builds its layer into the mesh filter on the same object, drawn by its renderer.
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&BackdropLayer::RequiredComponents));
    static void RequiredComponents(ZozezEngine::RequireComponent* attribute);

public:
    static constexpr int32_t kKindHills = 0;
    static constexpr int32_t kKindClouds = 1;
    // The most vertices a mesh takes (its indices are 16-bit).
    static constexpr size_t kMaxMeshVertices = 65535;
    using MeshList = System::Collections::Generic::List<ZozezEngine::Mesh*>;

    ZZ_FIELD(int32_t, kind);
    ZZ_FIELD(float, width);
    // Hills: the ridge's greatest height; clouds: how far above the object they float.
    ZZ_FIELD(float, height);
    // Hills: how far below the object their foot reaches.
    ZZ_FIELD(float, depth);
    // Hills: columns of the ridge; clouds: how many.
    ZZ_FIELD(int32_t, count);
    // Clouds: the size of one.
    ZZ_FIELD(float, size);
    ZZ_FIELD(int32_t, seed);
    ZZ_FIELD(ZozezEngine::Color, topColor);
    ZZ_FIELD(ZozezEngine::Color, bottomColor);
    // While the main camera stands lower than `sinkBelow`, the layer goes down with it by
    // `sinkFactor` of the difference, so a view into a pit keeps its horizon (0: stays put).
    ZZ_FIELD(float, sinkBelow);
    ZZ_FIELD(float, sinkFactor);
    ZZ_PRIVATE_FIELD(ZozezEngine::Mesh*, builtMesh);
    // The meshes past the first, on the layer's children.
    ZZ_PRIVATE_FIELD(MeshList*, extraMeshes);
    // The layer's height in the scene, before any sinking.
    ZZ_PRIVATE_FIELD(float, baseY);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Start();
    ZZ_METHOD(Start);
    void LateUpdate();
    ZZ_METHOD(LateUpdate);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);

    ZozezEngine::Mesh* get_BuiltMesh() { return builtMesh; }
    MeshList* get_ExtraMeshes() { return extraMeshes; }

    // The shape as a new mesh named `name` on the filter; returns it.
    static ZozezEngine::Mesh* Upload(ZozezEngine::MeshFilter* filter, const BackdropGeometry::Shape& shape,
                                     const char* name);
};

class SkyGradient : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(SkyGradient, ZozezEngine::MonoBehaviour);
    // Builds the sky into the mesh filter on the same object, drawn by its renderer.
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&SkyGradient::RequiredComponents));
    static void RequiredComponents(ZozezEngine::RequireComponent* attribute);

public:
    ZZ_FIELD(ZozezEngine::Color, topColor);
    ZZ_FIELD(ZozezEngine::Color, middleColor);
    ZZ_FIELD(ZozezEngine::Color, horizonColor);
    // Where the middle colour sits, from 0 (the view's bottom) to 1 (its top).
    ZZ_FIELD(float, middleHeight);
    // How much larger than the view the sky is drawn, so no edge shows while the camera moves.
    ZZ_FIELD(float, margin);
    ZZ_PRIVATE_FIELD(ZozezEngine::Mesh*, builtMesh);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Start();
    ZZ_METHOD(Start);
    // Scales the sky to the parent camera's view (an orthographic camera's size and aspect).
    void LateUpdate();
    ZZ_METHOD(LateUpdate);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
};

class FlatLook : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(FlatLook, ZozezEngine::MonoBehaviour);
    // Builds the look into the mesh filter on the same object, drawn by its renderer.
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&FlatLook::RequiredComponents));
    static void RequiredComponents(ZozezEngine::RequireComponent* attribute);

public:
    // Six numbers a piece: form (0 box, 1 ellipse, 2 pennant, 3 diamond), centre x and y,
    // width, height and turn in degrees; a last incomplete group is left out.
    ZZ_FIELD(Managed::Array<float>*, pieces);
    // One a piece; pieces without one are white.
    ZZ_FIELD(Managed::Array<ZozezEngine::Color>*, colors);
    ZZ_FIELD(float, outline);
    ZZ_PRIVATE_FIELD(ZozezEngine::Mesh*, builtMesh);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Start();
    ZZ_METHOD(Start);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
};
