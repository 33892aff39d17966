/*
 * Declares the script-facing component classes whose members are thin wrappers over engine calls.
 * Renderer carries the settings common to things that draw, such as materials, sorting and bounds,
 * and the mesh, skinned and line renderers inherit them. MeshFilter and TextMesh derive from
 * Component instead, so they hold geometry or text but have none of those settings. No class here
 * declares a data field; the state is the engine's, and the registration macro after each method
 * exposes it to the managed side.
 */
#pragma once
// ZozezEngine.Renderer and the renderer and geometry components scripts drive:
// MeshRenderer, MeshFilter, SkinnedMeshRenderer, TextMesh and LineRenderer. Main thread.

#include "managed/engine/Bounds.h"
#include "managed/engine/Color.h"
#include "managed/engine/Component.h"
#include "managed/engine/Font.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"

namespace ZozezEngine
{
class Transform;

// Registered without the sealed attribute because other renderers derive from it, whereas the
// derived classes below are sealed.
class Renderer : public Component
{
    ZZ_CLASS(Renderer, Component);

public:
    bool get_enabled();
    ZZ_METHOD(get_enabled);
    void set_enabled(bool value);
    ZZ_METHOD(set_enabled);
    // Both shadow flags can be set but not read back through this class.
    void set_castShadows(bool value);
    ZZ_METHOD(set_castShadows);
    void set_receiveShadows(bool value);
    ZZ_METHOD(set_receiveShadows);
    // The renderer's own copy of its first material (made on first use).
    Material* get_material();
    ZZ_METHOD(get_material);
    // Pairs with the per-renderer material, while set_sharedMaterial below addresses the shared
    // one.
    void set_material(Material* value);
    ZZ_METHOD(set_material);
    Material* get_sharedMaterial();
    ZZ_METHOD(get_sharedMaterial);
    void set_sharedMaterial(Material* value);
    ZZ_METHOD(set_sharedMaterial);
    Managed::Array<Material*>* get_sharedMaterials();
    ZZ_METHOD(get_sharedMaterials);
    void set_sharedMaterials(Managed::Array<Material*>* value);
    ZZ_METHOD(set_sharedMaterials);
    // A null array raises NullReferenceException.
    void set_materials(Managed::Array<Material*>* value);
    ZZ_METHOD(set_materials);
    Bounds get_bounds();
    ZZ_METHOD(get_bounds);
    void set_sortingLayerName(System::String* value);
    ZZ_METHOD(set_sortingLayerName);
    int32_t get_sortingLayerID();
    ZZ_METHOD(get_sortingLayerID);
    void set_sortingLayerID(int32_t value);
    ZZ_METHOD(set_sortingLayerID);
    // Kept to 16 bits by the engine.
    int32_t get_sortingOrder();
    ZZ_METHOD(get_sortingOrder);
    // With 16 bits kept, a value such as 70000 does not fit and will not read back unchanged.
    void set_sortingOrder(int32_t value);
    ZZ_METHOD(set_sortingOrder);
};

// Adds no members of its own; it exists as a distinct component type, and the mesh is set on a
// MeshFilter.
class MeshRenderer : public Renderer
{
    ZZ_CLASS_EX(MeshRenderer, Renderer, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

// Being a Component and not a Renderer, it has no materials, bounds or enabled flag.
class MeshFilter : public Component
{
    ZZ_CLASS_EX(MeshFilter, Component, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    // The filter's own copy of its mesh (made on first use).
    Mesh* get_mesh();
    ZZ_METHOD(get_mesh);
    void set_mesh(Mesh* value);
    ZZ_METHOD(set_mesh);
    Mesh* get_sharedMesh();
    ZZ_METHOD(get_sharedMesh);
    void set_sharedMesh(Mesh* value);
    ZZ_METHOD(set_sharedMesh);
};

// Takes its mesh directly, without a MeshFilter. Bones, mesh and the offscreen flag are write-only
// here.
class SkinnedMeshRenderer : public Renderer
{
    ZZ_CLASS_EX(SkinnedMeshRenderer, Renderer, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    void set_bones(Managed::Array<Transform*>* value);
    ZZ_METHOD(set_bones);
    void set_sharedMesh(Mesh* value);
    ZZ_METHOD(set_sharedMesh);
    void set_updateWhenOffscreen(bool value);
    ZZ_METHOD(set_updateWhenOffscreen);
};

// Holds the text and its layout settings; materials and sorting are not available on this type,
// since it is not a Renderer.
class TextMesh : public Component
{
    ZZ_CLASS_EX(TextMesh, Component, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    System::String* get_text();
    ZZ_METHOD(get_text);
    void set_text(System::String* value);
    ZZ_METHOD(set_text);
    // The font, or the built-in "Arial.ttf" when none is set.
    Font* get_font();
    ZZ_METHOD(get_font);
    void set_font(Font* value);
    ZZ_METHOD(set_font);
    void set_offsetZ(float value);
    ZZ_METHOD(set_offsetZ);
    float get_characterSize();
    ZZ_METHOD(get_characterSize);
    void set_characterSize(float value);
    ZZ_METHOD(set_characterSize);
    float get_lineSpacing();
    ZZ_METHOD(get_lineSpacing);
    void set_lineSpacing(float value);
    ZZ_METHOD(set_lineSpacing);
    // Stored as 8 bits a channel.
    Color get_color();
    ZZ_METHOD(get_color);
    // With 8 bits a channel, 0.5 falls between steps 127 and 128 of 255, so a colour read back may
    // differ slightly from the one set.
    void set_color(Color value);
    ZZ_METHOD(set_color);
};

// A line is described by vertex count, positions, and a start and end value for both width and
// colour. None of these has a getter, so callers that need them later must keep their own copy.
class LineRenderer : public Renderer
{
    ZZ_CLASS_EX(LineRenderer, Renderer, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    void SetWidth(float start, float end);
    ZZ_METHOD(SetWidth);
    void SetColors(Color start, Color end);
    ZZ_METHOD(SetColors);
    void SetVertexCount(int32_t count);
    ZZ_METHOD(SetVertexCount);
    void SetPosition(int32_t index, Vector3 position);
    ZZ_METHOD(SetPosition);
    void set_useWorldSpace(bool value);
    ZZ_METHOD(set_useWorldSpace);
};
} // namespace ZozezEngine
