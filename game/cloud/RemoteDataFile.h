#pragma once
// RemoteDataFile: one named data file that the cloud services' asset service can replace
// without a release, with the copy shipped in the streaming-assets folder
// (<streaming assets>/RemoteData/<name>) as the fallback. It asks for the download once
// the identity is logged in (at once when it already is; otherwise when CloudServices
// raises LoginSucceeded), takes the shipped copy when the login fails, and hands
// the decrypted text of whichever copy reads well to its loaded callback. A copy outside
// the streaming-assets folder that is missing, short or fails its digest gives way to the
// shipped copy; one inside it that fails delivers nothing (one warning). Ciphertext that
// does not decrypt after a good digest raises the cipher's error to the callback's caller.
// Callbacks arrive on the main thread from the SDK's pump. Main thread only.

#include "bindings/BmlProxies.h"
#include "game/cloud/EncryptedFileReader.h"
#include "platform/runtime/List.h"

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
    // Files made after a failed login, read from their shipped copy by the next pump.
    ZZ_STATIC_FIELD(System::Collections::Generic::List<RemoteDataFile*>*, s_Deferred);

    // Requests at once when the identity is logged in; otherwise waits for CloudServices'
    // login events, and when the login already failed reads the shipped copy from the next
    // pump meanwhile.
    static RemoteDataFile* New(System::String* assetName, System::String* password);
    // A file that loads only when its owner calls Request.
    static RemoteDataFile* NewIdle(System::String* assetName, System::String* password);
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
    // Collected while still waiting: its two handlers leave the services' login events.
    static void ZzFinalize(System::Object* object);

    // The asset service's callbacks: the shipped copy is read when the error names this file
    // (or carries the fallback code and message); progress is not used.
    void OnAssetsLoaded(Bml::StringDict* loaded);
    ZZ_METHOD(OnAssetsLoaded);
    void OnAssetsFailed(Bml::StringList* requested, Bml::StringList* failedNames, int32_t error,
                        System::String* message);
    ZZ_METHOD(OnAssetsFailed);
    void OnAssetsProgress(Bml::StringDict* done, Bml::StringList* pending, double totalBytes, double doneBytes);
    ZZ_METHOD(OnAssetsProgress);

    // CloudServices' login events while waiting.
    void OnLoggedIn();
    ZZ_METHOD(OnLoggedIn);
    void OnLoginFailed(int32_t code, System::String* message);
    ZZ_METHOD(OnLoginFailed);

    // Reads the shipped copy of every deferred file; CloudServices' update calls it.
    static void DeliverDeferred();
    ZZ_METHOD(DeliverDeferred);

private:
    // <streaming assets>/<prefix><name>.
    System::String* GetShippedPath();
    void StopWaiting();
};
