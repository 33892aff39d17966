#pragma once
// NewsCache: the news panel's files between runs, in one flat folder under the temporary cache
// path: the last document and every resource a document named, each under the URL-safe Base64
// of its address. A download reads a non-empty cached copy instead of the network; a purge
// after a completed load deletes every file that load did not use. Addresses are checked
// before anything is fetched, and a file above the size limit fails without being cached; a
// name past the file-name limit is fetched but not cached. One download at a time, run as a
// coroutine of the owning panel. Main thread.

#include "managed/engine/WWW.h"
#include "platform/runtime/Dictionary.h"
#include "platform/runtime/Enumerator.h"

class NewsPanel;

class NewsCache : public System::Object
{
    ZZ_CLASS(NewsCache, System::Object);

public:
    using NameSet = System::Collections::Generic::Dictionary<System::String*, bool>;

    ZZ_FIELD(System::String*, directory);
    ZZ_FIELD(ZozezEngine::WWW*, currentRequest);
    // The panel that runs the downloads.
    ZZ_FIELD(NewsPanel*, owner);
    ZZ_FIELD(NameSet*, usedFiles);
    // Why the last download failed before or after its request ("" when it did not).
    ZZ_FIELD(System::String*, lastRefusal);

    static NewsCache* New(NewsPanel* owner);

    // The whole text of the file, marked used: UTF-8, or UTF-16 when a byte-order mark of
    // either order says so (the mark dropped); "" for a missing file, nothing marked and no
    // folder made.
    System::String* ReadText(System::String* fileName);
    // Makes the folder, marks the name used and replaces the file with the text as UTF-8.
    void WriteText(System::String* fileName, System::String* text);
    // Leaves the finished request in currentRequest (null when refused) and the reason of a
    // refusal in lastRefusal.
    Managed::Enumerator Download(System::String* address);
    // The error of the last download: its refusal, else the request's error; "" for none.
    std::string LastError();
    // Deletes every file of the folder not marked since the last purge; empties the marks.
    void Purge();

    static System::String* FileNameForUrl(System::String* address);
    static System::String* UrlForFileName(System::String* fileName);

    // The cloud base address whose scheme and host documents may also use (tests point it at
    // the stand-in; the player's comes from the cloud services).
    static std::string CloudBase();

private:
    std::string PathOf(System::String* fileName) const;
    void Mark(System::String* fileName);
};
