#include "game/savedata/SaveDataAssembly.h"

#include "game/savedata/DataCipher.h"

void RegisterSaveDataClasses(Managed::Image* gameImage)
{
    Managed::RegisterClass<DataCipher>(gameImage);
}
