/*
 * Draws the scene's effects as one skinned mesh whose bones are separate shape objects. Start
 * calls Rebuild, which collects the effects, has CreateShapes clone templates for each, and ends
 * in CombineShapes, which merges the clones' meshes and lets each effect set up its colliders.
 * Update then only moves, turns and scales the bones. The shapes list ties the steps together: its
 * order gives the shapes their bone numbers.
 */
#include "game/meshes/effects/MeshEffectVisuals.h"

#include "game/meshes/effects/AreaConeMesh.h"
#include "game/meshes/effects/EffectNames.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Quaternion.h"

#include <string>

using ZozezEngine::BoneWeight;
using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;
using ZozezEngine::Matrix4x4;
using ZozezEngine::Mesh;
using ZozezEngine::Object;
using ZozezEngine::Quaternion;
using ZozezEngine::Transform;
using ZozezEngine::Vector2;
using ZozezEngine::Vector3;

namespace
{
// The local position and rotation are reset after parenting because they are relative to the new
// parent. Scale is left to the caller.
GameObject* NewChild(const char* name, Transform* parent)
{
    GameObject* child = GameObject::New(name);
    Transform* transform = child->get_transform();
    transform->set_parent(parent);
    transform->set_localPosition(Vector3(0.0F, 0.0F, 0.0F));
    transform->set_localRotation(Quaternion::get_identity());
    return child;
}

// The combined mesh's arrays while they are gathered.
struct CombinedArrays
{
    System::Collections::Generic::List<Vector3>* vertices = System::Collections::Generic::List<Vector3>::New();
    System::Collections::Generic::List<Vector2>* uvs = System::Collections::Generic::List<Vector2>::New();
    System::Collections::Generic::List<BoneWeight>* weights = System::Collections::Generic::List<BoneWeight>::New();
    System::Collections::Generic::List<Matrix4x4>* bindPoses = System::Collections::Generic::List<Matrix4x4>::New();
    System::Collections::Generic::List<int32_t>* shapeIndices = System::Collections::Generic::List<int32_t>::New();
    System::Collections::Generic::List<int32_t>* outlineIndices = System::Collections::Generic::List<int32_t>::New();
};

// Adds one object's mesh to the shared arrays, bound wholly to one bone. Vertices are moved into
// the root's space by the bone's local position alone, so the bone must still have the identity
// rotation and unit scale that Place gave it.
void AppendPart(CombinedArrays& arrays, Transform* bone, int32_t boneIndex, Mesh* mesh, Matrix4x4 rootToWorld,
                System::Collections::Generic::List<int32_t>* indices)
{
    // Added before the mesh test, so that a bone without a mesh still has its bind pose and later
    // bones keep matching theirs by index.
    arrays.bindPoses->Add(bone->get_worldToLocalMatrix() * rootToWorld);
    const int32_t offset = arrays.vertices->get_Count();
    if (!IsAlive(mesh))
        return;
    const Vector3 at = bone->get_localPosition();
    Managed::Array<Vector3>* vertices = mesh->get_vertices();
    Managed::Array<Vector2>* uvs = mesh->get_uv();
    for (int32_t i = 0; i < vertices->m_Length; ++i)
    {
        arrays.vertices->Add(at + (*vertices)[i]);
        // A mesh with fewer uvs than vertices is padded with zeros, since the combined arrays must
        // stay equally long.
        arrays.uvs->Add(i < uvs->m_Length ? (*uvs)[i] : Vector2(0.0F, 0.0F));
        BoneWeight weight{};
        weight.set_weight0(1.0F);
        weight.set_boneIndex0(boneIndex);
        arrays.weights->Add(weight);
    }
    Managed::Array<int32_t>* triangles = mesh->get_triangles();
    // Indices count from the part's own first vertex; with 10 vertices already gathered, index 3
    // becomes 13.
    for (int32_t index : *triangles)
        indices->Add(index + offset);
}

Mesh* SharedMeshOf(ZozezEngine::Component* component)
{
    auto* filter = component->GetComponent<ZozezEngine::MeshFilter>();
    return IsAlive(filter) ? filter->get_sharedMesh() : nullptr;
}
} // namespace

void MeshEffectVisuals::Awake()
{
    // The first live instance keeps the place; a reference to a destroyed one does not block a
    // successor.
    if (IsAlive(instance) && instance != this)
    {
        Object::Destroy(get_gameObject());
        return;
    }
    instance = this;
}

void MeshEffectVisuals::OnDestroy()
{
    // A duplicate destroyed by Awake never became the instance, so its end must not clear the
    // reference to the real one.
    if (instance == this)
        instance = nullptr;
}

void MeshEffectVisuals::Start()
{
    cachedTransform = get_transform();
    Rebuild();
}

void MeshEffectVisuals::Rebuild()
{
    if (!IsAlive(cachedTransform))
        cachedTransform = get_transform();
    if (!IsAlive(shapeRoot))
    {
        shapeRoot = NewChild(EffectNames::kShapeRoot, cachedTransform);
        shapeRoot->get_transform()->set_localScale(Vector3(1.0F, 1.0F, 1.0F));
    }
    else
    {
        Transform* root = shapeRoot->get_transform();
        // Counting upwards relies on Destroy leaving the children in place for now; if they left
        // the root at once, every second one would be skipped.
        for (int32_t i = 0; i < root->get_childCount(); ++i)
            Object::Destroy(root->GetChild(i)->get_gameObject());
    }
    shapes = ShapeList::New();
    effects = EffectList::New();
    Managed::Array<Object*>* found = Object::FindObjectsOfType(ZozezEngine::TypeOf<MeshEffect>());
    for (Object* object : *found)
        effects->Add(Managed::Cast<MeshEffect>(object));
    for (int32_t i = 0; i < effects->get_Count(); ++i)
        CreateShapes(i, effects->get_Item(i));
    if (!IsAlive(skinObject))
    {
        skinObject = NewChild(EffectNames::kSkinObject, cachedTransform);
        skinnedRenderer = skinObject->AddComponent<ZozezEngine::SkinnedMeshRenderer>();
        // The bones carry parts far from the bounds computed when the mesh was combined, so those
        // bounds alone cannot decide whether it is in view.
        skinnedRenderer->set_updateWhenOffscreen(true);
    }
    else if (!IsAlive(skinnedRenderer))
    {
        skinnedRenderer = skinObject->GetComponent<ZozezEngine::SkinnedMeshRenderer>();
    }
    CombineShapes();
}

// Raises when the template is missing. The pose is set after parenting and overrides the
// template's own; AppendPart depends on the unit scale and identity rotation.
GameObject* MeshEffectVisuals::Place(GameObject* prefab, const char* prefix, int32_t index, Vector3 localPosition)
{
    if (!IsAlive(prefab))
        Managed::RaiseNullReference("MeshEffectVisuals: a shape template is missing");
    GameObject* clone = Object::Instantiate(prefab);
    const std::string name = prefix + std::to_string(index);
    clone->set_name(Managed::NewString(name.c_str()));
    Transform* transform = clone->get_transform();
    transform->set_parent(shapeRoot->get_transform());
    transform->set_localPosition(localPosition);
    transform->set_localScale(Vector3(1.0F, 1.0F, 1.0F));
    transform->set_localRotation(Quaternion::get_identity());
    return clone;
}

AreaDiscMesh* MeshEffectVisuals::MakeShape(GameObject* prefab, const char* shapePrefix, const char* outlinePrefix,
                                           int32_t index)
{
    GameObject* object = Place(prefab, shapePrefix, index, Vector3(0.0F, 0.0F, 0.0F));
    AreaDiscMesh* shape = object->GetComponent<AreaDiscMesh>();
    if (!IsAlive(shape))
        Managed::RaiseNullReference("MeshEffectVisuals: a shape template has no area shape");
    // The depth of 0.1 holds only until Update places the outline 0.5 along world forward from its
    // shape.
    shape->outline = Place(outlinePrefab, outlinePrefix, index, Vector3(0.0F, 0.0F, 0.1F));
    return shape;
}

void MeshEffectVisuals::CreateShapes(int32_t index, MeshEffect* effect)
{
    const bool cone = effect->effectKind == MeshEffect::kKindCone;
    AreaDiscMesh* shape =
        MakeShape(cone ? conePrefab : discPrefab, EffectNames::kShapePrefix, EffectNames::kOutlinePrefix, index);
    shape->size = effect->size;
    shape->outlineWidth = effect->outlineWidth;
    shape->followTarget = effect->get_transform();
    shape->segments = effect->segments;
    effect->mainShape = shape->get_transform();
    // The effect's number is stored unchanged and later compared with AreaDiscMesh's constants, so
    // the kind values of both classes must agree.
    shape->shapeKind = effect->effectKind;
    AreaConeMesh* coneShape = Managed::As<AreaConeMesh>(shape);
    if (cone)
    {
        if (coneShape != nullptr)
        {
            coneShape->coneAngle = effect->coneAngle;
            coneShape->baseHeight = effect->coneBaseHeight;
        }
        // A cone effect gets a second shape, a disc of fixed size at its base, which enters the
        // list before the cone.
        AreaDiscMesh* base =
            MakeShape(discPrefab, EffectNames::kBaseShapePrefix, EffectNames::kBaseOutlinePrefix, index);
        base->size = 0.5F;
        base->outlineWidth = 0.5F;
        base->followTarget = effect->get_transform();
        base->segments = effect->segments;
        base->shapeKind = AreaDiscMesh::kKindDisc;
        effect->baseShape = base->get_transform();
        base->Rebuild();
        // Base size plus outline width, 1.0. It stays only if the cone template carries no
        // AreaConeMesh; otherwise the cone's own radius replaces it below.
        effect->colliderRadius = 0.5F + 0.5F;
        shapes->Add(base);
    }
    shape->Rebuild();
    if (cone && coneShape != nullptr)
    {
        effect->colliderRadius = coneShape->outlineRadius;
        effect->colliderCentre = coneShape->capCentre;
    }
    else if (!cone)
    {
        // The disc's collider reaches the outer edge of its outline: size 3 with width 0.5 gives
        // 3.5.
        effect->colliderRadius = effect->size + effect->outlineWidth;
    }
    shapes->Add(shape);
}

// Shapes take bones 0 to n - 1 and outlines follow. With three shapes of which the second has no
// outline, the shapes are bones 0 to 2 and the two outlines bones 3 and 4. The bones list and the
// bind poses must grow together.
void MeshEffectVisuals::CombineShapes()
{
    const int32_t n = shapes->get_Count();
    auto* bones = System::Collections::Generic::List<Transform*>::New(2 * n);
    CombinedArrays arrays;
    const Matrix4x4 rootToWorld = cachedTransform->get_localToWorldMatrix();
    for (int32_t k = 0; k < n; ++k)
    {
        AreaDiscMesh* shape = shapes->get_Item(k);
        Transform* bone = shape->get_transform();
        bones->Add(bone);
        AppendPart(arrays, bone, k, SharedMeshOf(shape), rootToWorld, arrays.shapeIndices);
    }
    for (int32_t k = 0; k < n; ++k)
    {
        AreaDiscMesh* shape = shapes->get_Item(k);
        if (!IsAlive(shape->outline))
            continue;
        Transform* bone = shape->outline->get_transform();
        const int32_t boneIndex = bones->get_Count();
        bones->Add(bone);
        AppendPart(arrays, bone, boneIndex, SharedMeshOf(bone), rootToWorld, arrays.outlineIndices);
    }

    Mesh* combined = Mesh::New();
    combined->set_name(Managed::NewString(EffectNames::kCombinedMesh));
    combined->set_vertices(arrays.vertices->ToArray());
    // Both sub-meshes must exist before their triangles are set, and the vertices before the
    // triangles that index them. The material array below uses the same numbering.
    combined->set_subMeshCount(2);
    combined->SetTriangles(arrays.shapeIndices->ToArray(), 0);
    combined->SetTriangles(arrays.outlineIndices->ToArray(), 1);
    combined->set_uv(arrays.uvs->ToArray());
    combined->set_boneWeights(arrays.weights->ToArray());
    combined->set_bindposes(arrays.bindPoses->ToArray());
    combined->RecalculateNormals();
    combined->RecalculateBounds();
    combined->Optimize();

    auto* materials = Managed::Array<ZozezEngine::Material*>::New(2);
    (*materials)[0] = shapeMaterial;
    (*materials)[1] = outlineMaterial;
    skinnedRenderer->set_sharedMaterials(materials);
    skinnedRenderer->set_bones(bones->ToArray());
    skinnedRenderer->set_sharedMesh(combined);
    skinnedRenderer->set_castShadows(false);
    skinnedRenderer->set_receiveShadows(false);

    // The scales are set only now, after the bind poses were taken at unit scale; a scale present
    // at binding would be cancelled out. With size 3, a disc vertex at x 1 is now drawn at x 3.
    // The cone itself is not rescaled here, only its base.
    for (int32_t i = 0; i < effects->get_Count(); ++i)
    {
        MeshEffect* effect = effects->get_Item(i);
        if (effect->effectKind == MeshEffect::kKindCone)
        {
            if (IsAlive(effect->baseShape))
                effect->baseShape->set_localScale(Vector3(0.5F, 0.5F, 1.0F));
        }
        else if (IsAlive(effect->mainShape))
        {
            effect->mainShape->set_localScale(Vector3(effect->size, effect->size, 1.0F));
        }
        effect->SetupColliders();
    }
}

void MeshEffectVisuals::Update()
{
    if (shapes == nullptr)
        return;
    for (int32_t i = 0; i < shapes->get_Count(); ++i)
    {
        AreaDiscMesh* shape = shapes->get_Item(i);
        if (!IsAlive(shape))
            continue;
        Transform* transform = shape->get_transform();
        if (IsAlive(shape->followTarget))
        {
            const Vector3 target = shape->followTarget->get_position();
            // Only x and y follow the target; the shape keeps its own z, and so its drawing depth.
            transform->set_position(Vector3(target.x, target.y, transform->get_position().z));
            transform->set_rotation(
                Quaternion::AngleAxis(shape->followTarget->get_eulerAngles().z, Vector3::get_forward()));
        }
        if (!IsAlive(shape->outline))
            continue;
        Transform* outline = shape->outline->get_transform();
        outline->set_position(transform->get_position() + Vector3::get_forward() * 0.5F);
        outline->set_rotation(transform->get_rotation());
        const Vector3 scale = transform->get_localScale();
        // A disc's outline is widened by scale: size 3 and width 0.5 give 3.5, the radius
        // CreateShapes gave the collider. A cone's outline copies the cone's scale.
        outline->set_localScale(shape->shapeKind == AreaDiscMesh::kKindCone
                                    ? scale
                                    : Vector3(scale.x + shape->outlineWidth, scale.y + shape->outlineWidth, 1.0F));
    }
}
