/*
 * Parses the bundle list, downloads each accepted entry in its own coroutine and serves assets
 * from the bundles that passed the digest check. BeginWithList fills the table and counts the
 * downloads in pending; each Download ends in Finish, which counts down and fires Ready at zero.
 * Load only reads the table and never starts the cache, so get_IsReady or Begin has to come first.
 * All state is static and shared by these steps.
 */
#include "game/core/BundleCache.h"

#include "managed/engine/Debug.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/WWW.h"
#include "platform/crypto/Crypto.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Objects.h"
#include "platform/runtime/Strings.h"

#include <cctype>
#include <sstream>
#include <string>

namespace
{
void LogBundleError(const std::string& message)
{
    ZozezEngine::Debug::LogError(Managed::NewString(("BundleCache: " + message).c_str()));
}

std::string Lower(std::string text)
{
    // The cast to unsigned char matters: tolower is undefined for negative char values other than
    // EOF.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsHexDigest(const std::string& text)
{
    // Two hex digits stand for each byte, so a SHA-256 digest must be exactly 64 characters; a
    // missing field arrives here as an empty string and fails.
    if (text.size() != Crypto::kSha256Size * 2)
        return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}
} // namespace

bool BundleCache::get_IsReady()
{
    // Begin may finish at once when nothing is listed, so ready is read only afterwards.
    if (!started)
        Begin();
    return ready;
}

void BundleCache::add_Ready(BundlesReadyHandler* handler)
{
    Ready = static_cast<BundlesReadyHandler*>(Managed::CombineDelegates(Ready, handler));
}

void BundleCache::remove_Ready(BundlesReadyHandler* handler)
{
    Ready = static_cast<BundlesReadyHandler*>(Managed::RemoveDelegate(Ready, handler));
}

BundleCache::EntryTable* BundleCache::get_Bundles()
{
    return bundles;
}

ZozezEngine::Object* BundleCache::Load(System::String* bundle, System::String* name, System::Type* type)
{
    if (Managed::GetStringLength(name) == 0)
        return nullptr;
    BundleEntry* entry = nullptr;
    // The table is null until the cache has started, so a load before that ends here too, with the
    // same error line.
    if (bundles == nullptr || bundle == nullptr || !bundles->TryGetValue(bundle, entry))
    {
        LogBundleError("bundle '" + (bundle != nullptr ? Managed::ToUtf8(bundle) : std::string()) +
                       "' is not in the build's list");
        return nullptr;
    }
    // Covers a download still running, one that was refused and a bundle whose engine object is
    // gone; none of them logs here.
    if (entry == nullptr || !entry->get_IsLoaded())
        return nullptr;
    try
    {
        return entry->bundle->Load(name, type);
    }
    catch (const Managed::ManagedException& failure)
    {
        // Only the configured failure type becomes null; the bare throw passes anything else on as
        // the same exception.
        if (!Managed::IsInstanceOf(failure.Object(), Managed::GetClassFromTypeObject(get_LoadFailureType())))
            throw;
        return nullptr;
    }
}

System::Type* BundleCache::get_LoadFailureType()
{
    return loadFailureType != nullptr ? loadFailureType : ZozezEngine::TypeOf<System::NullReferenceException>();
}

void BundleCache::Begin()
{
    if (started)
        return;
    auto* list = ZozezEngine::Resources::Load<ZozezEngine::TextAsset>(kListResource);
    BeginWithList(list != nullptr ? list->get_text() : nullptr);
}

void BundleCache::BeginWithList(System::String* list)
{
    if (started)
        return;
    // Set before any other work, so a nested Begin or get_IsReady returns early instead of reading
    // the list twice.
    started = true;
    ready = false;
    pending = 0;
    bundles = EntryTable::New();
    BundleCache* host = nullptr;
    std::istringstream lines(list != nullptr ? Managed::ToUtf8(list) : std::string());
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream fields(line);
        std::string name;
        std::string digest;
        std::string url;
        // Extraction fails on a blank line, and it also skips surrounding whitespace, including a
        // carriage return at the line's end.
        if (!(fields >> name) || name[0] == '#')
            continue;
        fields >> digest >> url;
        if (!IsHexDigest(digest) || url.empty())
        {
            LogBundleError("list line for '" + name + "' needs a SHA-256 digest and a URL; skipped");
            continue;
        }
        System::String* key = Managed::NewString(name.c_str());
        if (bundles->ContainsKey(key))
        {
            LogBundleError("bundle '" + name + "' is listed twice; the first is kept");
            continue;
        }
        auto* entry = Managed::New<BundleEntry>();
        entry->name = key;
        // DigestOf writes lower-case hex and the later comparison is between strings, so a digest
        // listed in upper case has to be lowered first.
        entry->digest = Managed::NewString(Lower(digest).c_str());
        entry->url = Managed::NewString(url.c_str());
        bundles->Add(key, entry);
        // One host object serves all downloads and is made for the first accepted entry; a list
        // without any creates no object.
        if (host == nullptr)
        {
            ZozezEngine::GameObject* object = ZozezEngine::GameObject::New(kObjectName);
            DontDestroyOnLoad(object);
            host = object->AddComponent<BundleCache>();
        }
        // Counted before the coroutine starts, because its Finish takes the entry off again.
        ++pending;
        host->StartCoroutine(host->Download(entry));
    }
    if (pending == 0)
        Finish(nullptr);
}

System::String* BundleCache::DigestOf(System::ByteArray* bytes)
{
    uint8_t digest[Crypto::kSha256Size];
    Crypto::Sha256Digest(bytes != nullptr ? bytes->Data() : nullptr,
                         bytes != nullptr ? static_cast<size_t>(bytes->Length()) : 0, digest);
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : digest)
    {
        // High half first: byte 0xA7 gives kHex[10], 'a', then kHex[7], '7'.
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    return Managed::NewString(text.c_str());
}

Managed::Enumerator BundleCache::Download(BundleEntry* entry)
{
    ZozezEngine::WWW* request = ZozezEngine::WWW::New(entry->url);
    while (!request->get_isDone())
    {
        int32_t zero = 0;
        co_yield Managed::Box(Managed::ClassOf<int32_t>(), &zero);
    }
    const std::string name = Managed::ToUtf8(entry->name);
    // The order of the tests matters: the bytes are hashed before get_assetBundle is called, so a
    // mismatch never yields a bundle. Every branch goes on to Finish, so a failed download does
    // not hold back readiness.
    if (System::String* error = request->get_error())
        LogBundleError("bundle '" + name + "' could not be downloaded: " + Managed::ToUtf8(error));
    else if (!Managed::StringEquals(DigestOf(request->get_bytes()), entry->digest))
        LogBundleError("bundle '" + name + "' refused: its SHA-256 digest does not match the build's list");
    else if ((entry->bundle = request->get_assetBundle()) == nullptr)
        LogBundleError("bundle '" + name + "' is not an asset bundle");
    Finish(entry);
}

void BundleCache::Finish(BundleEntry* entry)
{
    // A null entry skips the countdown. With two downloads the first call takes pending from 2 to
    // 1 and returns; the second reaches 0 and goes on.
    if (entry != nullptr && --pending > 0)
        return;
    ready = true;
    // The list is detached and ready set before the call, so a handler sees a ready cache and is
    // not kept for a second round.
    BundlesReadyHandler* handlers = Ready;
    Ready = nullptr;
    if (handlers != nullptr)
        Managed::InvokeDelegate(handlers, nullptr);
}

void BundleCache::Reset()
{
    started = false;
    ready = false;
    pending = 0;
    bundles = nullptr;
    Ready = nullptr;
    loadFailureType = nullptr;
}
