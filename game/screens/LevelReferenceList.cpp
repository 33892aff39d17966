/*
 * Looks levels up by name with a scan from the front, so the earlier of two equal names wins, and
 * the lookup by reference builds on the lookup by index.
 */
#include "game/screens/LevelReferenceList.h"

#include "platform/runtime/Strings.h"

LevelReferenceList* LevelReferenceList::New()
{
    auto* list = Managed::New<LevelReferenceList>();
    if (list->levels == nullptr)
        list->levels = ReferenceList::New();
    return list;
}

void LevelReferenceList::Ctor()
{
    levels = ReferenceList::New();
}

LevelReference* LevelReferenceList::FindLevel(System::String* name)
{
    const int32_t index = IndexOfLevel(name);
    return index >= 0 ? levels->Get(index) : nullptr;
}

int32_t LevelReferenceList::IndexOfLevel(System::String* name)
{
    // A null list ends the loop at once with -1, which also keeps FindLevel from reading it.
    for (int32_t i = 0; levels != nullptr && i < levels->get_Count(); ++i)
    {
        LevelReference* reference = levels->Get(i);
        if (reference != nullptr && Managed::StringEquals(reference->name, name))
            return i;
    }
    return -1;
}
