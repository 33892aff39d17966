#include "platform/physicskit/PhysicsSdk.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include <btBulletDynamicsCommon.h>

#include "foundation/Logging/LogAssert.h"
#include "platform/physicskit/Actor.h"
#include "platform/physicskit/CcdSkeleton.h"
#include "platform/physicskit/ClothDesc.h"
#include "platform/physicskit/ClothMesh.h"
#include "platform/physicskit/ConvexMesh.h"
#include "platform/physicskit/KitCallbacks.h"
#include "platform/physicskit/Scene.h"
#include "platform/physicskit/Shape.h"
#include "platform/physicskit/HeightField.h"
#include "platform/physicskit/TriangleMesh.h"
#include "platform/physicskit/detail/CookedFormat.h"

namespace PhysicsKit
{
namespace
{

// Bullet's allocation hooks are process-wide: the first kit given an allocator installs
// it for the rest of the process.
Allocator* g_KitAllocator = nullptr;

// Bullet frees and makes again blocks of the same sizes step after step: the pair
// algorithms and proxies of a body whose shape was rebuilt, contact manifold lists, the
// constraints of its joints. Freed blocks of up to kLargestCachedBlock bytes wait on a list
// per size class for the next request of that class, up to kMostCachedBytes in each pool.
// Each block starts with two header words before the address Bullet gets: the size class
// (or kUncached), marked with kOwnMark when the block belongs to the own pool, and the
// address the kit allocator returned.
constexpr size_t kBlockHeader = 2 * sizeof(void*);
constexpr size_t kSmallClassStep = 16;
constexpr size_t kSmallClasses = 64; // 16 to 1,024 bytes
constexpr size_t kLargeClasses = 4;  // 2, 4, 8 and 16 KiB
constexpr size_t kLargestCachedBlock = size_t(1024) << kLargeClasses;
constexpr size_t kMostCachedBytes = size_t(4) << 20;
constexpr uintptr_t kUncached = ~uintptr_t(0);
constexpr uintptr_t kOwnMark = uintptr_t(1) << 30;
constexpr size_t kCacheLine = 64;

size_t BlockClassSize(size_t sizeClass)
{
    return sizeClass < kSmallClasses ? (sizeClass + 1) * kSmallClassStep : size_t(2048) << (sizeClass - kSmallClasses);
}

struct BlockLists
{
    void* lists[kSmallClasses + kLargeClasses] = {};
    uint32_t counts[kSmallClasses + kLargeClasses] = {};
    size_t cachedBytes = 0;

    void* Pop(uintptr_t sizeClass)
    {
        void* block = lists[sizeClass];
        if (block)
        {
            lists[sizeClass] = *static_cast<void**>(block);
            --counts[sizeClass];
            cachedBytes -= BlockClassSize(sizeClass);
        }
        return block;
    }

    bool Push(void* block, uintptr_t sizeClass)
    {
        if (cachedBytes + BlockClassSize(sizeClass) > kMostCachedBytes)
            return false;
        *static_cast<void**>(block) = lists[sizeClass];
        lists[sizeClass] = block;
        ++counts[sizeClass];
        cachedBytes += BlockClassSize(sizeClass);
        return true;
    }
};

// Two pools: the own pool of the thread that installed the allocator (the one that makes
// and steps the scenes), used without a lock, and the shared pool under a lock for every
// other thread (cloth scenes stepped in jobs, cooking on the loading thread). A block goes
// back to the own pool only when the installing thread frees a block of that pool; blocks
// freed across threads go to the shared pool, where the installing thread looks after a
// miss in its own.
struct SharedBlockLists
{
    std::mutex mutex;
    BlockLists blocks;
};

thread_local bool t_OwnsBlockLists = false;

BlockLists& GetOwnBlockLists()
{
    static BlockLists* lists = new BlockLists();
    return *lists;
}

SharedBlockLists& GetSharedBlockLists()
{
    static SharedBlockLists* shared = new SharedBlockLists();
    return *shared;
}

// Free blocks each new scene finds cached, by size class, whatever the scenes before it gave
// back: a step that makes more pairs, manifolds or solver rows than any step before takes
// them from here. Most are small: pair hash tables, manifold and child algorithm lists.
struct ReadyBlocks
{
    size_t upToClassSize;
    uint32_t count;
};
// The counts cover the shipped levels' busiest steps: 16-byte manifold, child-algorithm and
// pair-table arrays, compound algorithms and their pair caches (up to 256 bytes), and joint
// constraints (2 KiB).
constexpr ReadyBlocks kReadyBlocks[] = {{16, 1024}, {32, 256}, {64, 128}, {256, 64}, {512, 16}, {1024, 4}, {2048, 32}};

// The class of a request of size bytes, or kUncached.
uintptr_t BlockClassOf(size_t size)
{
    if (size == 0)
        size = 1;
    if (size <= kSmallClasses * kSmallClassStep)
        return (size + kSmallClassStep - 1) / kSmallClassStep - 1;
    if (size > kLargestCachedBlock)
        return kUncached;
    uintptr_t sizeClass = kSmallClasses;
    while (BlockClassSize(sizeClass) < size)
        ++sizeClass;
    return sizeClass;
}

uintptr_t& BlockClassWord(void* block)
{
    return static_cast<uintptr_t*>(block)[-2];
}

// A new block from the kit allocator with its header.
void* MakeBlock(size_t bytes, size_t align, uintptr_t classWord)
{
    uint8_t* raw = static_cast<uint8_t*>(g_KitAllocator->Malloc(bytes + align + kBlockHeader));
    if (!raw)
        return nullptr;
    uintptr_t aligned = (reinterpret_cast<uintptr_t>(raw) + kBlockHeader + align - 1) & ~(uintptr_t(align) - 1);
    reinterpret_cast<void**>(aligned)[-1] = raw;
    reinterpret_cast<uintptr_t*>(aligned)[-2] = classWord;
    return reinterpret_cast<void*>(aligned);
}

void* SdkAlignedAlloc(size_t size, int alignment)
{
    const uintptr_t sizeClass = alignment <= 16 ? BlockClassOf(size) : kUncached;
    if (sizeClass != kUncached)
    {
        const bool own = t_OwnsBlockLists;
        if (own)
            if (void* block = GetOwnBlockLists().Pop(sizeClass))
                return block;
        void* block = nullptr;
        {
            SharedBlockLists& shared = GetSharedBlockLists();
            std::lock_guard<std::mutex> lock(shared.mutex);
            block = shared.blocks.Pop(sizeClass);
        }
        const uintptr_t classWord = own ? sizeClass | kOwnMark : sizeClass;
        if (block)
        {
            BlockClassWord(block) = classWord;
            return block;
        }
        // A block of one cache line's size starts on a line (the broadphase tree's nodes:
        // a walk reads each node whole).
        const size_t bytes = BlockClassSize(sizeClass);
        return MakeBlock(bytes, bytes == kCacheLine ? kCacheLine : 16, classWord);
    }
    const size_t align = alignment > 16 ? static_cast<size_t>(alignment) : 16u;
    return MakeBlock(size, align, kUncached);
}

void SdkAlignedFree(void* memory)
{
    if (!memory)
        return;
    const uintptr_t classWord = BlockClassWord(memory);
    if (classWord != kUncached)
    {
        const uintptr_t sizeClass = classWord & ~kOwnMark;
        if ((classWord & kOwnMark) != 0 && t_OwnsBlockLists)
        {
            if (GetOwnBlockLists().Push(memory, sizeClass))
                return;
        }
        else
        {
            SharedBlockLists& shared = GetSharedBlockLists();
            std::lock_guard<std::mutex> lock(shared.mutex);
            if (shared.blocks.Push(memory, sizeClass))
                return;
        }
    }
    g_KitAllocator->Free(static_cast<void**>(memory)[-1]);
}

void* SdkAlloc(size_t size)
{
    return SdkAlignedAlloc(size, 16);
}

void ReleaseBlocks(BlockLists& blocks)
{
    for (void*& list : blocks.lists)
    {
        while (void* block = list)
        {
            list = *static_cast<void**>(block);
            g_KitAllocator->Free(static_cast<void**>(block)[-1]);
        }
    }
    for (uint32_t& count : blocks.counts)
        count = 0;
    blocks.cachedBytes = 0;
}

// Gives the cached blocks back to the kit allocator: the shared pool's, and the own pool's
// on the installing thread.
void ReleaseCachedBlocks()
{
    if (!g_KitAllocator)
        return;
    if (t_OwnsBlockLists)
        ReleaseBlocks(GetOwnBlockLists());
    SharedBlockLists& shared = GetSharedBlockLists();
    std::lock_guard<std::mutex> lock(shared.mutex);
    ReleaseBlocks(shared.blocks);
}

// Tops the calling thread's pool up to kReadyBlocks (within kMostCachedBytes).
void ReadyBlocksIn(BlockLists& blocks, uintptr_t mark)
{
    for (uintptr_t sizeClass = 0; sizeClass < kSmallClasses + kLargeClasses; ++sizeClass)
    {
        const size_t bytes = BlockClassSize(sizeClass);
        uint32_t ready = 0;
        for (const ReadyBlocks& entry : kReadyBlocks)
            if (bytes <= entry.upToClassSize)
            {
                ready = entry.count;
                break;
            }
        while (blocks.counts[sizeClass] < ready && blocks.cachedBytes + bytes <= kMostCachedBytes)
        {
            void* block = MakeBlock(bytes, 16, sizeClass | mark);
            if (!block)
                return;
            blocks.Push(block, sizeClass);
        }
    }
}

void ReadyCachedBlocks()
{
    if (!g_KitAllocator)
        return;
    if (t_OwnsBlockLists)
    {
        ReadyBlocksIn(GetOwnBlockLists(), kOwnMark);
        return;
    }
    SharedBlockLists& shared = GetSharedBlockLists();
    std::lock_guard<std::mutex> lock(shared.mutex);
    ReadyBlocksIn(shared.blocks, 0);
}

struct ParameterInfo
{
    float defaultValue;
    float minValue;
    float maxValue;
};

constexpr ParameterInfo kParameterInfo[] = {
    {0.025f, 0.0f, kMaxReal},         // SkinWidth
    {0.0225f, 0.0f, kMaxReal},        // DefaultSleepLinVelSquared
    {0.0196f, 0.0f, kMaxReal},        // DefaultSleepAngVelSquared
    {-2.0f, -kMaxReal, 0.0f},         // BounceThreshold
    {7.0f, 1e-6f, kMaxReal},          // MaxAngularVelocity
    {0.0f, -kMaxReal, kMaxReal},      // ContinuousCd
    {0.01f, 0.0f, kMaxReal},          // CcdEpsilon
    {1.0f, -kMaxReal, kMaxReal},      // ImprovedSpringSolver
};
static_assert(sizeof(kParameterInfo) / sizeof(kParameterInfo[0]) == static_cast<size_t>(Parameter::Count));

} // namespace

PhysicsSdk* PhysicsSdk::Create(const SdkDesc& desc)
{
    if (desc.allocator)
    {
        if (g_KitAllocator && g_KitAllocator != desc.allocator)
        {
            ZZ_LOG_ERROR("PhysicsSdk::Create: another allocator is installed for the process already");
            return nullptr;
        }
        if (!g_KitAllocator)
        {
            g_KitAllocator = desc.allocator;
            t_OwnsBlockLists = true;
            btAlignedAllocSetCustomAligned(&SdkAlignedAlloc, &SdkAlignedFree);
            btAlignedAllocSetCustom(&SdkAlloc, &SdkAlignedFree);
        }
    }
    // Bodies sleep after resting this long; it stands for the kit's wake counter.
    gDeactivationTime = kDefaultWakeCounter;
    PhysicsSdk* sdk = new PhysicsSdk();
    sdk->m_Output = desc.outputStream;
    for (int i = 0; i < static_cast<int>(Parameter::Count); ++i)
        sdk->m_Parameters[i] = kParameterInfo[i].defaultValue;
    return sdk;
}

void PhysicsSdk::Release()
{
    while (!m_Scenes.empty())
        ReleaseScene(*m_Scenes.back());
    Scene::DropKeptReports();
    for (TriangleMesh* mesh : m_TriangleMeshes)
        delete mesh;
    for (ConvexMesh* mesh : m_ConvexMeshes)
        delete mesh;
    for (ClothMesh* mesh : m_ClothMeshes)
        delete mesh;
    for (HeightField* field : m_HeightFields)
        delete field;
    for (CcdSkeleton* skeleton : m_Skeletons)
        delete skeleton;
    delete this;
    ReleaseCachedBlocks();
}

void PhysicsSdk::Report(ErrorCode code, const char* file, int line, const char* format, ...) const
{
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    if (m_Output)
        m_Output->ReportError(code, message, file, line);
    else if (code == ErrorCode::Warning)
        ZZ_LOG_WARNING("%s", message);
    else
        ZZ_LOG_ERROR("%s", message);
}

bool PhysicsSdk::SetParameter(Parameter parameter, float value)
{
    const int index = static_cast<int>(parameter);
    if (index < 0 || index >= static_cast<int>(Parameter::Count))
        return false;
    const ParameterInfo& info = kParameterInfo[index];
    if (!std::isfinite(value) || value < info.minValue || value > info.maxValue)
    {
        Report(ErrorCode::InvalidParameter, __FILE__, __LINE__, "PhysicsSdk::SetParameter: value %g is out of range for parameter %d",
               static_cast<double>(value), index);
        return false;
    }
    m_Parameters[index] = value;
    ApplyParametersToScenes();
    return true;
}

float PhysicsSdk::GetParameter(Parameter parameter) const
{
    const int index = static_cast<int>(parameter);
    return (index >= 0 && index < static_cast<int>(Parameter::Count)) ? m_Parameters[index] : 0.0f;
}

void PhysicsSdk::ApplyParametersToScenes()
{
    for (Scene* scene : m_Scenes)
        scene->ApplyParameters();
}

Scene* PhysicsSdk::CreateScene(const SceneDesc& desc)
{
    if (!desc.gravity.IsFinite() || !(desc.maxTimestep > 0.0f) || desc.maxIter == 0)
    {
        Report(ErrorCode::InvalidParameter, __FILE__, __LINE__, "PhysicsSdk::CreateScene: the scene description is invalid");
        return nullptr;
    }
    ReadyCachedBlocks();
    Scene* scene = new Scene(*this, desc);
    m_Scenes.push_back(scene);
    return scene;
}

void PhysicsSdk::ReleaseScene(Scene& scene)
{
    auto it = std::find(m_Scenes.begin(), m_Scenes.end(), &scene);
    ZZ_FAIL_COND(it == m_Scenes.end(), "PhysicsSdk::ReleaseScene: the scene belongs to another kit");
    m_Scenes.erase(it);
    delete &scene;
    // The blocks the scene gave back stay cached (at most kMostCachedBytes) for the next
    // scene, which mostly makes the same kinds of pairs, manifolds and constraints.
}

TriangleMesh* PhysicsSdk::CreateTriangleMesh(Stream& stream)
{
    detail::CookedTriangleMesh cooked;
    std::string error;
    if (!detail::ReadCookedTriangleMesh(stream, cooked, error))
    {
        Report(ErrorCode::InvalidParameter, __FILE__, __LINE__, "PhysicsSdk::CreateTriangleMesh: %s", error.c_str());
        return nullptr;
    }
    TriangleMesh* mesh = new TriangleMesh();
    mesh->m_Vertices = std::move(cooked.vertices);
    mesh->m_Indices = std::move(cooked.indices);
    mesh->Build();
    m_TriangleMeshes.push_back(mesh);
    return mesh;
}

ConvexMesh* PhysicsSdk::CreateConvexMesh(Stream& stream)
{
    detail::CookedConvexMesh cooked;
    std::string error;
    if (!detail::ReadCookedConvexMesh(stream, cooked, error))
    {
        Report(ErrorCode::InvalidParameter, __FILE__, __LINE__, "PhysicsSdk::CreateConvexMesh: %s", error.c_str());
        return nullptr;
    }
    ConvexMesh* mesh = new ConvexMesh();
    mesh->m_Points = std::move(cooked.points);
    mesh->m_Triangles = std::move(cooked.triangles);
    mesh->m_Volume = cooked.volume;
    mesh->m_CenterOfMass = Vec3(cooked.centerOfMass[0], cooked.centerOfMass[1], cooked.centerOfMass[2]);
    std::copy(cooked.inertia, cooked.inertia + 9, mesh->m_Inertia);
    m_ConvexMeshes.push_back(mesh);
    return mesh;
}

ClothMesh* PhysicsSdk::CreateClothMesh(Stream& stream)
{
    detail::CookedTriangleMesh cooked;
    uint32_t flags = 0;
    std::string error;
    if (!detail::ReadCookedClothMesh(stream, cooked, flags, error) || cooked.vertices.size() / 3 > kMaxClothVertices)
    {
        Report(ErrorCode::InvalidParameter, __FILE__, __LINE__, "PhysicsSdk::CreateClothMesh: %s",
               error.empty() ? "too many vertices" : error.c_str());
        return nullptr;
    }
    ClothMesh* mesh = new ClothMesh();
    mesh->m_Vertices = std::move(cooked.vertices);
    mesh->m_Indices = std::move(cooked.indices);
    mesh->m_Flags = flags;
    m_ClothMeshes.push_back(mesh);
    return mesh;
}

void PhysicsSdk::ReleaseClothMesh(ClothMesh& mesh)
{
    auto it = std::find(m_ClothMeshes.begin(), m_ClothMeshes.end(), &mesh);
    ZZ_FAIL_COND(it == m_ClothMeshes.end(), "PhysicsSdk::ReleaseClothMesh: the mesh belongs to another kit");
    if (mesh.m_References != 0)
    {
        Report(ErrorCode::InvalidOperation, __FILE__, __LINE__, "PhysicsSdk::ReleaseClothMesh: %u cloths still use the mesh",
               mesh.m_References);
        return;
    }
    m_ClothMeshes.erase(it);
    delete &mesh;
}

void PhysicsSdk::ReleaseTriangleMesh(TriangleMesh& mesh)
{
    auto it = std::find(m_TriangleMeshes.begin(), m_TriangleMeshes.end(), &mesh);
    ZZ_FAIL_COND(it == m_TriangleMeshes.end(), "PhysicsSdk::ReleaseTriangleMesh: the mesh belongs to another kit");
    if (mesh.m_References != 0)
    {
        Report(ErrorCode::InvalidOperation, __FILE__, __LINE__, "PhysicsSdk::ReleaseTriangleMesh: %u shapes still use the mesh",
               mesh.m_References);
        return;
    }
    m_TriangleMeshes.erase(it);
    delete &mesh;
}

void PhysicsSdk::ReleaseConvexMesh(ConvexMesh& mesh)
{
    auto it = std::find(m_ConvexMeshes.begin(), m_ConvexMeshes.end(), &mesh);
    ZZ_FAIL_COND(it == m_ConvexMeshes.end(), "PhysicsSdk::ReleaseConvexMesh: the mesh belongs to another kit");
    if (mesh.m_References != 0)
    {
        Report(ErrorCode::InvalidOperation, __FILE__, __LINE__, "PhysicsSdk::ReleaseConvexMesh: %u shapes still use the mesh",
               mesh.m_References);
        return;
    }
    m_ConvexMeshes.erase(it);
    delete &mesh;
}

HeightField* PhysicsSdk::CreateHeightField(const HeightFieldDesc& desc)
{
    HeightField* field = new HeightField();
    if (!field->Load(desc, true))
    {
        delete field;
        Report(ErrorCode::InvalidParameter, __FILE__, __LINE__, "PhysicsSdk::CreateHeightField: invalid description");
        return nullptr;
    }
    m_HeightFields.push_back(field);
    return field;
}

bool PhysicsSdk::ReloadHeightField(HeightField& field, const HeightFieldDesc& desc)
{
    if (field.Load(desc, false))
        return true;
    Report(ErrorCode::InvalidParameter, __FILE__, __LINE__,
           "PhysicsSdk::ReloadHeightField: the description does not fit the height field");
    return false;
}

void PhysicsSdk::ReleaseHeightField(HeightField& field)
{
    auto it = std::find(m_HeightFields.begin(), m_HeightFields.end(), &field);
    ZZ_FAIL_COND(it == m_HeightFields.end(), "PhysicsSdk::ReleaseHeightField: the field belongs to another kit");
    if (field.m_References != 0)
    {
        Report(ErrorCode::InvalidOperation, __FILE__, __LINE__, "PhysicsSdk::ReleaseHeightField: %u shapes still use the field",
               field.m_References);
        return;
    }
    m_HeightFields.erase(it);
    delete &field;
}

CcdSkeleton* PhysicsSdk::CreateCcdSkeleton(const SimpleTriangleMeshDesc& desc)
{
    if (desc.numVertices == 0 || !desc.points || desc.pointStrideBytes < 12)
    {
        Report(ErrorCode::InvalidParameter, __FILE__, __LINE__, "PhysicsSdk::CreateCcdSkeleton: the skeleton has no points");
        return nullptr;
    }
    Vec3 lo(kMaxReal, kMaxReal, kMaxReal);
    Vec3 hi(-kMaxReal, -kMaxReal, -kMaxReal);
    const uint8_t* base = static_cast<const uint8_t*>(desc.points);
    for (uint32_t i = 0; i < desc.numVertices; ++i)
    {
        float p[3];
        std::memcpy(p, base + size_t(i) * desc.pointStrideBytes, sizeof p);
        const Vec3 v(p[0], p[1], p[2]);
        if (!v.IsFinite())
        {
            Report(ErrorCode::InvalidParameter, __FILE__, __LINE__, "PhysicsSdk::CreateCcdSkeleton: a point is not finite");
            return nullptr;
        }
        lo = Vec3(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
        hi = Vec3(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
    }
    CcdSkeleton* skeleton = new CcdSkeleton();
    skeleton->m_Bounds = {lo, hi};
    const Vec3 half = (hi - lo) * 0.5f;
    skeleton->m_SweptRadius = std::max(1e-4f, std::min(half.x, std::min(half.y, half.z)));
    skeleton->m_VertexCount = desc.numVertices;
    m_Skeletons.push_back(skeleton);
    return skeleton;
}

void PhysicsSdk::ReleaseCcdSkeleton(CcdSkeleton& skeleton)
{
    auto it = std::find(m_Skeletons.begin(), m_Skeletons.end(), &skeleton);
    ZZ_FAIL_COND(it == m_Skeletons.end(), "PhysicsSdk::ReleaseCcdSkeleton: the skeleton belongs to another kit");
    for (Scene* scene : m_Scenes)
        for (uint32_t a = 0; a < scene->GetNbActors(); ++a)
        {
            Actor* actor = scene->GetActor(a);
            for (uint32_t s = 0; s < actor->GetNbShapes(); ++s)
                if (actor->GetShape(s)->GetCcdSkeleton() == &skeleton)
                    actor->GetShape(s)->SetCcdSkeleton(nullptr);
        }
    m_Skeletons.erase(it);
    delete &skeleton;
}

} // namespace PhysicsKit
