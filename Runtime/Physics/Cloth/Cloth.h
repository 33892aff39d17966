#pragma once
// Zozez::Cloth (class 183): the abstract base of the cloth components. It owns the settings
// all cloth shares, the buffers the kit cloth writes its particles into, the conversion of
// a Mesh into those buffers (welded simulated vertices, and the mesh's own vertices when
// its seams differ in texture coordinates or colours), the cooking of the kit cloth mesh,
// pausing by suspension and the per-step random acceleration. Subclasses make the kit
// cloth (Create) in their scene. Scripts have no access to cloth. Main thread, except that
// the cloth scenes' write-back (SkinnedCloth) runs while the main thread waits for it.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Physics/PhysicsKitInterface.h"
#include "Runtime/Physics/PhysicsMeshAccess.h"

#include <cstdint>
#include <vector>

class Mesh;

namespace Zozez
{

// The wake counter a resumed or changed cloth gets (the float just below 0.4).
float ClothWakeCounter();

class Cloth : public Behaviour
{
    ZZ_OBJECT_CLASS(Cloth, Behaviour)
public:
    explicit Cloth(MemoryLabel label);
    // Releases the kit cloth.
    ~Cloth() override;

    // Class callbacks: the random state's reset joins the level-loaded callbacks.
    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(int mode) override;
    void SetEnabled(bool value) override;
    // The random acceleration, the pending wake-up.
    void FixedUpdate() override;

    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Setters correct an invalid value with a logged error, wake the cloth at the next
    // step when the value changed and update the kit cloth when there is one.
    void SetThickness(float value);
    void SetBendingStiffness(float value);
    void SetStretchingStiffness(float value);
    void SetDamping(float value);
    void SetUseGravity(bool value);
    void SetSelfCollision(bool value);
    void SetExternalAcceleration(const Vector3f& value) { m_ExternalAcceleration = value; }
    void SetRandomAcceleration(const Vector3f& value) { m_RandomAcceleration = value; }
    float GetThickness() const { return m_Thickness; }
    float GetBendingStiffness() const { return m_BendingStiffness; }
    float GetStretchingStiffness() const { return m_StretchingStiffness; }
    float GetDamping() const { return m_Damping; }
    bool GetUseGravity() const { return m_UseGravity; }
    bool GetSelfCollision() const { return m_SelfCollision; }
    const Vector3f& GetExternalAcceleration() const { return m_ExternalAcceleration; }
    const Vector3f& GetRandomAcceleration() const { return m_RandomAcceleration; }
    const MeshReference& GetMeshReference() const { return m_Mesh; }
    void SetMeshReference(const MeshReference& mesh) { m_Mesh = mesh; }

    // One more (true) or one fewer (false) reason to keep the cloth paused.
    void SetSuspended(bool suspended);
    int GetSuspendCount() const { return m_SuspendCount; }
    bool IsSleepingBySuspend() const { return m_SleepingBySuspend; }

    // Takes in the vertices the kit added by tearing and the kit's new index count, and
    // copies simulated positions to the drawn vertices; before drawing.
    virtual void UpdateAfterSimulation();
    virtual void Pause();
    virtual void Resume();
    virtual void Create() = 0;
    virtual void Release();
    // After the cloth's scene was stepped by the cloth scene pool (skinned cloth).
    virtual void WriteBack() {}

    // The process-wide random state (Marsaglia xorshift-128) and its reset.
    static void ResetRandom();
    // A number in [0, 1) with 23 bits.
    static float NextRandom();

    KitCloth* GetKitCloth() const { return m_Cloth; }
    KitScene* GetKitScene() const { return m_Scene; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetKitVertexCount() const { return m_KitVertexCount; }
    void ClearKitVertexCount() { m_KitVertexCount = 0; }
    uint32_t GetIndexCount() const { return m_IndexCount; }
    uint32_t GetRenderVertexCount() const { return m_RenderVertexCount; }
    uint32_t GetRenderIndexCount() const { return m_RenderIndexCount; }
    // The drawn arrays: m_RenderCount entries each (the simulation arrays when they coincide).
    const Vector3f* GetRenderPositions() const { return m_PositionsSource->data(); }
    const Vector3f* GetRenderNormals() const { return m_NormalsSource->data(); }
    const uint16_t* GetRenderIndices() const { return m_IndicesSource->data(); }
    const std::vector<Vector2f>& GetUV0() const { return m_UV0; }
    const std::vector<Vector2f>& GetUV1() const { return m_UV1; }
    std::vector<uint32_t>& GetColors() { return m_Colors; }
    const std::vector<Vector4f>& GetTangents() const { return m_Tangents; }
    bool HasSeparateRenderMesh() const { return !m_RenderToSimulation.empty(); }
    const std::vector<uint16_t>& GetRenderToSimulation() const { return m_RenderToSimulation; }
    const std::vector<Vector3f>& GetSimulatedPositions() const { return m_Vertices; }

protected:
    // Fills the buffers from m_Mesh; factor 2 leaves room for torn vertices. False when the
    // mesh cannot be read.
    bool SetupMeshData(bool worldSpace, bool skinned, uint32_t factor);
    // The cooked kit cloth mesh, or null with "Failed cooking cloth" logged.
    KitClothMesh* CookMesh(bool tearable);
    // Receive buffers, cooked mesh and the shared settings; false when cooking failed.
    bool FillDescription(KitClothDesc& desc, bool tearable);
    void ReleaseKitMesh(KitClothMesh* mesh);
    void ApplySettings();
    void SetKitFlag(uint32_t flag, bool on);
    void DispatchSuspension();
    bool KitClothAlive() const;
    // Called when the kit reported torn vertices.
    virtual void OnTorn() {}
    Vector3f RandomAcceleration() const;

    MeshReference m_Mesh;
    float m_BendingStiffness;
    float m_StretchingStiffness;
    float m_Damping;
    float m_Thickness;
    bool m_UseGravity;
    bool m_SelfCollision;
    Vector3f m_ExternalAcceleration;
    Vector3f m_RandomAcceleration;
    KitCloth* m_Cloth = nullptr;
    KitScene* m_Scene = nullptr;
    int m_SuspendCount = 0;
    bool m_SleepingBySuspend = false;
    bool m_NeedsWakeUp = false;

    uint32_t m_VertexCount = 0;
    uint32_t m_KitVertexCount = 0;
    uint32_t m_RenderVertexCount = 0;
    uint32_t m_IndexCount = 0;
    uint32_t m_KitIndexCount = 0;
    uint32_t m_RenderIndexCount = 0;
    uint32_t m_ParentIndexCount = 0;
    std::vector<Vector3f> m_Vertices;
    std::vector<Vector3f> m_Normals;
    std::vector<Vector3f> m_RenderVertices;
    std::vector<Vector3f> m_RenderNormals;
    std::vector<uint16_t> m_Indices;
    std::vector<uint16_t> m_RenderIndices;
    std::vector<Vector4f> m_Tangents;
    std::vector<Vector2f> m_UV0;
    std::vector<Vector2f> m_UV1;
    std::vector<uint32_t> m_Colors;
    std::vector<uint16_t> m_ParentIndices;
    std::vector<uint16_t> m_RenderToSimulation;
    // The mesh's own triangles, to translate torn simulated triangles into drawn ones.
    std::vector<uint16_t> m_MeshIndices;
    // First drawn vertex of every simulated vertex (separate drawn mesh only).
    std::vector<uint16_t> m_SimulationToRender;
    uint32_t m_MeshVertexCount = 0;
    const std::vector<Vector3f>* m_PositionsSource = &m_Vertices;
    const std::vector<Vector3f>* m_NormalsSource = &m_Normals;
    const std::vector<uint16_t>* m_IndicesSource = &m_Indices;

private:
    void TranslateTornIndices();
};

} // namespace Zozez
