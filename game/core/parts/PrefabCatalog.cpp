/*
 * Playback runs on a clock that restarts with each new selection: FindByName sets it to zero and
 * shows frame 0, then Update adds the frame time and moves on to the latest frame that is due.
 * That search goes forward and stops at the first frame still to come, so frame lists have to be
 * in ascending time.
 */
#include "game/core/parts/PrefabCatalog.h"

#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

using ZozezEngine::IsAlive;

CatalogFrame* CatalogFrame::New(float time, ZozezEngine::Mesh* mesh)
{
    auto* frame = Managed::New<CatalogFrame>();
    frame->time = time;
    frame->mesh = mesh;
    return frame;
}

CatalogEntry* CatalogEntry::New(const char* name)
{
    auto* entry = Managed::New<CatalogEntry>();
    entry->name = Managed::NewString(name);
    entry->frames = FrameList::New();
    return entry;
}

float CatalogEntry::get_Length()
{
    return frames != nullptr && frames->Count() > 0 ? frames->Get(frames->Count() - 1)->time : 0.0F;
}

void PrefabCatalog::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    entries = EntryList::New();
}

CatalogEntry* PrefabCatalog::GetEntry(System::String* name)
{
    const std::string wanted = Managed::ToUtf8(name);
    for (CatalogEntry* entry : *entries)
        if (entry != nullptr && Managed::ToUtf8(entry->name) == wanted)
            return entry;
    return nullptr;
}

void PrefabCatalog::FindByName(System::String* name)
{
    // The lock covers this object's own choice; the children are still told and the callback still
    // runs.
    if (!locked)
    {
        CatalogEntry* found = GetEntry(name);
        if (found == nullptr && entries->Count() > 0)
            found = entries->Get(0);
        if (found != nullptr)
        {
            current = found;
            playTime = 0.0F;
            ShowFrame(0);
        }
    }
    ZozezEngine::Transform* transform = get_transform();
    // Each child repeats this for its own children, so a deeper catalogue is reached only through
    // a parent that has one too. Their callbacks run before this one.
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        if (auto* child = transform->GetChild(i)->get_gameObject()->GetComponent<PrefabCatalog>(); IsAlive(child))
            child->FindByName(name);
    if (completed != nullptr)
    {
        void* args[] = {name};
        Managed::InvokeDelegate(completed, args);
    }
}

void PrefabCatalog::ShowFrame(int32_t index)
{
    // The index is stored before the checks, so it moves on even when a frame has no mesh and the
    // old mesh stays.
    frameIndex = index;
    if (current == nullptr || index >= current->frames->Count())
        return;
    ZozezEngine::Mesh* mesh = current->frames->Get(index)->mesh;
    auto* filter = GetComponent<ZozezEngine::MeshFilter>();
    if (mesh != nullptr && IsAlive(filter))
        filter->set_sharedMesh(mesh);
}

void PrefabCatalog::Update()
{
    if (current == nullptr)
        return;
    playTime += ZozezEngine::Time::get_deltaTime();
    int32_t index = frameIndex;
    // A long step may pass several frames: with times 0, 0.1 and 0.2 and a clock at 0.25, the
    // index goes from 0 to 2 and one mesh is set. The last frame then stays, without looping.
    while (index + 1 < current->frames->Count() && current->frames->Get(index + 1)->time <= playTime)
        ++index;
    if (index != frameIndex)
        ShowFrame(index);
}
