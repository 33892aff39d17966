/*
 * Stores the news document and its resources in one folder and fetches what is not there yet.
 * Download checks the address, then requests either the cached copy or the network and leaves the
 * outcome in currentRequest and lastRefusal, which LastError combines. Reads, writes and downloads
 * mark the names they use in usedFiles, and Purge deletes the unmarked rest. Purge must therefore
 * come after a load has touched all its files.
 */
#include "game/meshes/news/NewsCache.h"

#include "game/meshes/news/NewsText.h"

#include "game/cloud/CloudServices.h"
#include "game/meshes/news/NewsNames.h"
#include "game/meshes/news/NewsPanel.h"
#include "game/meshes/news/NewsRules.h"
#include "managed/engine/Application.h"
#include "managed/engine/Debug.h"
#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Convert.h"
#include "platform/runtime/Strings.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace fs = std::filesystem;
using NewsText::Str;
using NewsText::Utf8;

namespace
{
// A size of 0 creates or empties the file without reading data, which may then be null.
bool WriteBytes(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (size > 0)
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

// Files written here stay usable by the folder only: an empty name or one with a separator
// never leaves it.
bool IsFlatName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.size() <= NewsNames::kMaxFileName;
}
} // namespace

NewsCache* NewsCache::New(NewsPanel* panel)
{
    auto* cache = Managed::New<NewsCache>();
    cache->directory = Str(Utf8(ZozezEngine::Application::get_temporaryCachePath()) + "/" + NewsNames::kCacheFolder);
    cache->usedFiles = NameSet::New();
    cache->owner = panel;
    cache->lastRefusal = Str("");
    return cache;
}

// Only joins the texts; callers test the name with IsFlatName before they touch the file.
std::string NewsCache::PathOf(System::String* fileName) const
{
    return Utf8(directory) + "/" + Utf8(fileName);
}

void NewsCache::Mark(System::String* fileName)
{
    usedFiles->set_Item(fileName, true);
}

System::String* NewsCache::ReadText(System::String* fileName)
{
    if (!IsFlatName(Utf8(fileName)))
        return Str("");
    std::ifstream in(PathOf(fileName), std::ios::binary);
    if (!in)
        return Str("");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Mark(fileName);
    // A UTF-16 byte-order mark selects that encoding; a UTF-8 one is dropped.
    if (text.size() >= 2 && (text.compare(0, 2, "\xFF\xFE") == 0 || text.compare(0, 2, "\xFE\xFF") == 0))
    {
        const bool little = text[0] == '\xFF';
        std::u16string units;
        units.reserve((text.size() - 2) / 2);
        // For the bytes FF FE 41 00 the low byte is 41 and the high byte 00, giving U+0041; FE FF
        // 00 41 gives the same. An odd last byte is dropped.
        for (size_t i = 2; i + 1 < text.size(); i += 2)
        {
            const auto low = static_cast<uint8_t>(text[little ? i : i + 1]);
            const auto high = static_cast<uint8_t>(text[little ? i + 1 : i]);
            units.push_back(static_cast<char16_t>(high << 8 | low));
        }
        return Managed::NewStringUtf16(units.data(), static_cast<int32_t>(units.size()));
    }
    // A text shorter than three bytes compares unequal, so it passes through unchanged.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    return Str(text);
}

void NewsCache::WriteText(System::String* fileName, System::String* text)
{
    if (!IsFlatName(Utf8(fileName)))
        return;
    std::error_code error;
    fs::create_directories(Utf8(directory), error);
    Mark(fileName);
    const std::string bytes = Utf8(text);
    WriteBytes(PathOf(fileName), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string NewsCache::CloudBase()
{
    return Utf8(CloudServices::serverAddress);
}

Managed::Enumerator NewsCache::Download(System::String* address)
{
    // Both results are reset first, so LastError cannot report an earlier download.
    currentRequest = nullptr;
    lastRefusal = Str("");
    const std::string url = Utf8(address);
    const std::string refusal = NewsRules::CheckAddress(url, CloudBase());
    if (!refusal.empty())
    {
        const std::string reason = "refused address '" + url + "': " + refusal;
        ZozezEngine::Debug::LogWarning(Str("NewsPanel: " + reason));
        lastRefusal = Str(reason);
        co_return;
    }
    System::String* file = FileNameForUrl(address);
    // Base64 turns 3 bytes into 4 characters: an address of 189 bytes gives a name of 252 and is
    // cached, one of 190 bytes gives 256, past the limit of 255.
    const bool cacheable = IsFlatName(Utf8(file));
    const std::string path = PathOf(file);
    std::error_code error;
    fs::create_directories(Utf8(directory), error);
    const bool cached = cacheable && fs::is_regular_file(path, error) && fs::file_size(path, error) > 0 && !error;
    // The cached copy is read through the same kind of request, so the caller takes bytes or a
    // texture from currentRequest either way.
    currentRequest = ZozezEngine::WWW::New(Str(cached ? NewsNames::kLocalFilePrefix + path : url));
    while (!currentRequest->get_isDone())
        co_yield nullptr;
    System::ByteArray* received = currentRequest->get_bytes();
    const size_t size = received != nullptr ? static_cast<size_t>(received->Length()) : 0;
    // The size is known only once the request is done. The request stays in currentRequest, and
    // lastRefusal is what marks the failure; an oversized cached copy is removed so that the next
    // attempt goes to the network.
    if (size > NewsNames::kMaxFileBytes)
    {
        const std::string reason = "'" + url + "' is larger than " + std::to_string(NewsNames::kMaxFileBytes) + " bytes";
        ZozezEngine::Debug::LogWarning(Str("NewsPanel: " + reason));
        lastRefusal = Str(reason);
        if (cached)
            fs::remove(path, error);
        co_return;
    }
    // A failed request leaves an empty file, which counts as absent next time; an error
    // page's body is never kept as the resource.
    if (!cached && cacheable)
    {
        const bool failed = !Utf8(currentRequest->get_error()).empty();
        WriteBytes(path, !failed && received != nullptr ? received->Data() : nullptr, failed ? 0 : size);
    }
    if (cacheable)
        Mark(file);
}

// The refusal is tested first because an oversized file leaves a request that may have no error of
// its own.
std::string NewsCache::LastError()
{
    const std::string refusal = Utf8(lastRefusal);
    if (!refusal.empty())
        return refusal;
    if (currentRequest == nullptr)
        return "no request";
    return Utf8(currentRequest->get_error());
}

void NewsCache::Purge()
{
    std::error_code error;
    const fs::path folder(Utf8(directory));
    if (fs::is_directory(folder, error))
    {
        // Names are collected before anything is deleted, as removing entries while the folder is
        // being iterated may or may not show in the iteration.
        std::vector<fs::path> doomed;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            if (!usedFiles->ContainsKey(Str(it->path().filename().string())))
                doomed.push_back(it->path());
        for (const fs::path& path : doomed)
            fs::remove(path, error);
    }
    usedFiles = NameSet::New();
}

// Standard Base64 may contain '/', which would make the name a path, so "a+b/" becomes "a-b_".
// Neither replacement occurs in standard Base64, which lets UrlForFileName reverse the step
// exactly.
System::String* NewsCache::FileNameForUrl(System::String* address)
{
    const std::string url = Utf8(address);
    std::string text = Utf8(System::Convert::ToBase64String(Managed::NewByteArray(url.data(), url.size())));
    for (char& c : text)
        c = c == '+' ? '-' : c == '/' ? '_' : c;
    return Str(text);
}

System::String* NewsCache::UrlForFileName(System::String* fileName)
{
    std::string text = Utf8(fileName);
    for (char& c : text)
        c = c == '-' ? '+' : c == '_' ? '/' : c;
    System::ByteArray* bytes = System::Convert::FromBase64String(Str(text));
    return Str(std::string(reinterpret_cast<const char*>(bytes->Data()), static_cast<size_t>(bytes->Length())));
}
