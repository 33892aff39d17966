// The cloth components over the kit: setting corrections, the random acceleration,
// suspension, an interactive cloth hanging from colliders with a ball pushing into it,
// tearing with a separately drawn mesh, the cloth renderer's channels and visibility
// pauses, skinned cloth against its maximum distances, and the stored layouts.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/Cloth/ClothRenderer.h"
#include "Runtime/Physics/Cloth/InteractiveCloth.h"
#include "Runtime/Physics/Cloth/SkinnedCloth.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "tests/Runtime/Meshes/Renderers/RendererTestSupport.h"
#include "tests/Runtime/Physics/Cloth/ClothTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectBytes.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace
{
using ClothTest::ClothFixture;
using ClothTest::MakeSheetMesh;
using Zozez::InteractiveCloth;
using Zozez::SkinnedCloth;

// A NaN has to be looked for by itself: std::min and std::max, as the loops below call them, keep
// the old value when the new one is NaN, so a broken position would slip through the range checks.
bool Finite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class ClothComponentTest : public ClothFixture
{
protected:
    // A 1 m sheet whose top edge runs from (0, 2) to (1, 2), hung from two small boxes.
    InteractiveCloth* HangSheet(int n, bool seam = false, float tearFactor = 0.0F)
    {
        // MakeSheetMesh starts at the local origin and runs towards +x and -y, so at this position
        // the top corners fall on the centres of the two holders.
        Zozez::GameObject* object = MakeObject("cloth", Vector3f(0.0F, 2.0F, 0.0F));
        InteractiveCloth* cloth = Add<InteractiveCloth>(*object);
        Zozez::GameObject* left = MakeHolder(Vector3f(0.0F, 2.0F, 0.0F));
        Zozez::GameObject* right = MakeHolder(Vector3f(1.0F, 2.0F, 0.0F));
        for (Zozez::GameObject* holder : {left, right})
        {
            Zozez::ClothAttachment attachment;
            attachment.m_Collider = holder->QueryComponent<BoxCollider>();
            cloth->GetAttachedColliders().push_back(attachment);
        }
        Mesh* mesh = MakeSheetMesh(m_Objects, n, 1.0F, seam);
        MeshReference reference;
        reference.SetInstanceID(mesh->GetInstanceID());
        cloth->SetMeshReference(reference);
        cloth->SetThickness(0.05F);
        cloth->SetTearFactor(tearFactor);
        // Create comes last: colliders, mesh, thickness and tear factor are all in place when the
        // kit cloth is built. Callers check GetKitCloth() themselves, since a failed build is not
        // reported here.
        cloth->Create();
        return cloth;
    }
};

TEST_F(ClothComponentTest, SettersCorrectInvalidValuesWithTheirMessages)
{
    InteractiveCloth* cloth = Add<InteractiveCloth>(*MakeObject("cloth"));
    struct Case
    {
        const char* what;
        std::function<void()> set;
        std::function<float()> get;
        float stored;
        const char* message;
    };
    // Each row steps over one end of a range and expects that end to be stored: -0.2 damping
    // becomes 0, 1.5 bending stiffness becomes 1. For stretching stiffness and density the input
    // is already 0, so there only the message shows that the value was refused.
    const Case cases[] = {
        {"thickness", [&] { cloth->SetThickness(-1.0F); }, [&] { return cloth->GetThickness(); }, 0.0F,
         "value must be greater than 0"},
        {"bending", [&] { cloth->SetBendingStiffness(1.5F); }, [&] { return cloth->GetBendingStiffness(); }, 1.0F,
         "value must be smaller than or equal to 1"},
        {"stretching", [&] { cloth->SetStretchingStiffness(0.0F); }, [&] { return cloth->GetStretchingStiffness(); },
         0.0F, "value must be greater than 0"},
        {"damping", [&] { cloth->SetDamping(-0.2F); }, [&] { return cloth->GetDamping(); }, 0.0F,
         "value must be greater than or equal to 0"},
        {"friction", [&] { cloth->SetFriction(2.0F); }, [&] { return cloth->GetFriction(); }, 1.0F,
         "value must be smaller than or equal to 1"},
        {"density", [&] { cloth->SetDensity(0.0F); }, [&] { return cloth->GetDensity(); }, 0.0F,
         "value must be greater than 0"},
        {"pressure", [&] { cloth->SetPressure(-1.0F); }, [&] { return cloth->GetPressure(); }, 0.0F,
         "value must be greater than or equal to 0"},
        {"tear factor", [&] { cloth->SetTearFactor(-3.0F); }, [&] { return cloth->GetTearFactor(); }, 0.0F,
         "value must be greater than or equal to 0"},
        {"attachment response", [&] { cloth->SetAttachmentResponse(1.2F); },
         [&] { return cloth->GetAttachmentResponse(); }, 1.0F, "value must be smaller than or equal to 1"},
    };
    for (const Case& c : cases)
    {
        // A fresh capture for each case, because several cases expect the same text and an earlier
        // message would otherwise satisfy a later check.
        LogCapture log;
        c.set();
        EXPECT_EQ(c.get(), c.stored) << c.what;
        EXPECT_TRUE(log.Contains(c.message)) << c.what << ": " << log.Text();
    }
    // A value inside the range is stored as given and logs nothing; "value must" is the start of
    // every message in the table.
    LogCapture quiet;
    cloth->SetDamping(0.5F);
    EXPECT_EQ(cloth->GetDamping(), 0.5F);
    EXPECT_FALSE(quiet.Contains("value must"));
}

TEST_F(ClothComponentTest, RandomAccelerationStaysInRangeAndRestartsAfterALevelLoad)
{
    InteractiveCloth* cloth = HangSheet(4);
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    cloth->SetRandomAcceleration(Vector3f(1.0F, 0.0F, 0.0F));
    // The level callback restarts the random sequence. Invoking it before the first run as well
    // gives both runs the same starting point, whatever was drawn earlier in the process.
    GetGlobalCallbacks()[kGlobalCallbackDidChangeLevel].Invoke();
    std::vector<float> first;
    for (int i = 0; i < 20; ++i)
    {
        cloth->FixedUpdate();
        const KitVec3 a = cloth->GetKitCloth()->GetExternalAcceleration();
        // The range is half open, (-1, 1], for a setting of 1. The axes set to 0 must stay at
        // exactly 0.
        EXPECT_GT(a.x, -1.0F);
        EXPECT_LE(a.x, 1.0F);
        EXPECT_EQ(a.y, 0.0F);
        EXPECT_EQ(a.z, 0.0F);
        first.push_back(a.x);
    }
    // Without this a constant acceleration would pass the replay below.
    EXPECT_NE(first[0], first[1]);
    GetGlobalCallbacks()[kGlobalCallbackDidChangeLevel].Invoke();
    for (int i = 0; i < 20; ++i)
    {
        cloth->FixedUpdate();
        EXPECT_EQ(cloth->GetKitCloth()->GetExternalAcceleration().x, first[size_t(i)]) << i;
    }
}

TEST_F(ClothComponentTest, TwoSuspensionsNeedTwoResumes)
{
    InteractiveCloth* cloth = HangSheet(4);
    KitCloth* kit = cloth->GetKitCloth();
    ASSERT_NE(kit, nullptr);
    cloth->SetSuspended(true);
    // Suspensions are counted, not flagged: after two of them the first resume leaves one
    // outstanding and the cloth must go on sleeping.
    cloth->SetSuspended(true);
    EXPECT_TRUE(kit->IsSleeping());
    EXPECT_TRUE(kit->GetFlags() & Kit::kClothStatic);
    cloth->SetSuspended(false);
    EXPECT_TRUE(kit->IsSleeping());
    cloth->SetSuspended(false);
    EXPECT_FALSE(kit->IsSleeping());
    EXPECT_EQ(kit->GetWakeCounter(), Zozez::ClothWakeCounter());
    EXPECT_FALSE(kit->GetFlags() & Kit::kClothStatic);
    // Disabling is a reason too.
    cloth->SetEnabled(false);
    EXPECT_TRUE(kit->IsSleeping());
    cloth->SetEnabled(true);
    EXPECT_FALSE(kit->IsSleeping());
}

TEST_F(ClothComponentTest, ClothHangingFromTwoCollidersSettlesAndABallPushesIntoIt)
{
    InteractiveCloth* cloth = HangSheet(10);
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    EXPECT_EQ(cloth->GetKitCloth()->GetAttachmentCount(), 2u);
    // 150 steps of 0.02 s are 3 s, time for the sheet to settle before its shape is judged.
    Step(150);
    const std::vector<Vector3f>& p = cloth->GetSimulatedPositions();
    float lowest = 10.0F;
    for (uint32_t i = 0; i < cloth->GetVertexCount(); ++i)
    {
        ASSERT_TRUE(Finite(p[i])) << i;
        lowest = std::min(lowest, p[i].y);
    }
    EXPECT_NEAR(p[0].y, 2.0F, 0.05F);
    EXPECT_NEAR(p[9].y, 2.0F, 0.05F);
    // An unstretched sheet 1 m long ends at y = 1. The lower edge must come within 0.05 of that,
    // and a value under 0.5 would mean that the sheet had stretched by half its length.
    EXPECT_LT(lowest, 1.05F);
    EXPECT_GT(lowest, 0.5F);

    // A ball thrown at the middle of the sheet presses it back.
    Zozez::GameObject* ball = MakeObject("ball", Vector3f(0.5F, 1.5F, 0.6F));
    // The ball's surface has 0.45 m to go (0.6 less the radius 0.15), which at 3 m/s takes 0.15 s,
    // about 8 of the 40 steps.
    Rigidbody* body = Add<Rigidbody>(*ball);
    Add<SphereCollider>(*ball)->SetRadius(0.15F);
    body->SetUseGravity(false);
    body->SetVelocity(Vector3f(0.0F, 0.0F, -3.0F));
    float deepest = 0.0F;
    for (int i = 0; i < 40; ++i)
    {
        // One step at a time, so that the deepest push is caught even if the sheet has swung back
        // by the last step.
        Step(1);
        for (uint32_t v = 0; v < cloth->GetVertexCount(); ++v)
            deepest = std::min(deepest, p[v].z);
    }
    EXPECT_LT(deepest, -0.05F);
    for (uint32_t v = 0; v < cloth->GetVertexCount(); ++v)
        ASSERT_TRUE(Finite(p[v]));
}

TEST_F(ClothComponentTest, WeldedSeamIsDrawnWithTheMeshsOwnVertices)
{
    InteractiveCloth* plain = HangSheet(6);
    EXPECT_FALSE(plain->HasSeparateRenderMesh());
    EXPECT_EQ(plain->GetRenderVertexCount(), 36u);

    InteractiveCloth* seamed = HangSheet(6, true);
    ASSERT_NE(seamed->GetKitCloth(), nullptr);
    EXPECT_TRUE(seamed->HasSeparateRenderMesh());
    EXPECT_EQ(seamed->GetVertexCount(), 36u);       // simulated: welded
    EXPECT_EQ(seamed->GetRenderVertexCount(), 42u); // drawn: the mesh's own
    EXPECT_EQ(seamed->GetUV0().size(), 42u);
    // Drawn twins follow their simulated vertex.
    Step(10);
    // Stepping moves the simulated vertices; this call carries them over to the drawn ones, so it
    // has to come before the comparison.
    seamed->UpdateAfterSimulation();
    // Indexed by drawn vertex, it gives the simulated one; both twins of a seam point to the same
    // simulated vertex, so the seam cannot open in the picture.
    const std::vector<uint16_t>& map = seamed->GetRenderToSimulation();
    for (uint32_t d = 0; d < seamed->GetRenderVertexCount(); ++d)
        EXPECT_EQ(seamed->GetRenderPositions()[d], seamed->GetSimulatedPositions()[map[d]]) << d;
}

TEST_F(ClothComponentTest, MeshWithoutNormalsWarnsAndSimulatesWithZeroNormals)
{
    Zozez::GameObject* object = MakeObject("cloth");
    InteractiveCloth* cloth = Add<InteractiveCloth>(*object);
    MeshReference reference;
    reference.SetInstanceID(MakeSheetMesh(m_Objects, 4, 1.0F, false, false)->GetInstanceID());
    cloth->SetMeshReference(reference);
    LogCapture log;
    cloth->Create();
    EXPECT_TRUE(log.Contains("Cloth simulation requires normals!"));
    EXPECT_NE(cloth->GetKitCloth(), nullptr);
}

TEST_F(ClothComponentTest, TearingKeepsDrawnIndicesInRangeAndEndsThePressure)
{
    // Without a seam the drawn vertices are the simulated ones; with it they are a separate set
    // that has to grow along with every split.
    for (bool seam : {false, true})
    {
        InteractiveCloth* cloth = HangSheet(10, seam, 0.3F);
        ASSERT_NE(cloth->GetKitCloth(), nullptr);
        // Tearable cloth gets room for twice the vertices and indices.
        EXPECT_EQ(cloth->GetSimulatedPositions().size(), 200u);
        cloth->SetPressure(0.5F);
        EXPECT_TRUE(cloth->GetKitCloth()->GetFlags() & Kit::kClothPressure);
        cloth->SetExternalAcceleration(Vector3f(0.0F, -60.0F, 0.0F));
        // HangSheet adds no renderer by name, so the test takes either way of updating the drawn
        // data: through the renderer if the object has one, else directly on the cloth.
        ClothRenderer* renderer = cloth->GetGameObjectPtr()->QueryComponent<ClothRenderer>();
        for (int i = 0; i < 200; ++i)
        {
            // FixedUpdate goes before the step because it hands the external acceleration to the
            // kit cloth that the step then simulates.
            cloth->FixedUpdate();
            Step(1);
            if (renderer != nullptr)
                renderer->UpdateClothData();
            else
                cloth->UpdateAfterSimulation();
        }
        EXPECT_TRUE(cloth->IsTorn()) << seam;
        EXPECT_FALSE(cloth->GetKitCloth()->GetFlags() & Kit::kClothPressure);
        EXPECT_GT(cloth->GetVertexCount(), 100u);
        const uint16_t* indices = cloth->GetRenderIndices();
        ASSERT_GT(cloth->GetRenderIndexCount(), 0u);
        for (uint32_t i = 0; i < cloth->GetRenderIndexCount(); ++i)
            ASSERT_LT(indices[i], cloth->GetRenderVertexCount()) << seam << " " << i;
        if (seam)
        {
            // Each split adds one drawn vertex for one simulated vertex. The drawn set starts at
            // 110 (100 grid points and 10 twins), so 130 simulated vertices would mean 140 drawn.
            EXPECT_EQ(cloth->GetRenderVertexCount(), 110u + (cloth->GetVertexCount() - 100u));
        }
    }
}

TEST_F(ClothComponentTest, RendererUploadsTheAvailableChannelsAndNamesTheMissingOnes)
{
    RendererScope scope;
    InteractiveCloth* cloth = HangSheet(5);
    ClothRenderer* renderer = Add<ClothRenderer>(*cloth->GetGameObjectPtr());
    ASSERT_NE(renderer->GetVertexBuffer(), nullptr);
    scope.Device().SetLogging(true);
    // The sheet has a single UV set, so the second one asked for here is what must be reported
    // missing. Positions are not asked for, yet they are uploaded.
    const ChannelAssigns channels =
        MakeChannels((1u << kShaderChannelNormal) | (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTexCoord1));
    Step(2);
    renderer->Render(0, channels);
    EXPECT_EQ(renderer->GetMissingChannels(), 1u << kShaderChannelTexCoord1);
    EXPECT_EQ(renderer->GetUploadedChannels(),
              (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelTexCoord0));
    auto* vbo = static_cast<MemoryVBO*>(renderer->GetVertexBuffer());
    EXPECT_EQ(vbo->GetVertexCount(), 25);
    // A 5 by 5 grid has 16 quads of two triangles: 16 * 6 = 96 indices, the same 96 and 25 that
    // the logged draw call carries.
    EXPECT_EQ(vbo->GetIndices().size(), 96u);
    EXPECT_EQ(scope.Device().CountCalls("DrawVBO 0 96 0 0 25"), 1);
    // The bounds cover the world-space vertices; the world matrix is the identity.
    renderer->UpdateTransformInfo();
    const AABB& bounds = renderer->GetClothBounds();
    EXPECT_NEAR(bounds.GetMin().x, 0.0F, 0.1F);
    EXPECT_NEAR(bounds.GetMax().x, 1.0F, 0.1F);
    EXPECT_NEAR(bounds.GetMax().y, 2.0F, 0.1F);
    // A reload takes a new buffer (and returns the old one).
    renderer->AwakeFromLoad(kAwakeCreatedFromCode);
    EXPECT_EQ(renderer->GetUploadedChannels(), 0u);
}

TEST_F(ClothComponentTest, VisibilityPausesOnceAndResumesOnce)
{
    RendererScope scope;
    InteractiveCloth* cloth = HangSheet(4);
    ClothRenderer* renderer = Add<ClothRenderer>(*cloth->GetGameObjectPtr());
    renderer->BecameInvisible();
    // The cloth counts every suspension, so the renderer must take only one for itself however
    // often it is told; otherwise a single BecameVisible could not bring the count back to 0.
    renderer->BecameInvisible();
    EXPECT_EQ(cloth->GetSuspendCount(), 1);
    EXPECT_TRUE(cloth->GetKitCloth()->IsSleeping());
    renderer->BecameVisible();
    renderer->BecameVisible();
    EXPECT_EQ(cloth->GetSuspendCount(), 0);
    EXPECT_FALSE(cloth->GetKitCloth()->IsSleeping());
    renderer->SetPauseWhenNotVisible(false);
    renderer->BecameInvisible();
    EXPECT_EQ(cloth->GetSuspendCount(), 0);
}

class SkinnedClothTest : public ClothComponentTest
{
protected:
    // No bone weights or bones are set here, unlike in AddSkinnedSheet: the tests using this
    // helper play the skinning themselves and pass the posed vertices to SetSkinnedInput.
    SkinnedCloth* MakeSkinned(int n, Mesh*& mesh)
    {
        Zozez::GameObject* object = MakeObject("skinned");
        SkinnedMeshRenderer* renderer = Add<SkinnedMeshRenderer>(*object);
        mesh = MakeSheetMesh(m_Objects, n, 1.0F);
        renderer->SetMesh(mesh);
        SkinnedCloth* cloth = Add<SkinnedCloth>(*object);
        cloth->Create();
        return cloth;
    }
    // Packs the positions as x, y, z without gaps, the 12-byte stride the tests give to
    // SetSkinnedInput; vertex v starts at element 3 * v.
    static std::vector<float> Pose(Mesh& mesh)
    {
        std::vector<float> out;
        for (uint32_t i = 0; i < mesh.GetVertexCount(); ++i)
        {
            const Vector3f p = mesh.GetVertexBegin()[i];
            out.insert(out.end(), {p.x, p.y, p.z});
        }
        return out;
    }
};

TEST_F(SkinnedClothTest, StaysWithinItsMaximumDistancesAndStartsOnItsPose)
{
    Mesh* mesh = nullptr;
    SkinnedCloth* cloth = MakeSkinned(6, mesh);
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    EXPECT_TRUE(cloth->GetKitCloth()->GetFlags() & Kit::kClothDisableCollision);
    EXPECT_NE(cloth->GetKitScene(), PhysicsManager::GetMainScene());
    ASSERT_EQ(cloth->GetCoefficients().size(), 36u);
    EXPECT_EQ(cloth->GetCoefficients()[0].maxDistance, 0.05F);
    EXPECT_EQ(cloth->GetCoefficients()[0].collisionSphereRadius, 0.5F);

    const std::vector<float> pose = Pose(*mesh);
    std::vector<float> skin(pose.size());
    PhysicsManager& manager = GetPhysicsManager();
    // The renderer's output is the skinned pose; the cloth writes its result over it.
    auto frame = [&]
    {
        // The last step overwrote skin, so the pose is restored each frame; otherwise the distance
        // would be measured from the previous result and the cloth could creep away step by step.
        // The cloth writes through the raw pointer during SimulateCloth, so skin must not be
        // reallocated between the two calls.
        skin = pose;
        cloth->SetSkinnedInput(skin.data(), nullptr, nullptr, 12);
        manager.SimulateCloth(0.02F);
    };
    auto largestOffset = [&]
    {
        float largest = 0.0F;
        for (size_t v = 0; v < pose.size(); v += 3)
        {
            const float dx = skin[v] - pose[v], dy = skin[v + 1] - pose[v + 1], dz = skin[v + 2] - pose[v + 2];
            largest = std::max(largest, std::sqrt(dx * dx + dy * dy + dz * dz));
        }
        return largest;
    };
    // Just created, the blend is 0: every maximum distance is 0 and the cloth keeps the pose.
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_LT(largestOffset(), 1e-4F);
    // Blended in, the cloth sags under gravity, never past its maximum distance.
    cloth->SetBlendTarget(1.0F, 0.0F);
    // SetBlendTarget only sets the goal; LateUpdate moves the blend, and with a blend time of 0 it
    // arrives at once.
    cloth->LateUpdate();
    EXPECT_EQ(cloth->GetBlend(), 1.0F);
    for (int i = 0; i < 40; ++i)
        frame();
    const float offset = largestOffset();
    EXPECT_GT(offset, 0.01F);
    EXPECT_LE(offset, 0.05F + 1e-4F);
    for (float f : skin)
        ASSERT_TRUE(std::isfinite(f));
}

// Each skinned cloth gets a cloth scene of its own, and with a job scheduler every scene is
// stepped in a job of its own: the results are those of the scenes stepped one by one.
TEST_F(SkinnedClothTest, ClothScenesStepInJobsAsTheyDoOneByOne)
{
    // A scheduler left over here would turn the run without jobs into one with them, and the
    // comparison would prove nothing.
    ASSERT_EQ(GetJobScheduler(), nullptr);
    auto run = [this](bool withJobs)
    {
        if (withJobs)
            CreateJobScheduler();
        Mesh* meshes[3] = {};
        SkinnedCloth* cloths[3] = {};
        for (int c = 0; c < 3; ++c)
        {
            // Grids of 5, 6 and 7 points a side (25, 36 and 49 vertices), so results that end up
            // with the wrong cloth cannot go unnoticed.
            cloths[c] = MakeSkinned(5 + c, meshes[c]);
            cloths[c]->SetBlendTarget(1.0F, 0.0F);
            cloths[c]->LateUpdate();
        }
        EXPECT_NE(cloths[0]->GetKitScene(), cloths[1]->GetKitScene());
        EXPECT_NE(cloths[1]->GetKitScene(), cloths[2]->GetKitScene());
        std::vector<std::vector<float>> skins(3);
        for (int frame = 0; frame < 20; ++frame)
        {
            for (int c = 0; c < 3; ++c)
            {
                // The assignment takes over the new vector's buffer, so last frame's pointer is
                // dead and the input must be set again before the step.
                skins[c] = Pose(*meshes[c]);
                cloths[c]->SetSkinnedInput(skins[c].data(), nullptr, nullptr, 12);
            }
            // One call steps all three scenes. The results are read straight from skins
            // afterwards, so every job has to be finished when it returns.
            GetPhysicsManager().SimulateCloth(0.02F);
        }
        for (int c = 0; c < 3; ++c)
        {
            // Every scene was stepped: each sheet sagged away from its pose.
            const std::vector<float> pose = Pose(*meshes[c]);
            EXPECT_NE(skins[c], pose) << "cloth " << c;
            // Its scene empties and goes at the next cloth step.
            cloths[c]->Release();
        }
        // This step lets the emptied scenes go while the scheduler still exists, and keeps the
        // first run's scenes out of the second.
        GetPhysicsManager().SimulateCloth(0.02F);
        if (withJobs)
            DestroyJobScheduler();
        return skins;
    };
    const auto alone = run(false);
    const auto inJobs = run(true);
    // No tolerance: each scene does the same arithmetic in the same order on whichever thread it
    // runs, so the floats must match exactly.
    EXPECT_EQ(inJobs, alone);
}

// A frame as the player runs it: the cloth step skins the renderer into its CPU buffer,
// hands it to the cloth, steps and uploads the result; the renderers' skinning pass leaves
// the renderer alone and its draw shows the cloth's result, in the root's frame (the root
// is turned a quarter about y, so a result left in world axes would lie across the pose).
TEST_F(SkinnedClothTest, SkinnedRendererDrawsTheClothsResultInAPlayerFrame)
{
    RendererScope scope;
    Zozez::GameObject* object = MakeObject("skinned", Vector3f(3.0F, 1.0F, 0.0F));
    object->QueryComponent<Transform>()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964F));
    SkinnedCloth* cloth = AddSkinnedSheet(*object, 5);
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    SkinnedMeshRenderer* renderer = object->QueryComponent<SkinnedMeshRenderer>();
    Mesh* mesh = renderer->GetMesh();
    cloth->SetBlendTarget(1.0F, 0.0F);
    cloth->LateUpdate();
    renderer->BecameVisible(); // a camera sees it

    const std::vector<float> pose = Pose(*mesh);
    // Reads the first 12 bytes of a vertex in stream 0, its position, by stepping over whole
    // strides. Without a BufferedVBO it returns the zero vector, which still fails the test:
    // vertex 4 of the pose lies at (1, 0, 0), far more than 0.05 away.
    auto drawn = [&](uint32_t vertex)
    {
        auto* vbo = dynamic_cast<BufferedVBO*>(renderer->GetSkinnedVBO());
        Vector3f p(0, 0, 0);
        if (vbo != nullptr)
            std::memcpy(&p, vbo->GetSourceStreamPointer(0) + size_t(vertex) * vbo->GetSourceStream(0).stride, 12);
        return p;
    };
    PhysicsManager& manager = GetPhysicsManager();
    for (int frame = 0; frame < 30; ++frame)
    {
        manager.SimulateCloth(0.02F);
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(1, nullptr);
        renderer->Render(0, MakeChannels(1u << kShaderChannelNormal));
    }
    ASSERT_NE(renderer->GetSkinnedVBO(), nullptr);
    EXPECT_EQ(scope.Device().CountCalls("DrawVBO"), 30);
    float largest = 0.0F;
    float sag = 0.0F;
    for (uint32_t v = 0; v < mesh->GetVertexCount(); ++v)
    {
        const Vector3f p = drawn(v);
        ASSERT_TRUE(Finite(p));
        // The pose is in the root's frame, so it can be compared directly. In world axes the
        // quarter turn would take (1, 0, 0) to (0, 0, -1), an offset of about 1.41 against the
        // allowed 0.05.
        const Vector3f offset = p - Vector3f(pose[v * 3], pose[v * 3 + 1], pose[v * 3 + 2]);
        largest = std::max(largest, Magnitude(offset));
        sag = std::min(sag, offset.y);
    }
    EXPECT_LE(largest, 0.05F + 1e-4F) << "within the maximum distance of the root-space pose";
    EXPECT_LT(sag, -0.01F) << "the drawn vertices are the cloth's, sagging under gravity";
}

TEST_F(SkinnedClothTest, ClothScenesWaitWhileTheSmoothedFrameTimeIsZero)
{
    Mesh* mesh = nullptr;
    SkinnedCloth* cloth = MakeSkinned(4, mesh);
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    cloth->SetBlendTarget(1.0F, 0.0F);
    cloth->LateUpdate();
    // A manager of its own starts with a smoothed frame time of 0 (kept for the process:
    // its destructor would detach the shared report handlers).
    auto* manager = static_cast<PhysicsManager*>(Produce(kClassIDPhysicsManager, 0, kMemManager, kCreateObjectDefault));
    manager->Reset();
    const std::vector<float> pose = Pose(*mesh);
    std::vector<float> skin = pose;
    cloth->SetSkinnedInput(skin.data(), nullptr, nullptr, 12);
    // A delta of 0 leaves the smoothed frame time at 0, the state in which the cloth scenes are
    // held back.
    manager->SimulateCloth(0.0F);
    EXPECT_EQ(manager->GetSmoothedFrameTime(), 0.0F);
    EXPECT_EQ(skin, pose) << "nothing stepped, nothing written back";
    for (int i = 0; i < 5; ++i)
    {
        skin = pose;
        cloth->SetSkinnedInput(skin.data(), nullptr, nullptr, 12);
        manager->SimulateCloth(0.02F);
    }
    // Five equal steps must give exactly 0.02; an average creeping up from 0 would still be below
    // it.
    EXPECT_EQ(manager->GetSmoothedFrameTime(), 0.02F);
    EXPECT_NE(skin, pose);
}

// While the cloth scenes wait (smoothed frame time 0) the skinned input, which arrives in
// world axes, still goes back into the renderer's output in the root's frame.
TEST_F(SkinnedClothTest, UnsteppedClothHandsItsInputBackInTheRootsFrame)
{
    Zozez::GameObject* object = MakeObject("skinned");
    object->QueryComponent<Transform>()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964F));
    SkinnedCloth* cloth = AddSkinnedSheet(*object, 4);
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    auto* manager = static_cast<PhysicsManager*>(Produce(kClassIDPhysicsManager, 0, kMemManager, kCreateObjectDefault));
    manager->Reset();
    Mesh* mesh = object->QueryComponent<SkinnedMeshRenderer>()->GetMesh();
    const std::vector<float> pose = Pose(*mesh);
    // The pose turned into world axes, as the cloth step skins it.
    std::vector<float> skin(pose.size());
    for (size_t v = 0; v < pose.size(); v += 3)
    {
        // Turns (1, 0, 0) into (0, 0, -1). The vertices with x = 0 lie on the axis and do not
        // move, so it is the other columns that show whether the input was turned back.
        const Vector3f p = RotateVectorByQuat(object->QueryComponent<Transform>()->GetRotation(),
                                              Vector3f(pose[v], pose[v + 1], pose[v + 2]));
        skin[v] = p.x;
        skin[v + 1] = p.y;
        skin[v + 2] = p.z;
    }
    cloth->SetSkinnedInput(skin.data(), nullptr, nullptr, 12);
    manager->SimulateCloth(0.0F);
    ASSERT_EQ(manager->GetSmoothedFrameTime(), 0.0F);
    for (size_t v = 0; v < pose.size(); ++v)
        ASSERT_NEAR(skin[v], pose[v], 1e-5F) << v;
}

TEST_F(SkinnedClothTest, NewVertexSetRebuildsTheKitCloth)
{
    Mesh* mesh = nullptr;
    SkinnedCloth* cloth = MakeSkinned(4, mesh);
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    EXPECT_EQ(cloth->GetKitCloth()->GetNumberOfParticles(), 16u);
    Mesh* larger = MakeSheetMesh(m_Objects, 7, 1.0F);
    cloth->GetGameObjectPtr()->QueryComponent<SkinnedMeshRenderer>()->SetMesh(larger);
    // SetSkinnedInput is the call after which the rebuilt cloth is expected, so its data must
    // already have the new mesh's 49 vertices.
    std::vector<float> skin = Pose(*larger);
    cloth->SetSkinnedInput(skin.data(), nullptr, nullptr, 12);
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    EXPECT_EQ(cloth->GetKitCloth()->GetNumberOfParticles(), 49u);
    EXPECT_EQ(cloth->GetCoefficients().size(), 49u);
}

TEST_F(SkinnedClothTest, LayoutsRoundTripWithShortCoefficientListsFilled)
{
    Mesh* mesh = nullptr;
    SkinnedCloth* cloth = MakeSkinned(3, mesh);
    cloth->SetWorldVelocityScale(0.25F);
    // Two entries for a mesh of nine vertices: the stored list keeps its own length, and reading
    // it back does not fill it up.
    cloth->GetCoefficients().resize(2);
    cloth->GetCoefficients()[1].maxDistance = 0.2F;
    const std::vector<uint8_t> bytes = WriteObjectBytes(*cloth);
    SkinnedCloth* copy = Add<SkinnedCloth>(*MakeObject("copy"));
    ReadObjectBytes(*copy, bytes);
    EXPECT_EQ(copy->GetWorldVelocityScale(), 0.25F);
    ASSERT_EQ(copy->GetCoefficients().size(), 2u);
    EXPECT_EQ(copy->GetCoefficients()[1].maxDistance, 0.2F);
    // Applied to the vertex count, the missing entries take their defaults.
    cloth->ApplyCoefficients();
    // Entries 2 to 8 were missing, so the last one, 8, shows that filling reached the end.
    ASSERT_EQ(cloth->GetCoefficients().size(), 9u);
    EXPECT_EQ(cloth->GetCoefficients()[8].maxDistance, 0.05F);
    EXPECT_EQ(cloth->GetCoefficients()[8].collisionSphereRadius, 0.5F);

    InteractiveCloth* source = HangSheet(3, false, 0.25F);
    source->SetFriction(0.3F);
    InteractiveCloth* target = Add<InteractiveCloth>(*MakeObject("target"));
    ReadObjectBytes(*target, WriteObjectBytes(*source));
    EXPECT_EQ(target->GetFriction(), 0.3F);
    EXPECT_EQ(target->GetTearFactor(), 0.25F);
    EXPECT_EQ(target->GetThickness(), 0.05F);
    // Mesh and colliders are stored as references, so the copy points to the same objects as the
    // source, in the same order.
    EXPECT_EQ(target->GetMeshReference().GetInstanceID(), source->GetMeshReference().GetInstanceID());
    ASSERT_EQ(target->GetAttachedColliders().size(), 2u);
    EXPECT_EQ(target->GetAttachedColliders()[1].m_Collider.GetInstanceID(),
              source->GetAttachedColliders()[1].m_Collider.GetInstanceID());
}

} // namespace
