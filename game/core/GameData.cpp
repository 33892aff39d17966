#include "game/core/GameData.h"

#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Strings.h"

#include <string>

LevelEntry* LevelEntry::New(System::String* name)
{
    auto* entry = Managed::New<LevelEntry>();
    entry->name = name;
    return entry;
}

LevelReference* LevelReference::New(System::String* name, System::String* assetPath)
{
    auto* reference = Managed::New<LevelReference>();
    reference->name = name;
    reference->assetPath = assetPath;
    return reference;
}

System::String* LevelReference::get_ShortName()
{
    if (shortName == nullptr)
    {
        const std::string path = assetPath != nullptr ? Managed::ToUtf8(assetPath) : std::string();
        const size_t slash = path.rfind('/');
        const std::string tail = slash == std::string::npos ? path : path.substr(slash + 1);
        const size_t underscore = tail.rfind('_');
        shortName = Managed::NewString((underscore == std::string::npos ? tail : tail.substr(0, underscore)).c_str());
    }
    return shortName;
}

LevelGroup* LevelGroup::New(System::String* name)
{
    auto* group = Managed::New<LevelGroup>();
    group->name = name;
    group->levels = LevelList::New();
    group->thresholds = ThresholdList::New();
    return group;
}

void GameData::Ctor()
{
    tuningValue = 3.0F;
    countValue = 3;
    partPrefabs = PrefabList::New();
    groups = GroupList::New();
    episodeReferences = ReferenceList::New();
    specialLevels = ReferenceList::New();
    ZozezEngine::ScriptableObject::Ctor();
}

float GameData::GetJointStrength(int32_t strength) const
{
    const float strengths[kJointStrengthCount] = {jointStrength0, jointStrength1, jointStrength2, jointStrength3,
                                                  jointStrength4};
    if (strength < 0 || strength >= kJointStrengthCount)
        Managed::RaiseArgumentOutOfRange("strength");
    return strengths[strength];
}

LevelReference* GameData::FindSpecialLevel(System::String* name)
{
    if (specialLevels == nullptr)
        return nullptr;
    for (LevelReference* reference : *specialLevels)
        if (reference != nullptr && Managed::StringEquals(reference->name, name))
            return reference;
    return nullptr;
}
