/*
 * Holds a procedural material's inputs, textures and link to the runtime, and decides when it
 * enters the generation queue. Loading resolves references, on the loading thread or in
 * AwakeFromLoad, and the loading behaviour then picks whether to link, generate or wait. Later
 * changes go through SetInputValue followed by RequestRegeneration, and the worker calls back into
 * ApplyInputValue, SendInputImages and GetOutputSize while it renders. The input mutex guards the
 * inputs across these threads. An instance made by Clone shares its source's textures until its
 * first regeneration gives it its own.
 */
#include "Runtime/Substance/ProceduralMaterial.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Substance/CreateFromCode.h"
#include "Runtime/Substance/ProceduralGenerationQueue.h"
#include "Runtime/Substance/ProceduralTexture.h"
#include "Runtime/Substance/SubstanceArchive.h"
#include "Runtime/Substance/SubstancePacker.h"
#include "platform/substance/Substance.h"

#include <algorithm>
#include <chrono>
#include <thread>

void ProceduralMaterial::RegisterClass()
{
    RegisterCodeOnlyClass<ProceduralMaterial>();
}
ZZ_IMPLEMENT_OBJECT_SERIALIZE(ProceduralMaterial)

namespace
{
// Writes the hash as sixteen separately named byte fields, not as one array, so the names and
// their order are part of the serialized layout.
struct SerializedHash128
{
    uint8_t bytes[16] = {};
    static const char* GetTypeString() { return "Hash128"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"bytes[0]",  "bytes[1]",  "bytes[2]",  "bytes[3]",
                                               "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
                                               "bytes[8]",  "bytes[9]",  "bytes[10]", "bytes[11]",
                                               "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(bytes[i], kNames[i]);
    }
};

// Loading thread: the object behind a reference when it is of the reference's class; a
// reference that resolves to anything else is cleared.
template <class T> T* ResolveThreadSafe(PPtr<T>& reference)
{
    Object* object = Object::InstanceIDToObjectThreadSafe(reference.GetInstanceID());
    if (object == nullptr || !object->IsDerivedFromClass(T::GetClassIDStatic()))
    {
        reference = nullptr;
        return nullptr;
    }
    return static_cast<T*>(object);
}

// These are the two inputs that can be fixed at link time; ApplyInputValue links again when one of
// them is set.
bool IsSizeOrSeed(const std::string& name)
{
    return name == "$outputsize" || name == "$randomseed";
}
} // namespace

ProceduralMaterial::ProceduralMaterial(MemoryLabel label) : Material(label)
{
    // Stamps the material with the load generation it was made in, which is how IsGenerationDone
    // tells the current load's materials from older ones.
    if (ProceduralGenerationQueue* queue = GetProceduralGenerationQueue())
        m_LoadGeneration = queue->GetGeneration();
}

ProceduralMaterial::~ProceduralMaterial()
{
    // Comes first, because the worker may be using the handle and images released below. After the
    // queue is destroyed there is no worker left to wait for.
    if (ProceduralGenerationQueue* queue = GetProceduralGenerationQueue())
        queue->Unregister(this);
    ReleaseSubstanceHandle();
    for (SubstanceInputImage& record : m_InputImages)
        FreeSubstanceInputImage(record);
    // Only back pointers to this material are cleared; a texture shared with a clone may belong to
    // the other one.
    for (ProceduralTexture* texture : m_TextureObjects)
        if (texture != nullptr && texture->m_Material == this)
            texture->m_Material = nullptr;
    // The textures made for this instance belong to nobody else.
    for (int32_t id : m_ClonedTextures)
        Object::UnregisterObject(Object::IDToPointer(id));
}

ProceduralMaterial* CreateProceduralMaterial(AwakeFromLoadMode mode, MemoryLabel label)
{
    return CreateSubstanceObjectFromCode<ProceduralMaterial>(mode, label);
}

substance::RuntimeHandle* ProceduralMaterial::GetSubstanceHandle() const
{
    // Null until the material is linked, and again after ReleaseSubstanceHandle.
    return m_Handle != nullptr ? m_Handle->handle : nullptr;
}

ProceduralMaterial* ProceduralMaterial::Create(SubstanceArchive* package, const std::string& prototype,
                                               std::vector<ProceduralTexture*> textures,
                                               std::vector<SubstanceInput> inputs)
{
    auto* material = new ProceduralMaterial(kMemSubstance);
    Object::AllocateInstanceID(material);
    material->Reset();
    material->m_SubstancePackage = package;
    material->m_PrototypeName = prototype.empty() ? std::string(material->GetName()) : prototype;
    for (ProceduralTexture* texture : textures)
        material->m_Textures.emplace_back(texture);
    material->m_Inputs = std::move(inputs);
    // References are resolved here but nothing is queued, so the caller has to request the first
    // generation.
    material->ResolveReferences(false);
    return material;
}

ProceduralMaterial* ProceduralMaterial::Clone()
{
    // Awakens with default fields, so the references have to be resolved again once the real ones
    // are copied.
    ProceduralMaterial* clone = CreateProceduralMaterial(kAwakeAfterCopy, kMemSubstance);
    clone->m_SubstancePackage = m_SubstancePackage;
    clone->m_PrototypeName = m_PrototypeName;
    clone->m_Width = m_Width;
    clone->m_Height = m_Height;
    clone->m_Textures = m_Textures;
    clone->m_AnimationUpdateRate = m_AnimationUpdateRate;
    {
        std::lock_guard<std::recursive_mutex> lock(GetSubstanceInputMutex());
        clone->m_Inputs = m_Inputs;
    }
    clone->m_LoadingBehavior = m_LoadingBehavior;
    // Replaces whatever flags the awakening set. The net effect is the source's flags without
    // kFlagConstSizeAndSeed and with both the texture-cloning and shared-link flags on.
    clone->m_Flags = (m_Flags & ~(kFlagCloneTextures | kFlagConstSizeAndSeed | kFlagSharedLink)) | kFlagCloneTextures |
                     kFlagSharedLink;
    clone->ResolveReferences(false);
    // Made before its flags were known, so its awakening could not list an animated clone.
    GetProceduralGenerationQueue()->RegisterAnimated(clone);
    return clone;
}

void ProceduralMaterial::CloneTexturesForInstance()
{
    // Cleared first, so the cloning happens once; later regenerations go straight to the queue.
    m_Flags &= ~kFlagCloneTextures;
    // A baked material's instance keeps showing the source's textures while playing.
    if (IsWorldPlaying() && m_LoadingBehavior == 3)
        return;
    for (size_t i = 0; i < m_Textures.size(); ++i)
    {
        auto* source = static_cast<ProceduralTexture*>(m_Textures[i]);
        ProceduralTexture* texture = source != nullptr ? CloneProceduralTexture(*source, this) : nullptr;
        // An empty slot stays empty, and ResolveReferences below then marks the material broken.
        m_Textures[i] = texture;
        if (texture != nullptr)
            m_ClonedTextures.push_back(texture->GetInstanceID());
    }
    // The instance gets a handle of its own link, which has seen none of these values yet.
    for (SubstanceInput& input : m_Inputs)
        input.flags |= kSubstanceInputMustSend;
    // Refills m_TextureObjects, which until now pointed at the source's textures.
    ResolveReferences(false);
    if (m_LoadingBehavior == 0 || m_LoadingBehavior == 5)
        m_Flags |= kFlagQueuedForLinking;
    // The link leads to a generation by itself, since WorkOnce adds a request for each material it
    // has linked.
    GetProceduralGenerationQueue()->QueueForLinking(this);
}

// The order of the calls is the layout of the stored data, including both alignments, so a field
// cannot be moved without breaking existing data.
template <class TransferFunction> void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_GenerateMipmaps, "m_GenerateMipmaps");
    transfer.Align();
    transfer.Transfer(m_Textures, "m_Textures");
    transfer.Transfer(m_Flags, "m_Flags");
    // Runs after the flags are transferred: a read drops these bits from what came in, while a
    // write changes only the object in memory.
    if constexpr (TransferFunction::kIsReading)
        m_Flags &= ~(0x1u | kFlagInputChangedDeferred);
    else
        m_Flags &= ~kFlagInputChangedDeferred;
    transfer.Transfer(m_LoadingBehavior, "m_LoadingBehavior");
    transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
    {
        std::lock_guard<std::recursive_mutex> lock(GetSubstanceInputMutex());
        transfer.Transfer(m_Inputs, "m_Inputs");
        // No handle has received the loaded values, so each input is marked to be sent and any
        // stored change mark is dropped.
        if constexpr (TransferFunction::kIsReading)
            for (SubstanceInput& input : m_Inputs)
                input.flags = (input.flags & ~(kSubstanceInputChanged | kSubstanceInputMustSend)) |
                              kSubstanceInputMustSend;
    }
    transfer.Transfer(m_PrototypeName, "m_PrototypeName");
    transfer.Align();
    if (m_PrototypeName.empty())
        m_PrototypeName = GetName();
    transfer.Transfer(m_AnimationUpdateRate, "m_AnimationUpdateRate");
    SerializedHash128 hash;
    // The wrapper is filled before the transfer for a write and copied back after it for a read.
    std::copy(std::begin(m_Hash), std::end(m_Hash), hash.bytes);
    transfer.Transfer(hash, "m_Hash");
    if constexpr (TransferFunction::kIsReading)
        std::copy(std::begin(hash.bytes), std::end(hash.bytes), m_Hash);
}

// Turns the serialized references into the plain pointers the worker uses. A missing texture, or a
// missing package with a loading behaviour other than 3, sets kFlagBroken and returns early;
// nothing here clears that flag again.
void ProceduralMaterial::ResolveReferences(bool onLoadingThread)
{
    if (m_Textures.empty())
    {
        m_Flags |= kFlagBroken;
        return;
    }
    m_Package =
        onLoadingThread ? ResolveThreadSafe(m_SubstancePackage) : static_cast<SubstanceArchive*>(m_SubstancePackage);
    if (m_Package == nullptr)
    {
        m_SubstancePackage = nullptr;
        if (m_LoadingBehavior != 3)
        {
            m_Flags |= kFlagBroken;
            return;
        }
    }
    {
        // A loading material is in no queue yet: nothing else reads its inputs.
        std::unique_lock<std::recursive_mutex> lock(GetSubstanceInputMutex(), std::defer_lock);
        if (!onLoadingThread)
            lock.lock();
        size_t image = 0;
        // Records are numbered by image inputs alone: with the inputs scalar, image, scalar,
        // image, the images get records 0 and 1. SendInputImages counts the same way, so both
        // loops have to change together.
        for (SubstanceInput& input : m_Inputs)
        {
            if (input.internalType != kSubstanceInternalTypeImage)
                continue;
            if (m_InputImages.size() <= image)
                m_InputImages.resize(image + 1);
            m_InputImages[image++].texture =
                onLoadingThread ? ResolveThreadSafe(input.value.texture) : static_cast<Texture2D*>(input.value.texture);
        }
    }
    m_TextureObjects.resize(m_Textures.size(), nullptr);
    for (size_t i = 0; i < m_Textures.size(); ++i)
    {
        ProceduralTexture* texture =
            onLoadingThread ? ResolveThreadSafe(m_Textures[i]) : static_cast<ProceduralTexture*>(m_Textures[i]);
        if (texture == nullptr)
        {
            m_Flags |= kFlagBroken;
            return;
        }
        m_TextureObjects[i] = texture;
        // The first material to resolve a texture owns it, so a clone that still shares textures
        // does not take them from its source.
        if (texture->m_Material == nullptr)
            texture->m_Material = this;
    }
}

void ProceduralMaterial::ResolveAlphaSources()
{
    for (ProceduralTexture* texture : m_TextureObjects)
    {
        // A filled upper half means the source is already known, so running this on the loading
        // thread and again in AwakeFromLoad changes nothing.
        if (texture == nullptr || texture->m_AlphaSource == 0 || (texture->m_AlphaSourceUID >> 32) != 0)
            continue;
        for (ProceduralTexture* source : m_TextureObjects)
            if (source != nullptr && source->m_Type == texture->m_AlphaSource)
            {
                // The lower 32 bits stay and the source's output goes into the upper ones: a lower
                // half of 0x5 and output 0x2A give 0x0000002A00000005.
                texture->m_AlphaSourceUID = (texture->m_AlphaSourceUID & 0xffffffffull) |
                                            (static_cast<uint64_t>(source->GetPackageOutput()) << 32);
                break;
            }
    }
}

void ProceduralMaterial::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    ProceduralGenerationQueue* queue = GetProceduralGenerationQueue();
    // With bit 2 clear, references are resolved here and every behaviour but 0 and 5 requests a
    // generation. With it set, only 2 and 3 do, as the loading thread has queued 1 and 4 for
    // linking.
    if ((mode & 2) == 0)
    {
        ResolveReferences();
        ResolveAlphaSources();
        if (queue != nullptr && m_LoadingBehavior != 0 && m_LoadingBehavior != 5)
            queue->RequestGeneration(this);
    }
    else if (queue != nullptr && (m_LoadingBehavior == 2 || m_LoadingBehavior == 3))
        queue->RequestGeneration(this);
    if (queue != nullptr)
        queue->RegisterAnimated(this);
}

void ProceduralMaterial::ThreadAwake()
{
    Super::ThreadAwake();
    AwakeFromLoadOnLoadingThread();
}

void ProceduralMaterial::AwakeFromLoadOnLoadingThread()
{
    // Uses the thread-safe lookup and skips the input mutex, which holds only while no queue knows
    // the material; queueing therefore comes last.
    ResolveReferences(true);
    ResolveAlphaSources();
    if (ProceduralGenerationQueue* queue = GetProceduralGenerationQueue())
        if (m_LoadingBehavior == 1 || m_LoadingBehavior == 4)
            queue->QueueForLinking(this);
}

// Unknown names are ignored. On a linked material the value only waits in the queue, so
// RequestRegeneration has to follow before the next Update drops it.
void ProceduralMaterial::SetInputValue(const std::string& name, const SubstanceValue& value)
{
    std::lock_guard<std::recursive_mutex> lock(GetSubstanceInputMutex());
    if (FindInput(name) != nullptr)
        GetProceduralGenerationQueue()->QueueInputValue(this, name, value);
}

void ProceduralMaterial::ApplyInputValue(const std::string& name, const SubstanceValue& value)
{
    std::lock_guard<std::recursive_mutex> lock(GetSubstanceInputMutex());
    SubstanceInput* input = FindInput(name);
    if (input == nullptr)
        return;
    // For behaviours 4 and 5 a real change is also remembered in a flag.
    if (ApplySubstanceValue(*input, value) && (m_LoadingBehavior == 4 || m_LoadingBehavior == 5))
        m_Flags |= kFlagInputChangedDeferred;
    if ((m_Flags & kFlagConstSizeAndSeed) != 0 && IsSizeOrSeed(name))
    {
        // The handle was linked with size and seed fixed, so it cannot take a new one. Clearing
        // the flag makes this relink happen only once, and the old handle is released before
        // packing creates the next.
        m_Flags &= ~kFlagConstSizeAndSeed;
        ReleaseSubstanceHandle();
        PackSubstances({this});
    }
}

void ProceduralMaterial::UpdateAnimation(float time)
{
    if (!IsSubstanceAnimationDue(m_AnimationUpdateRate, m_AnimationTime, time))
        return;
    // Stored before the request, so the next due time is measured from this step.
    m_AnimationTime = time;
    SubstanceValue value;
    value.scalar[0] = time;
    SetInputValue("$time", value);
    // Follows the value, so the request takes the pending "$time" with it. Without an input of
    // that name the material still regenerates.
    RequestRegeneration();
}

// An instance that still shares textures gets its own first, and that path queues the link itself.
// With loading behaviour 3, nothing is generated while the world plays.
void ProceduralMaterial::RequestRegeneration()
{
    if ((m_Flags & kFlagCloneTextures) != 0)
        CloneTexturesForInstance();
    else if (!(IsWorldPlaying() && m_LoadingBehavior == 3))
        GetProceduralGenerationQueue()->RequestGeneration(this);
}

void ProceduralMaterial::ReleaseSubstanceHandle()
{
    if (m_Handle != nullptr)
        ReleaseSubstanceHandleRecord(m_Handle);
    m_Handle = nullptr;
    // A later handle starts without these values, so every input has to be sent again.
    for (SubstanceInput& input : m_Inputs)
        input.flags |= kSubstanceInputMustSend;
}

void ProceduralMaterial::SendInputImages(substance::RuntimeHandle* handle)
{
    std::lock_guard<std::recursive_mutex> lock(GetSubstanceInputMutex());
    // The textures are looked up and read under the object registry lock, so none is
    // destroyed meanwhile. A main thread that holds the lock may be waiting for this worker
    // (destroying a material of the same handle); the images are then left out this time.
    std::unique_lock<std::recursive_mutex> registry(GetObjectRegistryLock(), std::defer_lock);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    // Polls instead of blocking, so a thread that holds the registry lock while it waits for this
    // worker cannot deadlock with it. The wait ends when Unregister signals or after about 100 ms.
    while (!registry.try_lock())
    {
        const ProceduralGenerationQueue* queue = GetProceduralGenerationQueue();
        if ((queue != nullptr && queue->IsUnregisterWaiting()) || std::chrono::steady_clock::now() > giveUp)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    size_t image = 0;
    for (SubstanceInput& input : m_Inputs)
    {
        if (input.internalType != kSubstanceInternalTypeImage)
            continue;
        SubstanceInputImage* record = image < m_InputImages.size() ? &m_InputImages[image] : nullptr;
        // Counted before the skip below, so an image input without an internal index still uses up
        // its record and later images stay matched.
        ++image;
        if (record == nullptr || input.internalIndex == ~0u)
            continue;
        const bool filled =
            registry.owns_lock() && FillSubstanceInputImage(*record, input.value.texture.GetInstanceID());
        // Without the lock, or when filling fails, a null image is sent, so a shared handle does
        // not go on showing another material's picture.
        substance::substanceHandleSetInputImage(handle, input.internalIndex, filled ? record->description : nullptr);
    }
}

void ProceduralMaterial::GetOutputSize(int& width, int& height) const
{
    int logWidth = m_Width;
    int logHeight = m_Height;
    for (const SubstanceInput& input : m_Inputs)
        if (input.name == "$outputsize")
        {
            // The "$outputsize" input overrides the stored size; like m_Width and m_Height it
            // holds powers of two as exponents.
            logWidth = static_cast<int>(input.value.scalar[0]);
            logHeight = static_cast<int>(input.value.scalar[1]);
        }
    // The clamp keeps the shift valid and the side between 1 and 4096: 8 gives 256, 13 is cut to
    // 12 and gives 4096, and -1 gives 1. This also fits the 16-bit sizes of the result image.
    width = 1 << std::clamp(logWidth, 0, 12);
    height = 1 << std::clamp(logHeight, 0, 12);
}
