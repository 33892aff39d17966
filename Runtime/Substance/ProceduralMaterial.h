#pragma once
// ProceduralMaterial (class 185): a material whose textures are outputs of a procedural
// graph in a package. Generation is asynchronous: the material queues itself and its
// changed input values with the generation queue, is linked by PackSubstances, and its
// results are uploaded into its textures at the next queue step. Made from code or loaded
// from data. Main thread, except ApplyInputValue (also the worker).

#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Substance/SubstanceInput.h"
#include "Runtime/Substance/SubstanceInputImage.h"

#include <string>
#include <vector>

class ProceduralTexture;
class SubstanceArchive;
struct SubstanceHandleRecord;
namespace substance
{
struct RuntimeHandle;
}

class ProceduralMaterial : public Material
{
    ZZ_OBJECT_CLASS_WITH_ID("ProceduralMaterial", 185, Material)
public:
    // m_Flags bits.
    static constexpr uint32_t kFlagAnimated = 0x4;
    static constexpr uint32_t kFlagCloneTextures = 0x8;
    static constexpr uint32_t kFlagQueuedForLinking = 0x40;
    static constexpr uint32_t kFlagConstSizeAndSeed = 0x20;
    static constexpr uint32_t kFlagSharedLink = 0x80;
    static constexpr uint32_t kFlagBroken = 0x800;
    static constexpr uint32_t kFlagReadable = 0x1000;
    static constexpr uint32_t kFlagReleased = 0x4000;
    static constexpr uint32_t kFlagInputChangedDeferred = 0x10000;

    explicit ProceduralMaterial(MemoryLabel label);
    ~ProceduralMaterial() override;

    // Loaded through the awake queue (mode 3) the material was resolved on the loading
    // thread; only the behaviours that were not queued there for linking ask for generation.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Loading thread: resolves the package and textures thread-safely and, with loading
    // behaviour 1 or 4, queues the material for linking.
    void AwakeFromLoadOnLoadingThread();
    // The object model's loading-thread awakening: the base's, then the material's own.
    void ThreadAwake() override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    // Resolves the package, the image inputs' textures (into m_InputImages, which grows to
    // one record per image input) and the output textures; a missing package or output
    // texture breaks the material, a missing input texture does not. On the loading thread
    // references resolve through the thread-safe lookup and count only when they are of the
    // expected class.
    void ResolveReferences(bool onLoadingThread = false);
    // Output textures whose alpha comes from another output learn that output's identifier.
    void ResolveAlphaSources();

    // Made from code, entered into the registry; needs the generation queue.
    static ProceduralMaterial* Create(SubstanceArchive* package, const std::string& prototype,
                                      std::vector<ProceduralTexture*> textures, std::vector<SubstanceInput> inputs);

    // A renderer's instance: same graph, inputs and textures; its own textures are cloned
    // at its first generation request. The caller copies the material part.
    ProceduralMaterial* Clone();
    void CloneTexturesForInstance();

    // Hands the value to the queue (kept for the next generation, or applied at once).
    void SetInputValue(const std::string& name, const SubstanceValue& value);
    // Writes the value by the input rules; may relink for "$outputsize" and "$randomseed".
    void ApplyInputValue(const std::string& name, const SubstanceValue& value);
    SubstanceInput* FindInput(const std::string& name) { return FindSubstanceInput(m_Inputs, name); }
    void UpdateAnimation(float time);
    void RequestRegeneration();
    void ReleaseSubstanceHandle();
    SubstanceHandleRecord* GetHandleRecord() const { return m_Handle; }
    // The runtime handle the material was linked into, or none.
    substance::RuntimeHandle* GetSubstanceHandle() const;

    // Worker: hands every image input's pixels (read again from its texture) to the runtime
    // handle; an input whose texture has no readable pixels gets no image.
    void SendInputImages(substance::RuntimeHandle* handle);

    // Output size in pixels: "$outputsize" (log2 width, height) when set, else m_Width and
    // m_Height as log2; clamped to 1..4096.
    void GetOutputSize(int& width, int& height) const;

    PPtr<SubstanceArchive> m_SubstancePackage;
    SubstanceArchive* m_Package = nullptr;
    SubstanceHandleRecord* m_Handle = nullptr;
    std::string m_PrototypeName;
    int32_t m_Width = 9;
    int32_t m_Height = 9;
    bool m_GenerateMipmaps = true;
    std::vector<PPtr<ProceduralTexture>> m_Textures;
    std::vector<ProceduralTexture*> m_TextureObjects;
    std::vector<SubstanceInput> m_Inputs;
    uint8_t m_Hash[16] = {};
    // One record per image input (internal type 5), in input order. Not saved.
    std::vector<SubstanceInputImage> m_InputImages;
    int32_t m_AnimationUpdateRate = 42;
    float m_AnimationTime = 0.0f;
    uint32_t m_Flags = 0;
    int32_t m_LoadingBehavior = 1;
    int32_t m_LoadGeneration = 0;
    // Instance identifiers of the textures CloneTexturesForInstance made; this material
    // destroys them with itself. Not saved.
    std::vector<int32_t> m_ClonedTextures;
};

// A new material under the label, entered into the registry, reset to its defaults and then
// awoken with the mode (a material without package or textures thereby breaks).
ProceduralMaterial* CreateProceduralMaterial(AwakeFromLoadMode mode, MemoryLabel label);
