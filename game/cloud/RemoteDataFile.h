#pragma once
// RemoteDataFile: one named data file that the cloud services' asset service can replace
// without a release, with the copy shipped in the streaming-assets folder
// (<streaming assets>/RemoteData/<name>) as the fallback. It asks for the download once
// the identity is logged in (at once when it already is; otherwise when CloudServices
// raises LoggedIn), takes the shipped copy when the services report offline, and hands
// the decrypted text of whichever copy reads well to its loaded callback. A downloaded
// copy that is missing, short, fails its digest or does not decrypt gives way to the
// shipped copy (the last with one warning); a shipped copy that fails delivers nothing.
// Callbacks arrive on the main thread through CloudServices' pump. Main thread only.

#include "game/cloud/Bml.h"
#include "game/cloud/EncryptedFileReader.h"

// void (string text): the file's text.
class RemoteDataLoadedCallback : public System::MulticastDelegate
{
    ZZ_CLASS_EX(RemoteDataLoadedCallback, System::MulticastDelegate,
                Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};
// void (): kept for the owner; this class never calls it.
class RemoteDataCallback : public System::MulticastDelegate
{
    ZZ_CLASS_EX(RemoteDataCallback, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

class RemoteDataFile : public System::Object
{
    ZZ_CLASS(RemoteDataFile, System::Object);

public:
    using TextTable = System::Collections::Generic::Dictionary<System::String*, System::String*>;

    ZZ_FIELD(System::String*, name);
    ZZ_FIELD(EncryptedFileReader*, reader);
    ZZ_FIELD(TextTable*, paths);
    ZZ_FIELD(bool, ready);
    ZZ_FIELD(RemoteDataLoadedCallback*, loadedCallback);
    ZZ_FIELD(RemoteDataCallback*, secondCallback);
    ZZ_FIELD(bool, waiting);

    // Requests at once when the identity is logged in or the services already reported
    // offline (that request fails and the shipped copy is read), and otherwise waits for
    // CloudServices' events. Nothing is delivered inside the constructor.
    static RemoteDataFile* New(System::String* assetName, System::String* password);
    void Ctor(System::String* assetName, System::String* password);
    ZZ_CONSTRUCTOR(Ctor);

    // Starts a load: the download, or with useLocal the shipped copy (no service call).
    void Request(bool useLocal);
    ZZ_METHOD(Request);
    // True once a text has been delivered since the last request.
    bool get_IsReady() { return ready; }
    ZZ_METHOD(get_IsReady);
    // Stops waiting for the services and drops both callbacks.
    void Close();
    ZZ_METHOD(Close);

    // The asset service's callbacks.
    void OnAssetsLoaded(Bml::StringDict* loaded);
    ZZ_METHOD(OnAssetsLoaded);
    void OnAssetsFailed(Bml::StringList* failedNames, int32_t error, System::String* message);
    ZZ_METHOD(OnAssetsFailed);
    void OnAssetsProgress(System::String* assetName, float progress);
    ZZ_METHOD(OnAssetsProgress);

    // CloudServices' events while waiting.
    void OnLoggedIn();
    ZZ_METHOD(OnLoggedIn);
    void OnWentOffline(System::String* reason);
    ZZ_METHOD(OnWentOffline);

    // <streaming assets>/<prefix><name>.
    System::String* GetShippedPath();

private:
    void StopWaiting();
};
