/*
 * Makes the cloud client's managed types known to the runtime. The SDK binding comes first, in its
 * own assembly, and its callbacks are connected before the client's own classes are added one by
 * one to the image the caller passes. The order of the first two calls matters, because a proxy
 * made earlier would have no way to reach the native side.
 */
#include "game/cloud/CloudAssembly.h"

#include "bindings/managed/BmlModule.h"
#include "game/cloud/CloudServices.h"
#include "game/cloud/RemoteValueRequest.h"
#include "game/cloud/DataCatalog.h"
#include "game/cloud/EncryptedFileReader.h"
#include "game/cloud/PurchaseManager.h"
#include "game/cloud/RemoteDataFile.h"

void RegisterCloudClasses(Managed::Image* image)
{
    // The SDK's binding lives in its own assembly, "Bml.dll".
    Bml::RegisterBmlAssembly();
    // Before any proxy is made: the binding's callbacks reach the native side.
    Bml::BmlModule::EnsureInitialized();
    // Each class has its own explicit line from here on; nothing collects them, so a managed class
    // added to the cloud client needs a line as well.
    Managed::RegisterClass<CloudServicesEvent>(image);
    Managed::RegisterClass<CloudServicesReasonEvent>(image);
    Managed::RegisterClass<CloudInitializedEvent>(image);
    Managed::RegisterClass<CloudLoginFailedEvent>(image);
    Managed::RegisterClass<CloudAdStateEvent>(image);
    Managed::RegisterClass<CloudAdRewardEvent>(image);
    Managed::RegisterClass<CloudChannelLoadedEvent>(image);
    Managed::RegisterClass<CloudServicesSettings>(image);
    // The Identity and Assets types of Bml forward to static methods of this class.
    Managed::RegisterClass<CloudServices>(image);
    Managed::RegisterClass<RemoteValueStoreRequest>(image);
    Managed::RegisterClass<RemoteValueFetchRequest>(image);
    Managed::RegisterClass<RemoteValueRequest>(image);
    Managed::RegisterClass<EncryptedFileReader>(image);
    Managed::RegisterClass<EncryptedTextFile>(image);
    Managed::RegisterClass<RemoteDataLoadedCallback>(image);
    Managed::RegisterClass<RemoteDataCallback>(image);
    Managed::RegisterClass<RemoteDataFile>(image);
    Managed::RegisterClass<DataEntry>(image);
    Managed::RegisterClass<DataCatalog>(image);
    Managed::RegisterClass<StreamingAssetData>(image);
    Managed::RegisterClass<PurchaseProduct>(image);
    Managed::RegisterClass<PurchaseBoolEvent>(image);
    Managed::RegisterClass<PurchaseTextEvent>(image);
    Managed::RegisterClass<PurchaseEvent>(image);
    Managed::RegisterClass<PurchaseIntEvent>(image);
    Managed::RegisterClass<PurchaseProductsEvent>(image);
    Managed::RegisterClass<PurchaseVoucherFilter>(image);
    Managed::RegisterClass<PurchaseResultCallback>(image);
    Managed::RegisterClass<PurchaseEvents>(image);
    Managed::RegisterClass<PurchaseConsume>(image);
    // PurchaseManager closes the group of purchase types, after the types registered above it.
    Managed::RegisterClass<PurchaseManager>(image);
}
