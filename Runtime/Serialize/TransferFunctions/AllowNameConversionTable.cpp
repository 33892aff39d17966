/*
 * Keeps one process-wide map from a class name and current field name to that field's former
 * names, compared by text. RegisterRenamedFieldRegistry hands the create and destroy functions to
 * the runtime start-up table; creation fills the map from the constant rows, and
 * RegisterAllowNameConversion adds to the same map while it exists. Find returns a pointer into
 * the map, so its result lasts no longer than the table.
 */
#include "Runtime/Serialize/TransferFunctions/AllowNameConversionTable.h"

#include "foundation/Logging/LogAssert.h"
#include "Runtime/Utilities/RuntimeInitialize.h"

#include <cstdlib>

namespace
{
AllowNameConversionTable* s_AllowNameConversionTable = nullptr;

// One row of the start-up list. className and currentName form the map key and formerName goes
// into the set stored under it, so "m_Mesh" of MeshFilter and of SkinnedMeshRenderer are separate
// entries.
struct RenamedField
{
    const char* className;
    const char* formerName;
    const char* currentName;
};

// The engine's renamed fields.
constexpr RenamedField kRenamedFields[] = {
    {"Camera", "is ortho graphic", "orthographic"},
    {"RenderSettings", "m_Ambient", "m_AmbientLight"},
    {"SkinnedMeshRenderer", "m_LodMesh", "m_Mesh"},
    {"SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen"},
    {"MeshFilter", "m_LodMesh", "m_Mesh"},
    {"LineRenderer", "m_WorldSpace", "m_UseWorldSpace"},
    {"PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb"},
    {"PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb"},
    {"GUISkin", "customStyles", "m_CustomStyles"},
    {"MonoBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier"},
    {"RectTransform", "m_Position", "m_AnchoredPosition"},
    {"Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics"},
    {"Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible"},
    {"AnimationClip", "m_UseCompression", "m_Compressed"},
    {"AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings"},
    {"AvatarConstant", "m_Skeleton", "m_AvatarSkeleton"},
    {"AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose"},
    {"ControllerConstant", "m_HumanLayerCount", "m_LayerCount"},
    {"ControllerConstant", "m_HumanLayerArray", "m_LayerArray"},
    {"StateConstant", "m_ID", "m_PathID"},
    {"Physics2DSettings", "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks"},
    {"PhysicMaterial", "bouncyness", "bounciness"},
    {"PhysicsManager", "m_BounceTreshold", "m_BounceThreshold"},
};

void CreateRenamedFieldRegistry()
{
    // Null on the first run, where delete does nothing. A repeated creation starts again from the
    // rows above and drops names registered since.
    delete s_AllowNameConversionTable;
    // False stores the pointers as given, which is enough for the rows because string literals
    // live as long as the program.
    s_AllowNameConversionTable = new AllowNameConversionTable(false);
    for (const RenamedField& field : kRenamedFields)
        s_AllowNameConversionTable->Add(field.className, field.formerName, field.currentName);
}

void DestroyRenamedFieldRegistry()
{
    delete s_AllowNameConversionTable;
    // Without this the getter would hand out a dangling pointer and a later creation would delete
    // the table twice.
    s_AllowNameConversionTable = nullptr;
}
} // namespace

AllowNameConversionTable::~AllowNameConversionTable()
{
    // The map is destroyed after this body and still holds these pointers, but its destruction
    // compares no keys, so the freed text is not read.
    for (char* name : m_OwnedNames)
        std::free(name);
}

const char* AllowNameConversionTable::Keep(const char* text)
{
    if (!m_CopyNames)
        return text;
    char* copy = static_cast<char*>(std::malloc(std::strlen(text) + 1));
    std::strcpy(copy, text);
    m_OwnedNames.push_back(copy);
    return copy;
}

void AllowNameConversionTable::Add(const char* className, const char* formerName, const char* currentName)
{
    // The search uses the caller's pointers, and Keep runs only for names not stored yet, so
    // adding the same triple twice makes no second copy.
    auto entry = m_Entries.find({className, currentName});
    if (entry == m_Entries.end())
        entry = m_Entries.emplace(std::make_pair(Keep(className), Keep(currentName)), FormerNames()).first;
    if (entry->second.count(formerName) == 0)
        entry->second.insert(Keep(formerName));
}

const AllowNameConversionTable::FormerNames* AllowNameConversionTable::Find(const char* className,
                                                                            const char* currentName) const
{
    auto entry = m_Entries.find({className, currentName});
    // Later additions do not move map nodes, so the returned set stays where it is while the table
    // lives.
    return entry == m_Entries.end() ? nullptr : &entry->second;
}

AllowNameConversionTable* GetAllowNameConversionTable()
{
    return s_AllowNameConversionTable;
}

void RegisterAllowNameConversion(const char* className, const char* formerName, const char* currentName)
{
    // The process-wide table does not copy names, so the three strings must outlive it.
    ZZ_FAIL_COND(s_AllowNameConversionTable == nullptr, "RegisterAllowNameConversion called outside the engine's lifetime");
    s_AllowNameConversionTable->Add(className, formerName, currentName);
}

void RegisterRenamedFieldRegistry()
{
    // Static also because its address is passed on below and must stay valid after this call
    // returns.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterRuntimeInitializeAndCleanup(&registered, &CreateRenamedFieldRegistry, &DestroyRenamedFieldRegistry);
}
