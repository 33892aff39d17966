#pragma once
// Memory labels: each allocation names one; the label picks the allocator and
// the accounting bucket. Values equal the position in this list.

#include <cstdint>

using MemoryLabel = int32_t;

// One X-macro list keeps the names, constants and printed texts in step.
#define ZZ_MEMORY_LABELS(X) \
    X(Default) \
    X(Permanent) \
    X(NewDelete) \
    X(MallocFree) \
    X(Thread) \
    X(PVS) \
    X(Manager) \
    X(DynamicGeometry) \
    X(VertexData) \
    X(ImmediateGeometry) \
    X(Geometry) \
    X(BatchedGeometry) \
    X(Particles) \
    X(Texture) \
    X(Shader) \
    X(TextureCache) \
    X(GfxDevice) \
    X(GfxThread) \
    X(Animation) \
    X(Audio) \
    X(AudioData) \
    X(AudioProcessing) \
    X(FMOD) \
    X(FMODStream) \
    X(FMODSample) \
    X(FMODExtraDSP) \
    X(Font) \
    X(Physics) \
    X(Serialization) \
    X(Input) \
    X(IO) \
    X(IO2) \
    X(ThreadStack) \
    X(TextAsset) \
    X(GarbageCollector) \
    X(GLib) \
    X(GLibImage) \
    X(Mono) \
    X(MonoCode) \
    X(ScriptingNativeRuntime) \
    X(BaseObject) \
    X(Resource) \
    X(Renderer) \
    X(Transform) \
    X(File) \
    X(TempOverflow) \
    X(Network) \
    X(WebCam) \
    X(Profiler) \
    X(MemoryProfiler) \
    X(MemoryProfilerString) \
    X(Culling) \
    X(Skinning) \
    X(Terrain) \
    X(Shadow) \
    X(STL) \
    X(String) \
    X(StaticString) \
    X(DynamicArray) \
    X(UTF16String) \
    X(Utility) \
    X(Curl) \
    X(PoolAlloc) \
    X(Navigation) \
    X(AssetServerCache) \
    X(TypeTree) \
    X(ScriptManager) \
    X(Substance) \
    X(Sprites) \
    X(ClusterRenderer) \
    X(EditorGui) \
    X(EditorUtility) \
    X(VersionControl) \
    X(UndoBuffer) \
    X(Undo) \
    X(AssetDatabase) \
    X(PreviewImage) \
    X(AssetImporter) \
    X(FBXImporter) \
    X(TempAlloc) \
    X(PS3VideoMemory) \
    X(PS3RingBuffers) \
    X(PS3RSXBuffers) \
    X(PS3DelayedRelease) \
    X(PSP2GXMBuffers) \
    X(PSP2GXMVertexData) \
    X(WinRTTLS)

enum : MemoryLabel
{
#define ZZ_MEMORY_LABEL_CONSTANT(name) kMem##name,
    ZZ_MEMORY_LABELS(ZZ_MEMORY_LABEL_CONSTANT)
#undef ZZ_MEMORY_LABEL_CONSTANT
    kMemLabelCount, // 87: no label
};
constexpr MemoryLabel kMemNoLabel = kMemLabelCount;
static_assert(kMemLabelCount == 87, "the built-in label table has 87 entries");

// The label's printed name; "Custom" for labels above the built-in ones.
const char* GetMemoryLabelName(MemoryLabel label);
