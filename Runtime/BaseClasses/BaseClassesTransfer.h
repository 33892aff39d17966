/*
 * Gives the stored form of the base classes: one templated body serves reading, writing, remapping
 * and describing, and the sequence of calls in a body is the stored field order. Object classes
 * run Super's transfer first, then move their own fields, with alignment after text and runs of
 * small fields. Differences between kinds are settled at compile time through kIsReading and its
 * siblings, while file mode and copying within memory are tested at run time through GetFlags.
 * References go through TransferObjectReference, and object names through TransferInternedName.
 * Adding, removing or reordering a call changes the data layout for every kind at once.
 */
#pragma once
// The transfer functions of the object model's classes and of object references,
// generic over the transfer kind (see TransferKinds.h). Included where a transfer
// kind instantiates them; not by ordinary users of the classes.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MathTransfer.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/PersistenceHooks.h"
#include "Runtime/BaseClasses/PlayerSettings.h"
#include "Runtime/BaseClasses/QualitySettings.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Transform.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

// One byte of type "bool", kept as uint8_t because data may hold other values: it is
// moved through a bool so that reads store 0 or 1 and writes emit 0 or 1.
template <class TransferFunction>
void TransferByteAsBool(TransferFunction& transfer, uint8_t& value, const char* name, uint32_t metaFlags = 0)
{
    if constexpr (TransferFunction::kIsReading || TransferFunction::kIsWriting || TransferFunction::kIsRemapping)
    {
        // A held byte of 2 becomes true and is written as 1. Viewing such a byte directly as a
        // bool would be undefined behaviour, so the value is converted by comparison first.
        bool flag = value != 0;
        transfer.Transfer(flag, name, metaFlags);
        if constexpr (TransferFunction::kIsReading)
            value = flag ? 1 : 0;
    }
    else
    {
        // Describing the field only takes its address, so the node can point at the member.
        transfer.Transfer(reinterpret_cast<bool&>(value), name, metaFlags);
    }
}

// One reference field: the remapping kind asks its functor; the other kinds move
// ("m_FileID", "m_PathID"), converted through the persistent manager in file mode and
// (instance identifier, 0) in memory. Returns the identifier the field should hold.
template <class TransferFunction>
int32_t TransferObjectReference(TransferFunction& transfer, int32_t instanceID)
{
    // Returns the identifier instead of storing it, so that plain and cached references can share
    // this code and each update their own state.
    if constexpr (TransferFunction::kIsRemapping)
    {
        // The functor is asked about null references too. Its answer counts only when WritesBack
        // is true; otherwise the field keeps its identifier, so a functor can look at references
        // without changing them.
        const int32_t remapped = transfer.VisitReference(instanceID);
        return transfer.WritesBack() ? remapped : instanceID;
    }
    else
    {
        // The same two fields carry different things by mode: in memory the first is the instance
        // identifier itself, in file mode the pair is a local identifier that needs the hooks.
        const bool fileMode = (transfer.GetFlags() & kSerializedFileMode) != 0;
        const PersistenceHooks& hooks = GetPersistenceHooks();
        int32_t fileID = 0;
        int32_t pathID = 0;
        if constexpr (TransferFunction::kIsWriting)
        {
            // In memory, identifier 1234 goes out as (1234, 0). In file mode a null reference, an
            // unset hook or a failed lookup goes out as (0, 0), and the reset also drops whatever
            // a failing hook left in the two variables.
            if (!fileMode)
                fileID = instanceID;
            else if (instanceID == 0 || hooks.instanceIDToLocalIdentifier == nullptr ||
                     !hooks.instanceIDToLocalIdentifier(instanceID, &fileID, &pathID))
                fileID = pathID = 0;
        }
        // Reading, writing and describing all pass through these two calls, which keeps the field
        // order the same for each. A describing kind moves two zeros, as only the writing branch
        // fills them.
        transfer.Transfer(fileID, "m_FileID", kMetaFlagStored1);
        transfer.Transfer(pathID, "m_PathID", kMetaFlagStored1);
        if constexpr (TransferFunction::kIsReading)
        {
            // The path part was still read, to stay in step with the data, but has no meaning in
            // memory mode.
            if (!fileMode)
                return fileID;
            // Only a pair of two zeros is null. A pair such as (0, 5) still goes to the hook.
            if ((fileID == 0 && pathID == 0) || hooks.localIdentifierToInstanceID == nullptr)
                return 0;
            return hooks.localIdentifierToInstanceID(fileID, pathID);
        }
        // Writing and describing hand back the identifier they were given, so a caller may assign
        // the result without testing the kind.
        return instanceID;
    }
}

// An "m_Name" field held as an interned name. Reading, writing and remapping move the text
// through a buffer kept per thread (nothing runs between filling and moving it); a read
// that finds the text already held (a clone shares its source's name) keeps the name, and
// one that reads a text read just before shares that copy.
template <class TransferFunction>
void TransferInternedName(TransferFunction& transfer, InternedString& held, MemoryLabel label, uint32_t metaFlags)
{
    if constexpr (TransferFunction::kIsReading || TransferFunction::kIsWriting || TransferFunction::kIsRemapping)
    {
        // The buffer keeps its capacity between calls, so moving many names need not allocate each
        // time. Every transfer kind has its own buffer, because the template is instantiated per
        // kind.
        thread_local std::string text;
        // Without the clear, a transfer that leaves the text untouched would give this object the
        // name read before it; with it, the result is an empty name.
        if constexpr (TransferFunction::kIsReading)
            text.clear();
        else
            text.assign(held.c_str());
        transfer.Transfer(text, "m_Name", metaFlags);
        if constexpr (TransferFunction::kIsReading)
        {
            // The comparison stops at the first zero byte, as does the text handed to
            // AssignShared, so both see the same name.
            if (std::strcmp(text.c_str(), held.c_str()) != 0)
                held.AssignShared(text.c_str(), label);
        }
    }
    else
    {
        std::string text = held.c_str();
        transfer.Transfer(text, "m_Name", metaFlags);
    }
}

template <class T>
template <class TransferFunction>
void PPtr<T>::Transfer(TransferFunction& transfer)
{
    // Only a read or a remapping that writes back can change the identifier; for the other kinds
    // this assigns the value already held.
    m_InstanceID = TransferObjectReference(transfer, m_InstanceID);
}

template <class T>
template <class TransferFunction>
void CachedPPtr<T>::Transfer(TransferFunction& transfer)
{
    // The identifier is fetched through GetInstanceID and stored through SetUnresolvedInstanceID,
    // so the cached state is never bypassed by a direct write to a member.
    const int32_t result = TransferObjectReference(transfer, GetInstanceID());
    // Read and written-back references stay unresolved until their next use.
    if constexpr (TransferFunction::kIsReading)
        SetUnresolvedInstanceID(result);
    else if constexpr (TransferFunction::kIsRemapping)
    {
        // A remapping that only looks must not reset the reference, or a resolved one would have
        // to be resolved again for nothing.
        if (transfer.WritesBack())
            SetUnresolvedInstanceID(result);
    }
}

template <class TransferFunction>
void NamedObject::Transfer(TransferFunction& transfer)
{
    // The base class's fields come first in the data, so this call must stay ahead of the name.
    Super::Transfer(transfer);
    TransferInternedName(transfer, m_Name, GetMemoryLabel(), kMetaFlagStored1);
    // A name can have any length, so the fields of derived classes start from an aligned position.
    transfer.Align();
}

namespace Zozez
{
template <class TransferFunction>
void GameObject::ComponentPair::Transfer(TransferFunction& transfer)
{
    // The class identifier goes ahead of the reference, under the field names of a pair. Both
    // names belong to the stored form and do not follow the member names.
    transfer.Transfer(classID, "first");
    transfer.Transfer(component, "second");
}

template <class TransferFunction>
void GameObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    // A copy within memory leaves the component list out, so the target of such a copy keeps its
    // own list instead of taking over references to the source's components.
    if ((transfer.GetFlags() & kCopyWithinMemory) == 0)
        transfer.Transfer(m_Component, "m_Component", kMetaFlagsOwnershipReference);
    transfer.Transfer(m_Layer, "m_Layer");
    // A game object's name carries no meta flags, unlike the one in NamedObject, although both use
    // the same field name.
    TransferInternedName(transfer, m_Name, GetMemoryLabel(), 0);
    transfer.Align();
    transfer.Transfer(m_Tag, "m_Tag");
    // No alignment follows this last byte; adding one would change the layout.
    TransferByteAsBool(transfer, m_IsActive, "m_IsActive");
}

template <class TransferFunction>
void Component::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The link to the owner is left out for the same reason as the component list in GameObject: a
    // copied component must not end up pointing at the source's game object.
    if ((transfer.GetFlags() & kCopyWithinMemory) == 0)
        transfer.Transfer(m_GameObject, "m_GameObject", kMetaFlagsOwnershipReference);
}
} // namespace Zozez

template <class TransferFunction>
void SortingLayerEntry::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    // The name's length varies, so the two identifiers after it need this alignment.
    transfer.Align();
    transfer.Transfer(userID, "userID");
    transfer.Transfer(uniqueID, "uniqueID");
    transfer.Align();
}

template <class TransferFunction>
void TagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The stored shape differs from the one held in memory, so all kinds work on these locals.
    // Only a read carries them back into the manager.
    std::vector<std::string> tags;
    std::string layerNames[kLayerTableSize];
    std::vector<SortingLayerEntry> sortingLayers;
    // This covers describing and remapping as well as writing. A read starts from empty locals, so
    // nothing from the present tables mixes with the data.
    if constexpr (!TransferFunction::kIsReading)
    {
        tags = BuildTagListForWrite();
        for (int i = 0; i < kLayerTableSize; ++i)
            layerNames[i] = LayerToName(static_cast<uint32_t>(i));
        sortingLayers = m_SortingLayers;
    }
    transfer.Transfer(tags, "tags", kMetaFlagSettingsField);
    // Each layer is a field of its own with a name from LayerFieldName, not an element of an
    // array. Changing kLayerTableSize therefore changes the number of stored fields.
    for (int i = 0; i < kLayerTableSize; ++i)
    {
        const std::string fieldName = LayerFieldName(i);
        transfer.Transfer(layerNames[i], fieldName.c_str(), i < kFirstUserLayer ? kMetaFlagStored10 : kNoMetaFlags);
        transfer.Align();
    }
    transfer.Transfer(sortingLayers, "m_SortingLayers");
    // The tables are applied in one call after all three parts have been read, so the manager is
    // not left half updated between fields. The sorting layers can be moved because the local is
    // not used again.
    if constexpr (TransferFunction::kIsReading)
        ApplyReadTagsAndLayers(tags, layerNames, std::move(sortingLayers));
}

template <class TransferFunction>
void Transform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferMathField(transfer, m_LocalRotation, "m_LocalRotation", kMetaFlagSettingsField, kMetaFlagCompactValue);
    TransferMathField(transfer, m_LocalPosition, "m_LocalPosition", kMetaFlagSettingsField, kMetaFlagCompactValue);
    TransferMathField(transfer, m_LocalScale, "m_LocalScale", kMetaFlagSettingsField, kMetaFlagCompactValue);
    // The hierarchy links stay out of a copy within memory: the target keeps its own parent and
    // children, and only the local rotation, position and scale are copied.
    if ((transfer.GetFlags() & kCopyWithinMemory) == 0)
    {
        transfer.Transfer(m_Children, "m_Children", kMetaFlagsOwnershipReference);
        transfer.Transfer(m_Father, "m_Father", kMetaFlagStored10000 | kMetaFlagStored1);
    }
    // Of the transfer kinds, only a read replaces the local values here, so it alone needs the
    // update, and only once all three are in place.
    if constexpr (TransferFunction::kIsReading)
        UpdateTransformType();
}

template <class TransferFunction>
void Behaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The byte is moved as it is, without the conversion used for m_IsActive. The registration
    // flag m_IsAdded is not part of the data; a read leaves it alone, and AwakeFromLoad later
    // brings the registration into line.
    transfer.Transfer(m_Enabled, "m_Enabled", kMetaFlagBooleanUInt8 | kMetaFlagStored1);
    transfer.Align();
}

namespace settings_transfer_detail
{
// "defaultCursor": a reference to a texture kept as an instance identifier.
struct Texture2DReference
{
    // Bound to the caller's variable, so a read lands there directly. The wrapper must not outlive
    // that variable.
    int32_t& instanceID;
    static const char* GetTypeString() { return "PPtr<Texture2D>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        instanceID = TransferObjectReference(transfer, instanceID);
    }
};
} // namespace settings_transfer_detail

template <class TransferFunction>
void PlayerSettings::AspectRatios::Transfer(TransferFunction& transfer)
{
    // The five values are stored back to back with a single alignment at the end. Their stored
    // names are the ratios, which could not be member names.
    transfer.Transfer(ratio4x3, "4:3");
    transfer.Transfer(ratio5x4, "5:4");
    transfer.Transfer(ratio16x10, "16:10");
    transfer.Transfer(ratio16x9, "16:9");
    transfer.Transfer(others, "Others");
    transfer.Align();
}

// The settings form one long fixed sequence in which a single alignment closes a whole run of
// flags. A flag inserted in the middle of a run shifts everything stored after it.
template <class TransferFunction>
void PlayerSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(AndroidProfiler, "AndroidProfiler");
    transfer.Align();
    transfer.Transfer(defaultScreenOrientation, "defaultScreenOrientation");
    transfer.Transfer(targetDevice, "targetDevice");
    transfer.Transfer(targetGlesGraphics, "targetGlesGraphics");
    transfer.Transfer(targetIOSGraphics, "targetIOSGraphics");
    // There is no test for the kind, so the conversion runs after the move in all of them. A write
    // emits the value held before this call.
    targetIOSGraphics = MigrateTargetIOSGraphics(targetIOSGraphics);
    transfer.Transfer(targetResolution, "targetResolution");
    targetResolution = MigrateTargetResolution(targetResolution);
    transfer.Transfer(accelerometerFrequency, "accelerometerFrequency");
    transfer.Align();
    transfer.Transfer(companyName, "companyName");
    transfer.Align();
    transfer.Transfer(productName, "productName");
    transfer.Align();
    // The reference is given a wrapper because the member is a plain integer; moved directly, it
    // would be stored as a number and not as a file and path pair.
    settings_transfer_detail::Texture2DReference cursor{defaultCursor};
    transfer.Transfer(cursor, "defaultCursor");
    TransferMathField(transfer, cursorHotspot, "cursorHotspot", kNoMetaFlags, kMetaFlagCompactValue);
    transfer.Transfer(defaultScreenWidth, "defaultScreenWidth");
    transfer.Transfer(defaultScreenHeight, "defaultScreenHeight");
    transfer.Transfer(defaultScreenWidthWeb, "defaultScreenWidthWeb");
    transfer.Transfer(defaultScreenHeightWeb, "defaultScreenHeightWeb");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_MobileRenderingPath, "m_MobileRenderingPath");
    transfer.Transfer(m_ActiveColorSpace, "m_ActiveColorSpace");
    transfer.Transfer(m_MTRendering, "m_MTRendering");
    transfer.Transfer(m_MobileMTRendering, "m_MobileMTRendering");
    transfer.Transfer(m_UseDX11, "m_UseDX11");
    transfer.Transfer(m_Stereoscopic3D, "m_Stereoscopic3D");
    transfer.Align();
    transfer.Transfer(iosShowActivityIndicatorOnLoading, "iosShowActivityIndicatorOnLoading");
    transfer.Transfer(androidShowActivityIndicatorOnLoading, "androidShowActivityIndicatorOnLoading");
    transfer.Transfer(displayResolutionDialog, "displayResolutionDialog");
    transfer.Transfer(allowedAutorotateToPortrait, "allowedAutorotateToPortrait");
    transfer.Transfer(allowedAutorotateToPortraitUpsideDown, "allowedAutorotateToPortraitUpsideDown");
    transfer.Transfer(allowedAutorotateToLandscapeRight, "allowedAutorotateToLandscapeRight");
    transfer.Transfer(allowedAutorotateToLandscapeLeft, "allowedAutorotateToLandscapeLeft");
    transfer.Transfer(useOSAutorotation, "useOSAutorotation");
    transfer.Transfer(use32BitDisplayBuffer, "use32BitDisplayBuffer");
    transfer.Transfer(use24BitDepthBuffer, "use24BitDepthBuffer");
    transfer.Align();
    transfer.Transfer(defaultIsFullScreen, "defaultIsFullScreen");
    transfer.Transfer(defaultIsNativeResolution, "defaultIsNativeResolution");
    transfer.Transfer(runInBackground, "runInBackground");
    transfer.Transfer(captureSingleScreen, "captureSingleScreen");
    // This name and the next contain spaces and differ from the members, so renaming a member must
    // leave the text alone.
    transfer.Transfer(overrideIPodMusic, "Override IPod Music");
    transfer.Transfer(prepareIOSForRecording, "Prepare IOS For Recording");
    transfer.Transfer(enableHWStatistics, "enableHWStatistics");
    transfer.Transfer(usePlayerLog, "usePlayerLog");
    transfer.Transfer(stripPhysics, "stripPhysics");
    transfer.Transfer(forceSingleInstance, "forceSingleInstance");
    transfer.Transfer(resizableWindow, "resizableWindow");
    // Moved like any other flag so that it keeps its place in the run; dropping it would shift the
    // flags behind it.
    transfer.Transfer(reservedFlag, "reserved");
    transfer.Transfer(gpuSkinning, "gpuSkinning");
    transfer.Transfer(xboxPIXTextureCapture, "xboxPIXTextureCapture");
    transfer.Transfer(xboxEnableAvatar, "xboxEnableAvatar");
    transfer.Transfer(xboxEnableKinect, "xboxEnableKinect");
    transfer.Transfer(xboxEnableKinectAutoTracking, "xboxEnableKinectAutoTracking");
    transfer.Transfer(xboxEnableFitness, "xboxEnableFitness");
    transfer.Transfer(visibleInBackground, "visibleInBackground");
    transfer.Align();
    transfer.Transfer(macFullscreenMode, "macFullscreenMode");
    transfer.Transfer(d3d9FullscreenMode, "d3d9FullscreenMode");
    transfer.Transfer(d3d11ForceExclusiveMode, "d3d11ForceExclusiveMode");
    transfer.Align();
    transfer.Transfer(xboxSpeechDB, "xboxSpeechDB");
    transfer.Transfer(xboxEnableHeadOrientation, "xboxEnableHeadOrientation");
    transfer.Transfer(xboxEnableGuest, "xboxEnableGuest");
    transfer.Align();
    transfer.Transfer(videoMemoryForVertexBuffers, "videoMemoryForVertexBuffers");
    // AspectRatios aligns at its own end, so no alignment is needed before the text that follows.
    transfer.Transfer(m_SupportedAspectRatios, "m_SupportedAspectRatios");
    transfer.Transfer(iPhoneBundleIdentifier, "iPhoneBundleIdentifier");
    transfer.Align();
    transfer.Transfer(metroEnableIndependentInputSource, "metroEnableIndependentInputSource");
    transfer.Transfer(metroEnableLowLatencyPresentationAPI, "metroEnableLowLatencyPresentationAPI");
    transfer.Align();
}

template <class TransferFunction>
void QualitySetting::Transfer(TransferFunction& transfer)
{
    // A quality level is a plain struct with no base transfer, and it has a version of its own,
    // separate from the one QualitySettings sets.
    transfer.SetVersion(2);
    transfer.Transfer(name, "name", kMetaFlagSettingsField);
    transfer.Align();
    transfer.Transfer(pixelLightCount, "pixelLightCount", kMetaFlagSettingsField);
    transfer.Transfer(shadows, "shadows", kMetaFlagSettingsField);
    transfer.Transfer(shadowResolution, "shadowResolution", kMetaFlagSettingsField);
    transfer.Transfer(shadowProjection, "shadowProjection", kMetaFlagSettingsField);
    transfer.Transfer(shadowCascades, "shadowCascades", kMetaFlagSettingsField);
    transfer.Transfer(shadowDistance, "shadowDistance", kMetaFlagSettingsField);
    transfer.Transfer(blendWeights, "blendWeights", kMetaFlagSettingsField);
    transfer.Transfer(textureQuality, "textureQuality", kMetaFlagSettingsField);
    transfer.Transfer(anisotropicTextures, "anisotropicTextures", kMetaFlagSettingsField);
    transfer.Transfer(antiAliasing, "antiAliasing", kMetaFlagSettingsField);
    transfer.Transfer(softParticles, "softParticles", kMetaFlagSettingsField);
    transfer.Transfer(softVegetation, "softVegetation", kMetaFlagSettingsField | kMetaFlagStored1);
    // Closes the run of the two soft flags before the wider values that follow.
    transfer.Align();
    transfer.Transfer(vSyncCount, "vSyncCount", kMetaFlagSettingsField);
    transfer.Transfer(lodBias, "lodBias", kMetaFlagSettingsField);
    transfer.Transfer(maximumLODLevel, "maximumLODLevel", kMetaFlagSettingsField);
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget", kMetaFlagSettingsField);
    transfer.Align();
}

template <class TransferFunction>
void QualitySettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality", kMetaFlagSettingsField);
    // Each element runs QualitySetting::Transfer, which ends aligned, so the next element or field
    // starts aligned as well.
    transfer.Transfer(m_QualitySettings, "m_QualitySettings", kMetaFlagSettingsField);
    transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
}
