#pragma once
// Shared scenes for the physics kit's tests and benchmark: a kit with one scene, and
// helpers that add grounds, boxes and spheres with a few lines.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/physicskit/Actor.h"
#include "platform/physicskit/KitCallbacks.h"
#include "platform/physicskit/Material.h"
#include "platform/physicskit/PhysicsSdk.h"
#include "platform/physicskit/Scene.h"
#include "platform/physicskit/Shape.h"

namespace KitTest
{

using namespace PhysicsKit;

// Collects the kit's errors so tests can assert on them.
class RecordingOutput final : public OutputStream
{
public:
    void ReportError(ErrorCode, const char* message, const char*, int) override { errors.emplace_back(message); }
    void Print(const char*) override {}
    bool Saw(const std::string& fragment) const
    {
        for (const std::string& e : errors)
            if (e.find(fragment) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> errors;
};

struct KitWorld
{
    explicit KitWorld(const Vec3& gravity = {0.0f, -9.81f, 0.0f}, float step = 0.02f)
    {
        SdkDesc sdkDesc;
        sdkDesc.outputStream = &output;
        sdk = PhysicsSdk::Create(sdkDesc);
        SceneDesc sceneDesc;
        sceneDesc.gravity = gravity;
        sceneDesc.maxTimestep = step;
        sceneDesc.timeStepMethod = TimeStepMethod::Variable;
        scene = sdk->CreateScene(sceneDesc);
    }
    ~KitWorld() { sdk->Release(); }
    KitWorld(const KitWorld&) = delete;
    KitWorld& operator=(const KitWorld&) = delete;

    void Step(float dt = 0.02f, int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            scene->Simulate(dt);
            scene->FlushStream();
            scene->FetchResults(true);
        }
    }

    Actor* AddStatic(const ShapeDesc& shape, const Pose& pose = {})
    {
        ActorDesc desc;
        desc.globalPose = pose;
        desc.shapes = &shape;
        desc.shapeCount = 1;
        return scene->CreateActor(desc);
    }

    // A ground box whose top face is the plane y = top.
    Actor* AddGround(float top = 0.0f, uint16_t materialIndex = 0)
    {
        ShapeDesc shape = ShapeDesc::MakeBox({50.0f, 0.5f, 50.0f});
        shape.materialIndex = materialIndex;
        return AddStatic(shape, {{0.0f, top - 0.5f, 0.0f}, {}});
    }

    Actor* AddDynamic(const ShapeDesc& shape, const Pose& pose, float mass = 1.0f)
    {
        BodyDesc body;
        body.mass = mass;
        body.angularDamping = 0.0f;
        ActorDesc desc;
        desc.globalPose = pose;
        desc.body = &body;
        desc.shapes = &shape;
        desc.shapeCount = 1;
        return scene->CreateActor(desc);
    }

    Actor* AddBox(const Vec3& position, const Vec3& halfExtents = {0.5f, 0.5f, 0.5f}, float mass = 1.0f)
    {
        return AddDynamic(ShapeDesc::MakeBox(halfExtents), {position, {}}, mass);
    }

    Actor* AddSphere(const Vec3& position, float radius = 0.5f, float mass = 1.0f, uint16_t materialIndex = 0)
    {
        ShapeDesc shape = ShapeDesc::MakeSphere(radius);
        shape.materialIndex = materialIndex;
        return AddDynamic(shape, {position, {}}, mass);
    }

    RecordingOutput output;
    PhysicsSdk* sdk = nullptr;
    Scene* scene = nullptr;
};

// Boxes of 1 m stacked in columns of `height`, columns 1.5 m apart on a square grid.
inline std::vector<Vec3> StackPositions(int count, int height)
{
    std::vector<Vec3> positions;
    const int columns = (count + height - 1) / height;
    int side = 1;
    while (side * side < columns)
        ++side;
    for (int i = 0; i < count; ++i)
    {
        const int column = i / height;
        const int level = i % height;
        positions.push_back({static_cast<float>(column % side) * 1.5f, 0.5f + static_cast<float>(level) * 1.0f,
                             static_cast<float>(column / side) * 1.5f});
    }
    return positions;
}

// Boxes dropped in loose layers over a 10 x 10 area: a pile once they land.
inline std::vector<Vec3> PilePositions(int count)
{
    std::vector<Vec3> positions;
    for (int i = 0; i < count; ++i)
    {
        const int layer = i / 100;
        const int cell = i % 100;
        const float jitter = static_cast<float>((i * 37) % 11) * 0.02f;
        positions.push_back({static_cast<float>(cell % 10) * 1.1f + jitter, 1.0f + static_cast<float>(layer) * 1.2f,
                             static_cast<float>(cell / 10) * 1.1f - jitter});
    }
    return positions;
}

// Bit pattern hash of floats: equal only for bit-identical values.
inline uint64_t HashFloats(uint64_t hash, const float* values, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        uint32_t bits;
        std::memcpy(&bits, &values[i], 4);
        hash = (hash ^ bits) * 1099511628211ull;
    }
    return hash;
}

} // namespace KitTest
