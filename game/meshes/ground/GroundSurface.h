#pragma once
// GroundSurface: a level's ground. An ordered curve of nodes in the object's local XY
// plane and a boundary rectangle, from which three named children are kept: the filled
// body, the textured edge strip along the curve and the extruded collider band. Editing
// operations change nodes only; callers sanitise, fit, and rebuild textures and meshes as
// they need. Main thread.

#include "game/meshes/ground/SurfaceBounds.h"
#include "game/meshes/ground/SurfaceDefaults.h"
#include "game/meshes/ground/SurfaceEdge.h"
#include "game/meshes/ground/SurfaceFill.h"
#include "game/meshes/ground/SurfaceNode.h"
#include "game/meshes/ground/SurfacePart.h"
#include "game/meshes/ground/SurfaceShape.h"
#include "game/meshes/ground/SurfaceTexture.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Rect.h"
#include "managed/engine/Texture.h"

#include <vector>

class GroundSurface : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(GroundSurface, ZozezEngine::MonoBehaviour);

public:
    using NodeList = System::Collections::Generic::List<SurfaceNode*>;
    using TextureList = System::Collections::Generic::List<SurfaceTexture*>;

    ZZ_FIELD(NodeList*, nodes);
    // The area the fill covers; grows to contain every node.
    ZZ_FIELD(ZozezEngine::Rect, boundary);
    ZZ_FIELD(ZozezEngine::Texture*, fillTexture);
    ZZ_FIELD(ZozezEngine::Vector2, fillUvScale);
    ZZ_FIELD(ZozezEngine::Vector2, fillUvOffset);
    // The curve is a loop: the outline is the nodes alone and the last node repeats the first.
    ZZ_FIELD(bool, closed);
    ZZ_FIELD(bool, noCollider);
    ZZ_FIELD(TextureList*, textures);
    // Carried for the level's own scripts; not read here.
    ZZ_FIELD(bool, extraFlagA);
    ZZ_FIELD(bool, extraFlagB);
    ZZ_PRIVATE_FIELD(SurfaceFill*, fill);
    ZZ_PRIVATE_FIELD(SurfaceEdge*, edge);
    ZZ_PRIVATE_FIELD(SurfacePart*, collider);
    ZZ_PRIVATE_FIELD(SurfaceBounds*, bounds);
    // While set, no mesh or collider is built.
    ZZ_FIELD(bool, curveSelfIntersects);
    ZZ_PRIVATE_FIELD(int32_t, counter);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    // Makes the builders; rebuilds everything unless the fill mesh already exists, in which
    // case only the run-time control textures are made again.
    void Awake();
    ZZ_METHOD(Awake);
    // Destroys the control textures.
    void OnDestroy();
    ZZ_METHOD(OnDestroy);

    bool HasCurve();
    ZZ_METHOD(HasCurve);
    bool get_CurveSelfIntersects() { return curveSelfIntersects; }
    ZZ_METHOD(get_CurveSelfIntersects);
    SurfaceFill* get_FillBuilder() { return fill; }
    ZZ_METHOD(get_FillBuilder);
    // The fill builder as the level pieces name it: the shape whose outline the collider takes.
    SurfaceFill* get_Shape() { return fill; }
    ZZ_METHOD(get_Shape);
    SurfaceEdge* get_EdgeBuilder() { return edge; }
    ZZ_METHOD(get_EdgeBuilder);
    SurfacePart* get_ColliderBuilder() { return collider; }
    ZZ_METHOD(get_ColliderBuilder);
    SurfaceBounds* get_Bounds() { return bounds; }
    ZZ_METHOD(get_Bounds);
    static int32_t MaxNodeCount() { return SurfaceDefaults::maxNodeCount; }
    ZZ_METHOD(MaxNodeCount);

    // NaN coordinates become 0, a doubled first node of an open curve moves half way on, a
    // closed curve's last node takes the first node's values. The crossing test that would
    // set curveSelfIntersects is off (SurfaceDefaults::checkSelfIntersection).
    void SanitizeNodes();
    ZZ_METHOD(SanitizeNodes);
    void FitBounds();
    ZZ_METHOD(FitBounds);
    // Fill material, control textures (made anew) and edge materials.
    void RebuildTextures();
    ZZ_METHOD(RebuildTextures);
    // Fill, edge strip and collider band.
    void RebuildMeshes();
    ZZ_METHOD(RebuildMeshes);
    // No nodes, an empty boundary and no meshes.
    void Clear();
    ZZ_METHOD(Clear);

    // A node at index taking the texture of its predecessor (or of the node it displaces at 0).
    void InsertNode(int32_t index, ZozezEngine::Vector2 position);
    ZZ_METHOD(InsertNode);
    // With shiftFollowing, the following nodes move back by the removed node's step to its successor.
    void RemoveNode(int32_t index, bool shiftFollowing);
    ZZ_METHOD(RemoveNode);
    // Nodes first .. last replaced by new nodes at points (last = first - 1 inserts); nothing
    // changes when the curve would pass MaxNodeCount.
    void ReplaceNodes(Managed::Array<ZozezEngine::Vector2>* points, int32_t first, int32_t last);
    ZZ_METHOD(ReplaceNodes);
    // Node a takes node b's y (axis 1) or x (any other axis); nothing for a bad index.
    void AlignNodeCoordinate(int32_t a, int32_t b, int32_t axis);
    ZZ_METHOD(AlignNodeCoordinate);

    // The node positions in order, and the curve over them (valid while positions lives).
    std::vector<ZozezEngine::Vector2> NodePositions();
    SurfaceCurve MakeCurve(const std::vector<ZozezEngine::Vector2>& positions);
    NodeList* Nodes();
    TextureList* Textures();
    // The node at index; a null entry raises NullReferenceException.
    SurfaceNode* NodeAt(int32_t index);

private:
    // The builders, also when a surface is driven before its wake-up message.
    void EnsureBuilders();
};

// The level pieces' names for a ground surface.
using ShapeComponent = GroundSurface;
using TerrainPiece = GroundSurface;
