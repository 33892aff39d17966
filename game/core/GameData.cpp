/*
 * Builds the data asset and its level, episode and unlock records, and answers lookups on them by
 * walking lists to the first match. On enable it parses the part table text: the type name on each
 * usable line is matched against the part prefabs, and the line's two numbers are stored under the
 * prefab found. Part components are reached by class, field and method name through the runtime. A
 * lookup by name or type that finds nothing gives null, -1 or the name passed in, while a missing
 * table text or a joint strength out of range raises.
 */
#include "game/core/GameData.h"

#include "platform/runtime/Class.h"
#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Invoke.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Strings.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The component's class or the first of its bases named kPartClass, or null.
Managed::Class* PartClassOf(System::Object* component)
{
    // Walking up the parents lets a component of a derived part class match too. The class
    // returned is the one bearing the name, not the component's own, and the field and method
    // lookups start from it.
    for (Managed::Class* klass = Managed::GetObjectClass(component); klass != nullptr; klass = klass->m_Parent)
        if (klass->m_Name == GameData::kPartClass)
            return klass;
    return nullptr;
}

// The part component of the prefab and its class; null when it has none.
ZozezEngine::Component* FindPartComponent(ZozezEngine::GameObject* prefab, Managed::Class*& partClass)
{
    if (!ZozezEngine::IsAlive(prefab))
        return nullptr;
    Managed::Array<ZozezEngine::Component*>* components =
        prefab->GetComponents(ZozezEngine::TypeOf<ZozezEngine::Component>());
    if (components == nullptr)
        return nullptr;
    // The condition writes partClass for every component tried, so it is set on success and null
    // after a full walk without a match. The early returns above leave it untouched, so callers
    // start it at null.
    for (ZozezEngine::Component* component : *components)
        if (component != nullptr && (partClass = PartClassOf(component)) != nullptr)
            return component;
    return nullptr;
}

// The part type stored in the part component's type field; false without an instance field.
bool ReadPartType(ZozezEngine::Component* part, Managed::Class* partClass, int32_t& partType)
{
    Managed::Field* field = Managed::FindField(partClass, GameData::kPartTypeField);
    if (field == nullptr || field->IsStatic())
        return false;
    // The value is copied straight from the object's memory at the field's offset. The field's
    // declared type is not checked, so it must stay a 32-bit value.
    std::memcpy(&partType, reinterpret_cast<const uint8_t*>(part) + field->m_Offset, sizeof(partType));
    return true;
}

// The name the part class gives its type (its static name method), else the number as text.
System::String* PartTypeNameOf(Managed::Class* partClass, int32_t partType)
{
    if (partClass != nullptr)
    {
        const Managed::Method* method = Managed::FindMethod(partClass, GameData::kPartTypeNameMethod, 1, 0);
        if (method != nullptr && method->IsStatic())
        {
            // The invocation takes the address of a value argument, here the local copy of
            // partType. The result is cast unchecked, so the method must return a string.
            void* args[] = {&partType};
            return static_cast<System::String*>(Managed::InvokeThrowing(method, nullptr, args));
        }
    }
    return Managed::NewString(std::to_string(partType).c_str());
}

// Splits at every separator, keeping empty fields.
std::vector<std::string> SplitAt(const std::string& text, char separator)
{
    std::vector<std::string> fields;
    size_t start = 0;
    // Neighbouring separators are not merged: "a  b" split at a space gives "a", "" and "b". Empty
    // text gives one empty field, so the result always has at least one element.
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start))
    {
        fields.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    fields.push_back(text.substr(start));
    return fields;
}

std::string Trimmed(const std::string& text)
{
    const char* space = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return std::string();
    // A non-space character is known to exist here, so the backward search cannot fail. For " ab "
    // first is 1 and the last match is 2, giving length 2.
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}
} // namespace

LevelEntry* LevelEntry::New(System::String* name)
{
    auto* entry = Managed::New<LevelEntry>();
    entry->name = name;
    return entry;
}

LevelEntry* LevelEntry::New(System::String* name, System::String* assetPath)
{
    LevelEntry* entry = New(name);
    entry->assetPath = assetPath;
    return entry;
}

namespace
{
// The last path segment up to its last '_' (the whole segment without one), cached.
System::String* CachedShortName(System::String*& cache, System::String* assetPath)
{
    // Empty text counts as not cached, so a path whose short name is empty, such as "_x", is
    // worked out again on each call. Otherwise the first result stays, even if assetPath changes
    // later.
    if (cache == nullptr || Managed::GetStringLength(cache) == 0)
    {
        const std::string path = assetPath != nullptr ? Managed::ToUtf8(assetPath) : std::string();
        const size_t slash = path.rfind('/');
        const std::string tail = slash == std::string::npos ? path : path.substr(slash + 1);
        const size_t underscore = tail.rfind('_');
        // For "a/Level_01_data.prefab" the tail is "Level_01_data.prefab" and the cut at the last
        // '_' gives "Level_01". Without an underscore the extension stays: "a/Level.prefab" gives
        // "Level.prefab".
        cache = Managed::NewString((underscore == std::string::npos ? tail : tail.substr(0, underscore)).c_str());
    }
    return cache;
}
} // namespace

System::String* LevelReference::get_ShortName()
{
    return CachedShortName(shortNameCache, assetPath);
}

System::String* EpisodeReference::get_ShortName()
{
    return CachedShortName(shortNameCache, assetPath);
}

LevelReference::ReferenceList* LevelReference::get_Data(GameData* data)
{
    return ZozezEngine::IsAlive(data) ? data->get_SpecialLevels() : nullptr;
}

System::Collections::Generic::List<EpisodeReference*>* EpisodeReference::get_Data(GameData* data)
{
    // Reading the episodes creates a missing episode set, so live data without one yields the new
    // set's list, not null.
    return ZozezEngine::IsAlive(data) ? data->get_Episodes() : nullptr;
}

void EpisodeSet::Ctor()
{
    episodes = EpisodeList::New();
    ZozezEngine::ScriptableObject::Ctor();
}

EpisodeReference* EpisodeSet::FindEpisode(System::String* name)
{
    if (episodes != nullptr)
        for (EpisodeReference* episode : *episodes)
            if (episode != nullptr && Managed::StringEquals(episode->name, name))
                return episode;
    return nullptr;
}

EpisodeSet* GameData::get_EpisodeSet()
{
    if (episodeSet == nullptr)
        episodeSet = static_cast<EpisodeSet*>(ZozezEngine::ScriptableObject::CreateInstance(ZozezEngine::TypeOf<EpisodeSet>()));
    return episodeSet;
}

LevelSet* LevelSet::New(System::String* name)
{
    auto* set = Managed::New<LevelSet>();
    set->name = name;
    set->levels = LevelList::New();
    set->thresholds = ThresholdList::New();
    // With no scene names yet, GetSceneName answers with the level's own name. Names added later
    // must keep the same positions as the levels.
    set->sceneNames = TextList::New();
    return set;
}

void GameData::Ctor()
{
    tuningValue = 3.0F;
    countValue = 3;
    // GetPart and FindPartPrefab walk this list, and TryGetPartEntry reads partTable, without a
    // null test, so both must exist from construction on.
    partPrefabs = PrefabList::New();
    groups = GroupList::New();
    specialLevels = ReferenceList::New();
    partTable = PartTable::New();
    collectiblePrefabs = PrefabList::New();
    defaultCollectibleCount = 3;
    ZozezEngine::ScriptableObject::Ctor();
}

PartRequirement* PartRequirement::New(int32_t partType, int32_t stars)
{
    auto* requirement = Managed::New<PartRequirement>();
    requirement->partType = partType;
    requirement->stars = stars;
    return requirement;
}

PartUnlockRecord* PartUnlockRecord::New(System::String* sceneKey)
{
    auto* record = Managed::New<PartUnlockRecord>();
    record->sceneKey = sceneKey;
    record->requirements = RequirementList::New();
    return record;
}

int32_t PartUnlockRecord::GetRequiredStars(int32_t partType)
{
    if (requirements == nullptr)
        return -1;
    // If a part type is listed twice the first entry counts. A listed requirement of 0 stars stays
    // distinct from the -1 of an unlisted part.
    for (PartRequirement* requirement : *requirements)
        if (requirement != nullptr && requirement->partType == partType)
            return requirement->stars;
    return -1;
}

void GameDataListHolder::Ctor()
{
    levels = LevelList::New();
    unlockRecords = UnlockList::New();
    ZozezEngine::MonoBehaviour::Ctor();
}

int32_t GameDataListHolder::IndexOfLevel(System::String* name)
{
    for (int32_t i = 0; levels != nullptr && i < levels->get_Count(); ++i)
    {
        LevelReference* reference = levels->Get(i);
        if (reference != nullptr && Managed::StringEquals(reference->name, name))
            return i;
    }
    return -1;
}

LevelReference* GameDataListHolder::FindLevel(System::String* name)
{
    const int32_t index = IndexOfLevel(name);
    // A non-negative index also proves that levels is not null, since IndexOfLevel returns -1
    // without a list.
    return index >= 0 ? levels->Get(index) : nullptr;
}

PartUnlockRecord* GameDataListHolder::FindUnlockRecord(System::String* sceneKey)
{
    for (int32_t i = 0; unlockRecords != nullptr && i < unlockRecords->get_Count(); ++i)
    {
        PartUnlockRecord* record = unlockRecords->Get(i);
        if (record != nullptr && Managed::StringEquals(record->sceneKey, sceneKey))
            return record;
    }
    return nullptr;
}

void GameData::OnEnable()
{
    LoadPartTable();
}

bool GameData::TryGetPartType(ZozezEngine::GameObject* prefab, int32_t& partType)
{
    Managed::Class* partClass = nullptr;
    ZozezEngine::Component* part = FindPartComponent(prefab, partClass);
    return part != nullptr && ReadPartType(part, partClass, partType);
}

System::String* GameData::PartTypeName(ZozezEngine::GameObject* prefab, int32_t partType)
{
    Managed::Class* partClass = nullptr;
    // The prefab only supplies the class that does the naming; the number named is the caller's
    // partType, which need not be the prefab's own. The condition is evaluated first, so partClass
    // is already filled when it is read.
    return PartTypeNameOf(FindPartComponent(prefab, partClass) != nullptr ? partClass : nullptr, partType);
}

ZozezEngine::GameObject* GameData::GetPart(int32_t partType)
{
    // Nothing is cached: each call goes through the prefabs' components again until one matches,
    // so keep the result instead of calling this every frame.
    for (ZozezEngine::GameObject* prefab : *partPrefabs)
    {
        int32_t type = 0;
        if (TryGetPartType(prefab, type) && type == partType)
            return prefab;
    }
    return nullptr;
}

ZozezEngine::GameObject* GameData::FindPartPrefab(System::String* name)
{
    // The part component is looked up once per prefab for both its type and its type's name.
    for (ZozezEngine::GameObject* prefab : *partPrefabs)
    {
        Managed::Class* partClass = nullptr;
        ZozezEngine::Component* part = FindPartComponent(prefab, partClass);
        int32_t type = 0;
        // The order matters: FindPartComponent has set partClass, ReadPartType then fills type,
        // and only then can the name be asked for.
        if (part != nullptr && ReadPartType(part, partClass, type) &&
            Managed::StringEquals(PartTypeNameOf(partClass, type), name))
            return prefab;
    }
    return nullptr;
}

void GameData::LoadPartTable()
{
    // The new table is in place before parsing starts, so an exception part way leaves it holding
    // just the entries of the lines before the failing one.
    partTable = PartTable::New();
    if (!ZozezEngine::IsAlive(partTableText))
        Managed::RaiseNullReference();
    const std::vector<std::string> lines = SplitAt(Managed::ToUtf8(partTableText->get_text()), '\n');
    // Index 0 is the heading line. A newline at the end of the text adds an empty last line, which
    // has one field and is skipped below.
    for (size_t i = 1; i < lines.size(); ++i)
    {
        // Fields must be separated by exactly one space: "Wheel  1 2" splits into "Wheel", "", "1"
        // and "2", so the empty field would be parsed as value A. Fields after the third are
        // ignored.
        const std::vector<std::string> fields = SplitAt(lines[i], ' ');
        if (fields.size() < 3)
            continue;
        const std::string name = Trimmed(fields[0]);
        if (name.empty())
            continue;
        ZozezEngine::GameObject* prefab = FindPartPrefab(Managed::NewString(name.c_str()));
        if (prefab == nullptr)
            continue;
        auto* entry = Managed::New<PartTableEntry>();
        // Numbers are parsed only once the prefab is known, so a malformed value on a line that
        // names no prefab goes unnoticed. "Wheel 1.5 2" stores 1.5 and 2.
        entry->valueA = System::Single::Parse(Managed::NewString(fields[1].c_str()));
        entry->valueB = System::Single::Parse(Managed::NewString(fields[2].c_str()));
        partTable->Add(prefab, entry);
    }
}

bool GameData::TryGetPartEntry(ZozezEngine::GameObject* prefab, PartTableEntry*& entry)
{
    // The keys are the prefabs in partPrefabs themselves, so an object instantiated from one has
    // no entry; pass the prefab.
    return partTable->TryGetValue(prefab, entry);
}

System::String* LevelSet::GetSceneName(System::String* level)
{
    for (int32_t i = 0; i < levels->get_Count(); ++i)
        if (levels->Get(i) != nullptr && Managed::StringEquals(levels->Get(i)->name, level))
        {
            // With levels A, B, C and scene names "S1", "", A gives "S1", B gives "B" because its
            // name is empty, and C gives "C" because index 2 is past the end. The first level of
            // that name decides, even if its scene name is empty.
            System::String* scene =
                sceneNames != nullptr && i < sceneNames->get_Count() ? sceneNames->Get(i) : nullptr;
            return Managed::GetStringLength(scene) > 0 ? scene : level;
        }
    return level;
}

float GameData::GetJointStrength(int32_t strength) const
{
    // The array lists the five fields in index order. Another strength needs its field, an entry
    // here and a higher kJointStrengthCount together; raising the count alone would give the new
    // index a strength of 0.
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
    // The comparison is with the reference's stored name, not the short name taken from its path.
    for (LevelReference* reference : *specialLevels)
        if (reference != nullptr && Managed::StringEquals(reference->name, name))
            return reference;
    return nullptr;
}
