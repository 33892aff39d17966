#include "game/cloud/CloudAssembly.h"

#include "game/cloud/Bml.h"
#include "game/cloud/CloudServices.h"
#include "game/cloud/EncryptedFileReader.h"
#include "game/cloud/RemoteDataFile.h"

void RegisterCloudClasses(Managed::Image* image)
{
    Managed::RegisterClass<Bml::StringList>(image);
    Managed::RegisterClass<Bml::StringDict>(image);
    Managed::RegisterClass<Bml::AssetsLoadCallback>(image);
    Managed::RegisterClass<Bml::AssetsErrorCallback>(image);
    Managed::RegisterClass<Bml::AssetsProgressCallback>(image);
    Managed::RegisterClass<Bml::Identity>(image);
    Managed::RegisterClass<Bml::Assets>(image);
    Managed::RegisterClass<CloudServicesEvent>(image);
    Managed::RegisterClass<CloudServicesReasonEvent>(image);
    Managed::RegisterClass<AssetLoadCall>(image);
    Managed::RegisterClass<CloudServices>(image);
    Managed::RegisterClass<EncryptedFileReader>(image);
    Managed::RegisterClass<RemoteDataLoadedCallback>(image);
    Managed::RegisterClass<RemoteDataCallback>(image);
    Managed::RegisterClass<RemoteDataFile>(image);
}
