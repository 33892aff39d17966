#include "game/levels/LevelManager.h"

#include "managed/engine/Application.h"
#include "managed/engine/Time.h"
#include "platform/runtime/Strings.h"

#include <string>

PartAllowance* PartAllowance::New(int32_t partType, int32_t count)
{
    auto* allowance = Managed::New<PartAllowance>();
    allowance->partType = partType;
    allowance->count = count;
    return allowance;
}

void LevelManager::Ctor()
{
    gridRows = IntList::New();
    gridRowsAlt = IntList::New();
    partAllowances = AllowanceList::New();
    bonusAllowances = AllowanceList::New();
    useColliderCopies = true;
    ZozezEngine::MonoBehaviour::Ctor();
}

void LevelManager::Awake()
{
    SetUpGrid();
}

void LevelManager::SetGameState(int32_t state)
{
    gameState = state == 7 ? 6 : state;
    stateChangeTime = ZozezEngine::Time::get_time();
}

int32_t LevelManager::HighestBit(int32_t mask)
{
    for (int32_t bit = 30; bit >= 0; --bit)
        if ((mask >> bit) & 1)
            return bit;
    return -1;
}

void LevelManager::SetUpGrid()
{
    activeGridRows = useAltGrid ? gridRowsAlt : gridRows;
    gridWidth = 1;
    gridRowCount = 0;
    for (int32_t i = 0; activeGridRows != nullptr && i < activeGridRows->Count(); ++i)
    {
        const int32_t row = activeGridRows->Get(i);
        if (row == 0)
            continue;
        const int32_t bit = HighestBit(row);
        if (bit + 1 >= gridWidth)
            gridWidth = bit + 1;
        gridRowCount = i + 1;
    }
    gridMinX = (1 - gridWidth) / 2;
    gridMaxX = gridWidth / 2;
}

bool LevelManager::IsCellBuildable(int32_t x, int32_t y)
{
    if (x < gridMinX || x > gridMaxX || y < 0 || y >= gridRowCount || activeGridRows == nullptr)
        return false;
    return ((activeGridRows->Get(gridRowCount - y - 1) >> (x - gridMinX)) & 1) != 0;
}

int32_t LevelManager::GetPartAllowance(int32_t partType)
{
    auto countOf = [partType](AllowanceList* list)
    {
        if (list != nullptr)
            for (PartAllowance* allowance : *list)
                if (allowance != nullptr && allowance->partType == partType)
                    return allowance->count;
        return 0;
    };
    int32_t count = countOf(partAllowances);
    if (useBonusAllowances)
        count += countOf(bonusAllowances);
    return count;
}

void LevelManager::SetPartAllowance(int32_t partType, int32_t count)
{
    for (PartAllowance* allowance : *partAllowances)
    {
        if (allowance != nullptr && allowance->partType == partType)
        {
            allowance->count = count;
            return;
        }
    }
    partAllowances->Add(PartAllowance::New(partType, count));
}

System::String* LevelManager::LevelName()
{
    if (levelName != nullptr && levelName->m_Length > 0)
        return levelName;
    return ZozezEngine::Application::get_loadedLevelName();
}

System::String* LevelManager::GetContraptionSaveKey(int32_t slot)
{
    const std::string name = Managed::ToUtf8(LevelName());
    if (customMode && slot > 0)
        return Managed::NewString((name + kSaveKeySuffix + "_" + std::to_string(slot)).c_str());
    return Managed::NewString((name + kSaveKeySuffix).c_str());
}

System::String* LevelManager::GetContraptionFileName(int32_t slot)
{
    const std::string name = Managed::ToUtf8(LevelName());
    if (customMode && slot > 0)
        return Managed::NewString((name + "_slot" + std::to_string(slot)).c_str());
    return Managed::NewString(name.c_str());
}
