#pragma once
// BundleCache: the asset bundles the game downloads, by name. Only bundles listed in the
// build are loaded: the list is the text resource kListResource, one bundle a line as
// "<name> <SHA-256 of the downloaded bytes, hex> <url>" (blank lines and lines starting with
// '#' are skipped). A download whose bytes do not match the listed digest is refused with
// one error line and stays unloaded. The cache is ready once every listed bundle was
// either loaded or refused; with none listed it is ready at once. Starts on the first
// question asked of it. Main thread only.

#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Resources.h"
#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Dictionary.h"
#include "platform/runtime/Enumerator.h"
#include "platform/runtime/List.h"

// void () : the cache became ready.
class BundlesReadyHandler : public System::MulticastDelegate
{
    ZZ_CLASS_EX(BundlesReadyHandler, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

// One bundle of the build's list and, once downloaded and accepted, its engine bundle.
class BundleEntry : public System::Object
{
    ZZ_CLASS(BundleEntry, System::Object);

public:
    ZZ_FIELD(System::String*, name);
    ZZ_FIELD(System::String*, digest);
    ZZ_FIELD(System::String*, url);
    ZZ_FIELD(ZozezEngine::AssetBundle*, bundle);

    bool get_IsLoaded() const { return ZozezEngine::IsAlive(bundle); }
    ZZ_METHOD(get_IsLoaded);
};

// The hidden component whose coroutines download the bundles; its object is kept across
// scene loads. The cache's state is static.
class BundleCache : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(BundleCache, ZozezEngine::MonoBehaviour);

public:
    using EntryTable = System::Collections::Generic::Dictionary<System::String*, BundleEntry*>;

    static constexpr const char* kListResource = "Bundles/BundleList";
    static constexpr const char* kObjectName = "BundleCache";

    ZZ_STATIC_FIELD(bool, started);
    ZZ_STATIC_FIELD(bool, ready);
    ZZ_STATIC_FIELD(int32_t, pending);
    ZZ_STATIC_FIELD(BundlesReadyHandler*, Ready);
    // The listed bundles by name; null before the start.
    ZZ_STATIC_FIELD(EntryTable*, bundles);
    // The failure a loaded bundle's load may raise at run time (the engine raises it when
    // the bundle went after the loaded test); Load answers null for it. Null: the engine's
    // null-reference failure.
    ZZ_STATIC_FIELD(System::Type*, loadFailureType);

    // Starts the cache when it has not started, then answers.
    static bool get_IsReady();
    ZZ_METHOD(get_IsReady);
    // Called once when the cache becomes ready; a handler added after that is not called.
    static void add_Ready(BundlesReadyHandler* handler);
    ZZ_METHOD(add_Ready);
    static void remove_Ready(BundlesReadyHandler* handler);
    ZZ_METHOD(remove_Ready);
    static EntryTable* get_Bundles();
    ZZ_METHOD(get_Bundles);
    static System::Type* get_LoadFailureType();
    ZZ_METHOD(get_LoadFailureType);

    // The named asset of the type from a loaded bundle; null for an empty name, a bundle
    // that is not loaded, an asset of another type, or a load that fails with the cache's
    // load failure (any other failure goes on to the caller). A bundle missing from the
    // build's list is refused with an error line.
    static ZozezEngine::Object* Load(System::String* bundle, System::String* name, System::Type* type);
    ZZ_METHOD_SIG(Load, ZozezEngine::Object*(System::String*, System::String*, System::Type*));
    template <class T> static T* Load(System::String* bundle, System::String* name)
    {
        return Managed::As<T>(Load(bundle, name, ZozezEngine::TypeOf<T>()));
    }

    // Reads the build's list from the resources and starts the downloads; nothing when
    // started already.
    static void Begin();
    ZZ_METHOD(Begin);
    // The same from a list text (tests, tools).
    static void BeginWithList(System::String* list);
    ZZ_METHOD(BeginWithList);
    // Forgets every bundle (unloading none) and the start; for tests.
    static void Reset();

    // Lower-case hex SHA-256 of the bytes.
    static System::String* DigestOf(System::ByteArray* bytes);

private:
    static void Finish(BundleEntry* entry);
    Managed::Enumerator Download(BundleEntry* entry);
};
