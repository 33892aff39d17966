/*
 * Links the graphs of several materials into one binary and gives those that succeed a common,
 * reference-counted runtime handle. Each material first gets its identifiers reset, its package's
 * assembly pushed and its outputs created; the accepted ones are then selected, linked together
 * and matched to their runtime input indices. Identifier clashes come back through a callback that
 * finds the current material in gPackingMaterial. A material that fails is flagged broken and left
 * out, while a failure of a shared step flags every material still accepted.
 */
#include "Runtime/Substance/SubstancePacker.h"

#include "foundation/Logging/LogAssert.h"
#include "Runtime/Substance/ProceduralGenerationQueue.h"
#include "Runtime/Substance/ProceduralMaterial.h"
#include "Runtime/Substance/ProceduralTexture.h"
#include "Runtime/Substance/SubstanceArchive.h"
#include "platform/substance/Substance.h"

#include <algorithm>
#include <new>

using namespace substance;

namespace
{
// Set for each material before its linker calls and cleared after the loop. The collision callback
// ignores its user pointer and relies on this, so only one pack may run at a time.
ProceduralMaterial* gPackingMaterial = nullptr;

void OnLinkerIdentifierCollision(void*, uint32_t kind, uint32_t colliding, uint32_t fresh)
{
    ProceduralMaterial* material = gPackingMaterial;
    if (material == nullptr)
        return;
    // Kind 0 renames an output and kind 1 an input.
    if (kind == 0)
    {
        for (ProceduralTexture* texture : material->m_TextureObjects)
        {
            if (texture->GetPackageOutput() == colliding)
                texture->SetLinkedOutput(fresh);
            // The upper half of m_AlphaSourceUID keeps the package's output identifier and the
            // lower half the linked one. If 7 clashes and becomes 12, upper 7 and lower 7 turn
            // into upper 7 and lower 12, so later clashes and packs can still match on the 7.
            if (static_cast<uint32_t>(texture->m_AlphaSourceUID >> 32) == colliding)
                texture->m_AlphaSourceUID = (texture->m_AlphaSourceUID & ~0xffffffffull) | fresh;
        }
    }
    else if (kind == 1)
    {
        for (SubstanceInput& input : material->m_Inputs)
            if (input.internalIdentifier == colliding)
            {
                // The saved internalIdentifier is the search key and stays as it is; the new name
                // goes into linkedIdentifier, which the lookup after linking uses.
                input.linkedIdentifier = fresh;
                break;
            }
    }
}

uint32_t PixelFormatCode(int32_t textureFormat)
{
    switch (textureFormat)
    {
    case 10:
        return 1;
    case 12:
        return 17;
    case 32:
    case 33:
        return 7;
    case 34:
        return 11;
    default:
        return 0;
    }
}

// Says for each of the four channels of a texture which graph output and which channel of it to
// read. Needs m_SourceOutputUID and the lower half of m_AlphaSourceUID to hold linked identifiers
// already.
ChannelDescription ChannelLayout(const ProceduralTexture& texture)
{
    const uint32_t s = texture.m_SourceOutputUID;
    ChannelDescription d;
    const int lightmap = texture.GetLightmapFormat();
    if (lightmap == 3)
    {
        // The first three channels all read source channel 1 and the fourth reads channel 0, so
        // this layout uses just two channels of the source.
        d.entries[0] = d.entries[1] = d.entries[2] = {s, 1, 1.0f, 0.0f};
        d.entries[3] = {s, 0, 0.0f, 1.0f};
        d.levelsApply = 1;
    }
    else if (lightmap == 4)
    {
        d.entries[0] = {s, 0, 0.0f, 1.0f};
        d.entries[1] = {s, 1, 1.0f, 0.0f};
        d.entries[2] = {s, 2, 0.0f, 1.0f};
        d.entries[3] = {s, 3, 0.0f, 1.0f};
        d.levelsApply = 1;
    }
    else
    {
        const auto alphaLinked = static_cast<uint32_t>(texture.m_AlphaSourceUID);
        // Alpha comes from another output only if the texture names an alpha source and its linked
        // identifier is not 0; otherwise it is read from the texture's own output.
        const uint32_t alpha = texture.m_AlphaSource != 0 && alphaLinked != 0 ? alphaLinked : s;
        for (uint32_t c = 0; c < 3; ++c)
            d.entries[c] = {s, c, 0.0f, 1.0f};
        // A grayscale source carries its value in channel 0, any other in its alpha channel 3.
        d.entries[3] = {alpha, texture.m_AlphaSourceIsGrayscale ? 0u : 3u, 0.0f, 1.0f};
    }
    // This stands after the branches so that the lightmap layouts are reordered as well.
    if (texture.GetTextureFormat() == 5) // ARGB32 bytes stand A, R, G, B
        std::rotate(d.entries, d.entries + 3, d.entries + 4);
    return d;
}

// Creates a new linker output per texture, composed from the graph's outputs, and makes it the
// texture's linked output. Stops at the first error and returns it; textures handled before that
// keep their new identifiers, so the caller has to reject the whole material.
int ShuffleOutputs(LinkerHandle* linker, ProceduralMaterial& material)
{
    for (ProceduralTexture* texture : material.m_TextureObjects)
    {
        // The graph's output must be saved before SetLinkedOutput replaces it below, because
        // ChannelLayout reads its channels from it.
        texture->m_SourceOutputUID = texture->GetLinkedOutput();
        const ChannelDescription layout = ChannelLayout(*texture);
        uint32_t id = 0;
        if (int error = substanceLinkerHandleCreateOutput(linker, &id, PixelFormatCode(texture->GetTextureFormat()),
                                                          static_cast<uint32_t>(texture->m_Mipmaps), 2, &layout))
            return error;
        texture->SetLinkedOutput(id);
        // An input that alters the alpha source also alters this texture. With package output 3
        // and alpha from output 7, an input whose set is {7} ends with {3, 7}. Package identifiers
        // are used here, not linked ones.
        if (texture->m_AlphaSource != 0)
            for (SubstanceInput& input : material.m_Inputs)
                if (input.alteredTexturesUID.count(static_cast<uint32_t>(texture->m_AlphaSourceUID >> 32)) != 0)
                    input.alteredTexturesUID.insert(texture->GetPackageOutput());
    }
    return kOk;
}

void MarkBroken(const std::vector<ProceduralMaterial*>& materials)
{
    for (ProceduralMaterial* material : materials)
        material->m_Flags |= ProceduralMaterial::kFlagBroken;
}

bool IsConstantCandidate(const std::string& name)
{
    return name == "$outputsize" || name == "$randomseed";
}
// Inputs saved without their identifiers: a private link of the package (its first texture's
// output selected) tells each input's identifier at its runtime index. False when the
// private linker could not be made or link.
bool RecoverInputIdentifiers(ProceduralMaterial& material)
{
    const std::vector<uint8_t>& assembly = material.m_Package->GetAssembly();
    LinkerContext* context = nullptr;
    LinkerHandle* linker = nullptr;
    const uint8_t* binary = nullptr;
    size_t size = 0;
    uint32_t output = 0;
    ChannelDescription layout;
    const uint32_t source = material.m_TextureObjects.empty() || material.m_TextureObjects[0] == nullptr
                                ? 0
                                : material.m_TextureObjects[0]->GetPackageOutput();
    for (uint32_t c = 0; c < 4; ++c)
        layout.entries[c] = {source, c, 0.0f, 1.0f};
    // The chain stops at the first failing call, so binary and size are used only after a
    // successful link.
    const bool linked = substanceLinkerContextInit(&context, kLinkerVersion, kLinkerTarget) == kOk &&
                        substanceLinkerHandleInit(&linker, context) == kOk &&
                        substanceLinkerHandlePushAssemblyMemory(linker, assembly.data(), assembly.size()) == kOk &&
                        substanceLinkerHandleCreateOutput(linker, &output, kFormatRaw8, 1, 2, &layout) == kOk &&
                        substanceLinkerHandleSelectOutputs(linker, kSelectAdd, output) == kOk &&
                        substanceLinkerHandleLink(linker, &binary, &size) == kOk;
    if (linked)
    {
        RuntimeHandle* handle = nullptr;
        if (substanceHandleInit(&handle, GetProceduralGenerationQueue()->GetContext(), binary, size, nullptr) == kOk)
        {
            for (SubstanceInput& input : material.m_Inputs)
            {
                // internalIndex still holds the saved index here. PackSubstances overwrites it
                // after the final link, so the identifiers have to be recovered before that.
                InputDesc desc;
                if (substanceHandleGetInputDesc(handle, input.internalIndex, &desc) == kOk)
                    input.internalIdentifier = desc.identifier;
            }
            // The handle was built on bytes that the linker returned, so it is released before the
            // linker.
            substanceHandleRelease(handle);
        }
    }
    substanceLinkerHandleRelease(linker);
    substanceLinkerContextRelease(context);
    return linked;
}
} // namespace

// Reports failures through the log and kFlagBroken, as there is no return value. An empty list
// does nothing, and materials that are already broken or have no package are passed over silently.
void PackSubstances(const std::vector<ProceduralMaterial*>& materials)
{
    if (materials.empty())
        return;
    LinkerContext* context = nullptr;
    LinkerHandle* linker = nullptr;
    if (substanceLinkerContextInit(&context, kLinkerVersion, kLinkerTarget) != kOk ||
        substanceLinkerContextSetCallback(context, kCallbackCollision, &OnLinkerIdentifierCollision) != kOk ||
        substanceLinkerHandleInit(&linker, context) != kOk)
    {
        ZZ_LOG_ERROR("Failed to initialize substance linker");
        MarkBroken(materials);
        substanceLinkerContextRelease(context);
        return;
    }

    std::vector<ProceduralMaterial*> accepted;
    for (ProceduralMaterial* material : materials)
    {
        if ((material->m_Flags & ProceduralMaterial::kFlagBroken) != 0 || material->m_Package == nullptr)
            continue;
        SubstanceArchive& package = *material->m_Package;
        gPackingMaterial = material;
        // An earlier pack may have left identifiers of its own link, so each pack starts again
        // from the package's. This has to precede the linker calls, whose collision callback may
        // rename them.
        for (ProceduralTexture* texture : material->m_TextureObjects)
            texture->SetLinkedOutput(texture->GetPackageOutput());
        // The first input stands for all: an identifier of 0 there means that they were not saved.
        if (!material->m_Inputs.empty() && material->m_Inputs[0].internalIdentifier == 0 &&
            !RecoverInputIdentifiers(*material))
        {
            ZZ_LOG_ERROR_OBJECT(material->GetInstanceID(), "Failed to initialize substance linker");
            material->m_Flags |= ProceduralMaterial::kFlagBroken;
            continue;
        }
        for (SubstanceInput& input : material->m_Inputs)
            input.linkedIdentifier = input.internalIdentifier;
        // Copies the upper half into the lower, so 0x0000000700000000 becomes 0x0000000700000007.
        for (ProceduralTexture* texture : material->m_TextureObjects)
            texture->m_AlphaSourceUID =
                (texture->m_AlphaSourceUID & ~0xffffffffull) | (texture->m_AlphaSourceUID >> 32);

        // Materials of different prototypes share one push of their package, but a prototype seen
        // before pushes the assembly again. For prototypes A, A and B of one package, the first
        // two materials push and the third does not.
        const bool samePrototype = package.m_PushedPrototypes.count(material->m_PrototypeName) != 0;
        if (!package.m_AssemblyPushed || samePrototype)
        {
            const std::vector<uint8_t>& assembly = package.GetAssembly();
            if (substanceLinkerHandlePushAssemblyMemory(linker, assembly.data(), assembly.size()) != kOk)
            {
                ZZ_LOG_ERROR("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)");
                material->m_Flags |= ProceduralMaterial::kFlagBroken;
                continue;
            }
            package.m_AssemblyPushed = true;
        }
        package.m_PushedPrototypes.insert(material->m_PrototypeName);
        if (int error = ShuffleOutputs(linker, *material))
        {
            ZZ_LOG_ERROR("Failed to pack substance (ShuffleOutputs, %d)", error);
            material->m_Flags |= ProceduralMaterial::kFlagBroken;
            continue;
        }
        // Size and seed are fixed at link time for materials with this flag. A refusal merely ends
        // the loop: the material stays accepted, and the inputs not fixed remain ordinary ones.
        if ((material->m_Flags & ProceduralMaterial::kFlagConstSizeAndSeed) != 0)
            for (const SubstanceInput& input : material->m_Inputs)
                if (IsConstantCandidate(input.name))
                {
                    int32_t values[4];
                    for (int i = 0; i < 4; ++i)
                        values[i] = static_cast<int32_t>(input.value.scalar[i]);
                    if (substanceLinkerHandleSetConstantInput(linker, input.linkedIdentifier, values) != kOk)
                        break;
                }
        accepted.push_back(material);
    }
    gPackingMaterial = nullptr;

    // Resets the pack state of the packages of all given materials, rejected ones included, since
    // a leftover m_AssemblyPushed would make the next pack skip a push it needs. Every way out
    // from here on has to go through this once.
    auto releaseLinker = [&]
    {
        for (ProceduralMaterial* material : materials)
            if (material->m_Package != nullptr)
            {
                material->m_Package->m_AssemblyPushed = false;
                material->m_Package->m_PushedPrototypes.clear();
            }
        substanceLinkerHandleRelease(linker);
        substanceLinkerContextRelease(context);
        linker = nullptr;
    };

    // Starting from an empty selection keeps out the outputs of materials that failed after
    // creating some.
    if (!accepted.empty() && substanceLinkerHandleSelectOutputs(linker, kSelectClear, 0) != kOk)
    {
        ZZ_LOG_ERROR("Failed to pack substances (substanceLinkerHandleSelectOutputs)");
        MarkBroken(accepted);
        accepted.clear();
    }
    // Walking backwards lets an entry be erased without shifting those still to be visited. The
    // break is needed because accepted[i] no longer names this material after the erase.
    for (size_t i = accepted.size(); i-- > 0;)
        for (ProceduralTexture* texture : accepted[i]->m_TextureObjects)
            if (int error = substanceLinkerHandleSelectOutputs(linker, kSelectAdd, texture->GetLinkedOutput()))
            {
                ZZ_LOG_ERROR("Failed to pack substance (Substance_Linker_Select_Select, %d)", error);
                accepted[i]->m_Flags |= ProceduralMaterial::kFlagBroken;
                accepted.erase(accepted.begin() + static_cast<long>(i));
                break;
            }
    if (accepted.empty())
    {
        releaseLinker();
        return;
    }

    auto* record = new (std::nothrow) SubstanceHandleRecord();
    if (record == nullptr)
    {
        ZZ_LOG_ERROR("Could not allocate memory for Substance data (PackSubstances)");
        MarkBroken(accepted);
        releaseLinker();
        return;
    }
    ProceduralMaterial& first = *accepted.front();
    // Only a link of a single material can be shared, because a binary made from several also
    // contains the graphs of the others.
    const bool shared = accepted.size() == 1 && (first.m_Flags & ProceduralMaterial::kFlagSharedLink) != 0;
    size_t byteCount = 0;
    // Linking is skipped and the record borrows the package's bytes, so they must stay in the
    // package while the record uses them. StoreLinkedData never replaces an entry, which keeps the
    // pointer steady.
    if (shared && first.m_Package->HasLinkedData(first.m_PrototypeName))
        record->linkedData = first.m_Package->GetLinkedData(first.m_PrototypeName)->data();
    else
    {
        const uint8_t* binary = nullptr;
        if (substanceLinkerHandleLink(linker, &binary, &byteCount) != kOk)
        {
            ZZ_LOG_ERROR("Failed to pack substances (substanceLinkerHandleLink)");
            MarkBroken(accepted);
            releaseLinker();
            delete record;
            return;
        }
        if (shared && first.m_Package->StoreLinkedData(first.m_PrototypeName, binary, byteCount))
        {
            record->linkedData = first.m_Package->GetLinkedData(first.m_PrototypeName)->data();
            // Shared bytes go to substanceHandleInit with a size of 0, the same as on the reuse
            // path above; only a private copy passes its real size.
            byteCount = 0;
        }
        else
        {
            // Failing to store the shared binary is not fatal: the material falls back to a
            // private copy owned by the record.
            if (shared)
                ZZ_LOG_WARNING("Failed to save SBSBIN data for material %s", first.GetName());
            if (!CopyLinkedData(record->privateCopy, binary, byteCount))
            {
                ZZ_LOG_ERROR("Could not allocate memory for Substance linked data");
                MarkBroken(accepted);
                releaseLinker();
                delete record;
                return;
            }
            record->linkedData = record->privateCopy.data();
        }
    }
    // The linked bytes now sit in the package or in the record, so nothing below depends on the
    // linker.
    releaseLinker();

    if (substanceHandleInit(&record->handle, GetProceduralGenerationQueue()->GetContext(), record->linkedData,
                            byteCount, nullptr) != kOk)
    {
        ZZ_LOG_ERROR("Failed to pack substances (substanceHandleInit)");
        MarkBroken(accepted);
        delete record;
        return;
    }

    for (ProceduralMaterial* material : accepted)
    {
        bool ok = true;
        for (SubstanceInput& input : material->m_Inputs)
        {
            // ~0u marks an input as not found. The search compares linked identifiers, so an input
            // renamed from 7 to 12 is looked up as 12, and it ends at the first index without a
            // description.
            input.internalIndex = ~0u;
            InputDesc desc;
            for (uint32_t index = 0; substanceHandleGetInputDesc(record->handle, index, &desc) == kOk; ++index)
                if (desc.identifier == input.linkedIdentifier)
                {
                    input.internalIndex = index;
                    break;
                }
            // An input fixed as a constant may be absent from the linked graph, so a missing size
            // or seed is accepted for materials with that flag. Any other missing input breaks the
            // material.
            if (input.internalIndex == ~0u && !((material->m_Flags & ProceduralMaterial::kFlagConstSizeAndSeed) != 0 &&
                                                IsConstantCandidate(input.name)))
            {
                ZZ_LOG_ERROR("Failed to pack substances (SubstanceInputDesc)");
                material->m_Flags |= ProceduralMaterial::kFlagBroken;
                ok = false;
                break;
            }
        }
        if (ok)
        {
            // Each material that passes holds one reference; one that fails here does not affect
            // the others.
            material->m_Handle = record;
            ++record->referenceCount;
        }
    }
    // No material took the record, so no later ReleaseSubstanceHandleRecord call would free it.
    if (record->referenceCount == 0)
    {
        substanceHandleRelease(record->handle);
        delete record;
    }
}

// Gives up one material's reference; null is ignored. The caller must drop its pointer, since the
// record may be gone afterwards.
void ReleaseSubstanceHandleRecord(SubstanceHandleRecord* record)
{
    if (record == nullptr)
        return;
    if (--record->referenceCount > 0)
        return;
    // The handle goes first because the bytes it was created from may be the record's own
    // privateCopy.
    substanceHandleRelease(record->handle);
    delete record;
}
