#pragma once
// The physics kit's root object: process-wide parameters, scenes, and the meshes
// and skeletons shapes share. Main thread only; objects it creates live until
// released through it or until the kit is released.

#include <cstdint>
#include <vector>

#include "platform/physicskit/KitTypes.h"

namespace PhysicsKit
{

class CcdSkeleton;
class ClothMesh;
class ConvexMesh;
class OutputStream;
class Scene;
class Stream;
class TriangleMesh;

class PhysicsSdk
{
public:
    // Null when the description is unusable (an allocator other than the one installed).
    static PhysicsSdk* Create(const SdkDesc& desc = {});
    // Releases every scene, mesh and skeleton, then the kit itself.
    void Release();

    // False for a value out of the parameter's range; the old value stays.
    bool SetParameter(Parameter parameter, float value);
    float GetParameter(Parameter parameter) const;

    Scene* CreateScene(const SceneDesc& desc);
    void ReleaseScene(Scene& scene);
    uint32_t GetNbScenes() const { return static_cast<uint32_t>(m_Scenes.size()); }
    Scene* GetScene(uint32_t index) const { return index < m_Scenes.size() ? m_Scenes[index] : nullptr; }

    // Meshes from cooked data; null (with an error reported) when the data is truncated or corrupt.
    TriangleMesh* CreateTriangleMesh(Stream& stream);
    ConvexMesh* CreateConvexMesh(Stream& stream);
    // Refused, with an error, while shapes still use the mesh.
    void ReleaseTriangleMesh(TriangleMesh& mesh);
    void ReleaseConvexMesh(ConvexMesh& mesh);
    uint32_t GetNbTriangleMeshes() const { return static_cast<uint32_t>(m_TriangleMeshes.size()); }
    uint32_t GetNbConvexMeshes() const { return static_cast<uint32_t>(m_ConvexMeshes.size()); }
    // Cloth meshes from cooked data; null (reported) when truncated or corrupt. Release is
    // refused while cloths use the mesh.
    ClothMesh* CreateClothMesh(Stream& stream);
    void ReleaseClothMesh(ClothMesh& mesh);
    uint32_t GetNbClothMeshes() const { return static_cast<uint32_t>(m_ClothMeshes.size()); }

    // Height fields from samples (copied); null, with an error, for an invalid description.
    HeightField* CreateHeightField(const HeightFieldDesc& desc);
    // Replaces the samples in place; refused (false, reported) when the size differs.
    bool ReloadHeightField(HeightField& field, const HeightFieldDesc& desc);
    // Refused, with an error, while shapes still use the field.
    void ReleaseHeightField(HeightField& field);
    uint32_t GetNbHeightFields() const { return static_cast<uint32_t>(m_HeightFields.size()); }

    // A skeleton for continuous collision of a shape; null for an empty or invalid mesh.
    CcdSkeleton* CreateCcdSkeleton(const SimpleTriangleMeshDesc& desc);
    // Shapes that still use it lose their skeleton.
    void ReleaseCcdSkeleton(CcdSkeleton& skeleton);

    OutputStream* GetOutputStream() const { return m_Output; }
    // Kit-internal: reports through the output stream, or the engine log without one.
    void Report(ErrorCode code, const char* file, int line, const char* format, ...) const
        __attribute__((format(printf, 5, 6)));

private:
    PhysicsSdk() = default;
    ~PhysicsSdk() = default;
    PhysicsSdk(const PhysicsSdk&) = delete;
    PhysicsSdk& operator=(const PhysicsSdk&) = delete;

    void ApplyParametersToScenes();

    float m_Parameters[static_cast<int>(Parameter::Count)] = {};
    OutputStream* m_Output = nullptr;
    std::vector<Scene*> m_Scenes;
    std::vector<TriangleMesh*> m_TriangleMeshes;
    std::vector<ConvexMesh*> m_ConvexMeshes;
    std::vector<ClothMesh*> m_ClothMeshes;
    std::vector<HeightField*> m_HeightFields;
    std::vector<CcdSkeleton*> m_Skeletons;
};

} // namespace PhysicsKit
