#include "Runtime/Substance/ProceduralMaterial.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Substance/ProceduralGenerationQueue.h"
#include "Runtime/Substance/ProceduralTexture.h"
#include "Runtime/Substance/SubstanceArchive.h"
#include "Runtime/Substance/SubstancePacker.h"

#include <algorithm>

ZZ_IMPLEMENT_OBJECT_CLASS(ProceduralMaterial, false)

namespace
{
bool IsSizeOrSeed(const std::string& name)
{
    return name == "$outputsize" || name == "$randomseed";
}
} // namespace

ProceduralMaterial::ProceduralMaterial(MemoryLabel label) : Material(label)
{
    if (ProceduralGenerationQueue* queue = GetProceduralGenerationQueue())
        m_LoadGeneration = queue->GetGeneration();
}

ProceduralMaterial::~ProceduralMaterial()
{
    if (ProceduralGenerationQueue* queue = GetProceduralGenerationQueue())
        queue->Unregister(this);
    ReleaseSubstanceHandle();
    for (ProceduralTexture* texture : m_TextureObjects)
        if (texture != nullptr && texture->m_Material == this)
            texture->m_Material = nullptr;
}

ProceduralMaterial* ProceduralMaterial::Create(SubstanceArchive* package, const std::string& prototype,
                                               std::vector<ProceduralTexture*> textures,
                                               std::vector<SubstanceInput> inputs)
{
    auto* material = new ProceduralMaterial(kMemSubstance);
    Object::AllocateInstanceID(material);
    material->Reset();
    material->m_Package = package;
    material->m_PrototypeName = prototype.empty() ? std::string(material->GetName()) : prototype;
    material->m_TextureObjects = std::move(textures);
    material->m_Inputs = std::move(inputs);
    if (material->m_TextureObjects.empty() || package == nullptr ||
        std::find(material->m_TextureObjects.begin(), material->m_TextureObjects.end(), nullptr) !=
            material->m_TextureObjects.end())
        material->m_Flags |= kFlagBroken;
    for (ProceduralTexture* texture : material->m_TextureObjects)
        if (texture != nullptr && texture->m_Material == nullptr)
            texture->m_Material = material;
    return material;
}

ProceduralMaterial* ProceduralMaterial::Clone()
{
    auto* clone = new ProceduralMaterial(kMemSubstance);
    Object::AllocateInstanceID(clone);
    clone->Reset();
    clone->m_Package = m_Package;
    clone->m_PrototypeName = m_PrototypeName;
    clone->m_Width = m_Width;
    clone->m_Height = m_Height;
    clone->m_TextureObjects = m_TextureObjects;
    clone->m_AnimationUpdateRate = m_AnimationUpdateRate;
    {
        std::lock_guard<std::recursive_mutex> lock(GetSubstanceInputMutex());
        clone->m_Inputs = m_Inputs;
    }
    clone->m_LoadingBehavior = m_LoadingBehavior;
    clone->m_Flags = (m_Flags & ~(kFlagCloneTextures | kFlagConstSizeAndSeed | kFlagSharedLink)) | kFlagCloneTextures |
                     kFlagSharedLink;
    GetProceduralGenerationQueue()->RegisterAnimated(clone);
    return clone;
}

void ProceduralMaterial::CloneTexturesForInstance()
{
    m_Flags &= ~kFlagCloneTextures;
    for (ProceduralTexture*& texture : m_TextureObjects)
        texture = texture != nullptr ? ProceduralTexture::Clone(*texture, this) : nullptr;
    if (std::find(m_TextureObjects.begin(), m_TextureObjects.end(), nullptr) != m_TextureObjects.end())
        m_Flags |= kFlagBroken;
    for (SubstanceInput& input : m_Inputs)
        input.flags |= kSubstanceInputMustSend;
    if (m_LoadingBehavior == 0 || m_LoadingBehavior == 5)
        m_Flags |= kFlagQueuedForLinking;
    GetProceduralGenerationQueue()->QueueForLinking(this);
}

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
    if (ApplySubstanceValue(*input, value) && (m_LoadingBehavior == 4 || m_LoadingBehavior == 5))
        m_Flags |= kFlagInputChangedDeferred;
    if ((m_Flags & kFlagConstSizeAndSeed) != 0 && IsSizeOrSeed(name))
    {
        m_Flags &= ~kFlagConstSizeAndSeed;
        ReleaseSubstanceHandle();
        PackSubstances({this});
    }
}

void ProceduralMaterial::UpdateAnimation(float time)
{
    if (!IsSubstanceAnimationDue(m_AnimationUpdateRate, m_AnimationTime, time))
        return;
    m_AnimationTime = time;
    SubstanceValue value;
    value.scalar[0] = time;
    SetInputValue("$time", value);
    RequestRegeneration();
}

void ProceduralMaterial::RequestRegeneration()
{
    if ((m_Flags & kFlagCloneTextures) != 0)
        CloneTexturesForInstance();
    else
        GetProceduralGenerationQueue()->RequestGeneration(this);
}

void ProceduralMaterial::ReleaseSubstanceHandle()
{
    if (m_Handle != nullptr)
        ReleaseSubstanceHandleRecord(m_Handle);
    m_Handle = nullptr;
    for (SubstanceInput& input : m_Inputs)
        input.flags |= kSubstanceInputMustSend;
}

void ProceduralMaterial::GetOutputSize(int& width, int& height) const
{
    int logWidth = m_Width;
    int logHeight = m_Height;
    for (const SubstanceInput& input : m_Inputs)
        if (input.name == "$outputsize")
        {
            logWidth = static_cast<int>(input.value.scalar[0]);
            logHeight = static_cast<int>(input.value.scalar[1]);
        }
    width = 1 << std::clamp(logWidth, 0, 12);
    height = 1 << std::clamp(logHeight, 0, 12);
}
