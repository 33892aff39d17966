/*
 * Turns clip names into mesh swaps on a mesh filter. Prepare has to run first, since it fills each
 * frame's endTime and frameMesh, which Show and Update rely on; Play, PlayClip and Awake see to
 * that. Play only fills next, PlayClip moves a clip into current, and Update steps through its
 * frames and picks up next at the end. Clip and frame objects can be shared between animators
 * through CopyFrom, so a mesh is checked against the other animators before it is destroyed.
 */
#include "game/meshes/sprites/SpriteAnimator.h"

#include "game/hud/HudDelegates.h"
#include "game/meshes/sprites/InterfaceMeshes.h"
#include "game/meshes/sprites/SpriteAtlas.h"
#include "game/meshes/sprites/SpriteQuad.h"
#include "managed/engine/Application.h"
#include "managed/engine/Input.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Time.h"
#include "platform/runtime/NumberText.h"

#include <algorithm>
#include <string>

void SpriteAnimationFrame::Ctor()
{
    spriteId = Managed::EmptyString();
    duration = 0.2F;
}

void SpriteAnimationFrame::CtorWithRect(System::String* id, float seconds, ZozezEngine::Rect rect)
{
    // Runs first because it writes the default id and duration, which the arguments then replace.
    Ctor();
    spriteId = id;
    duration = seconds;
    uvCorners = Managed::Array<ZozezEngine::Vector2>::New(4);
    InterfaceMeshes::WriteRectUvs(uvCorners->Data(), rect);
    durationText = System::Single::ToString(seconds);
}

SpriteAnimationFrame* SpriteAnimationFrame::New(const char* id, float seconds)
{
    auto* frame = Managed::New<SpriteAnimationFrame>();
    frame->Ctor();
    frame->spriteId = Managed::NewString(id);
    frame->duration = seconds;
    return frame;
}

void SpriteAnimationClip::Ctor()
{
    name = Managed::EmptyString();
    frames = FrameList::New();
}

void SpriteAnimationClip::CtorWithName(System::String* clipName, bool looping)
{
    Ctor();
    name = clipName;
    loop = looping;
}

SpriteAnimationClip* SpriteAnimationClip::New(const char* clipName, bool looping)
{
    auto* clip = Managed::New<SpriteAnimationClip>();
    clip->CtorWithName(Managed::NewString(clipName), looping);
    return clip;
}

void SpriteAnimator::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    clips = ClipList::New();
    followers = AnimatorList::New();
}

void SpriteAnimator::add_clipStarted(ClipStartedHandler* handler)
{
    HudEvents::Add(clipStarted, handler);
}

void SpriteAnimator::remove_clipStarted(ClipStartedHandler* handler)
{
    HudEvents::Remove(clipStarted, handler);
}

bool SpriteAnimator::ShownByAnother(ZozezEngine::Mesh* mesh)
{
    // Clips copied by CopyFrom are shared: their frames may hold this animator's meshes.
    Managed::Array<ZozezEngine::Object*>* animators =
        ZozezEngine::Object::FindObjectsOfType(ZozezEngine::TypeOf<SpriteAnimator>());
    // Meshes are compared by pointer, and this animator is left out because its own frames still
    // hold the meshes it is about to give up.
    for (ZozezEngine::Object* object : *animators)
    {
        auto* other = Managed::Cast<SpriteAnimator>(object);
        if (other == this || !ZozezEngine::IsAlive(other) || other->clips == nullptr)
            continue;
        for (SpriteAnimationClip* clip : *other->clips)
            for (SpriteAnimationFrame* frame : *clip->frames)
                if (frame->frameMesh == mesh)
                    return true;
    }
    return false;
}

void SpriteAnimator::DestroyBuiltMeshes()
{
    if (builtMeshes == nullptr)
        return;
    for (ZozezEngine::Mesh* mesh : *builtMeshes)
        if (!ShownByAnother(mesh))
            InterfaceMeshes::DestroyMesh(mesh);
    // Spared meshes leave the list as well, so this animator will not try to destroy them later.
    builtMeshes->Clear();
}

void SpriteAnimator::Prepare(SpriteAtlas* atlas)
{
    elapsed = 0.0F;
    frameIndex = 0;
    quad = GetComponent<SpriteQuad>();
    filter = GetComponent<ZozezEngine::MeshFilter>();
    if (!ZozezEngine::IsAlive(quad))
        Managed::RaiseNullReference("SpriteAnimator: the object has no SpriteQuad");
    if (atlas == nullptr)
        Managed::RaiseNullReference("SpriteAnimator: no sprite atlas");
    // Remembered before the loop below puts the frames' sprites on the quad one after another;
    // without it the object's own picture could not be restored at the end.
    System::String* own = quad->spriteName;
    // Frames of an earlier preparation are no longer shown once this one rebuilds them.
    DestroyBuiltMeshes();
    if (builtMeshes == nullptr)
        builtMeshes = MeshList::New();
    if (clips != nullptr)
        for (SpriteAnimationClip* clip : *clips)
        {
            float t = 0.0F;
            for (SpriteAnimationFrame* frame : *clip->frames)
            {
                // End times add up within a clip: durations 0.2, 0.3 and 0.1 give 0.2, 0.5 and
                // 0.6. Update can therefore compare one running clock with them and need not reset
                // it at each frame.
                t += frame->duration;
                frame->endTime = t;
                quad->ApplySprite(atlas->FindSprite(frame->spriteId), true);
                frame->frameMesh = quad->get_SharedMesh();
                // The quad lets go of the mesh that the frame has just taken, so the next forced
                // ApplySprite works on a new one instead of redrawing this frame's picture.
                quad->ReleaseMesh();
                builtMeshes->Add(frame->frameMesh);
            }
        }
    quad->ApplySprite(atlas->FindSprite(own), true);
    // Set last: when a first preparation raises, the flag stays false and the next Play prepares
    // again.
    prepared = true;
}

void SpriteAnimator::PrepareIfNeeded()
{
    if (!prepared)
        Prepare(SpriteAtlas::get_Instance());
}

void SpriteAnimator::Show(SpriteAnimationFrame* frame)
{
    if (!ZozezEngine::IsAlive(filter))
        Managed::RaiseNullReference("SpriteAnimator: the object has no mesh filter");
    filter->set_sharedMesh(frame->frameMesh);
}

SpriteAnimationClip* SpriteAnimator::GetClip(System::String* clipName)
{
    if (clips == nullptr)
        return nullptr;
    for (SpriteAnimationClip* clip : *clips)
        if (Managed::StringEquals(clip->name, clipName))
            return clip;
    return nullptr;
}

void SpriteAnimator::Play(System::String* clipName)
{
    PrepareIfNeeded();
    // One request can wait at a time, so a second Play before the current clip ends replaces the
    // first. An unknown name falls back to clip 0, and with no clips next stays null and nothing
    // starts.
    next = GetClip(clipName);
    if (next == nullptr && clips != nullptr && clips->get_Count() > 0)
        next = clips->get_Item(0);
    if (current == nullptr && next != nullptr)
        PlayClip(next);
}

void SpriteAnimator::Play(const char* clipName)
{
    Play(Managed::NewString(clipName));
}

void SpriteAnimator::PlayNow(System::String* clipName)
{
    // Play starts a clip at once only when none is current. If there are no clips to fall back on,
    // the animator is left stopped.
    current = nullptr;
    Play(clipName);
}

void SpriteAnimator::PlayClip(SpriteAnimationClip* clip)
{
    PrepareIfNeeded();
    current = clip;
    // The waiting request is used up here; left in place, it would start the same clip again when
    // this one ends.
    next = nullptr;
    elapsed = 0.0F;
    frameIndex = 0;
    if (clip == nullptr)
        Managed::RaiseNullReference();
    // The clip needs at least one frame, since item 0 is read without a check.
    Show(clip->frames->get_Item(0));
    if (followers != nullptr)
        for (SpriteAnimator* follower : *followers)
        {
            if (!ZozezEngine::IsAlive(follower))
                Managed::RaiseNullReference();
            // Clearing the follower's clip makes its Play start at once instead of queuing. The
            // name is looked up among the follower's own clips, and its PlayClip starts its
            // followers in turn, so followers must not form a circle.
            follower->current = nullptr;
            follower->Play(clip->name);
        }
    // Raised after the followers have started, so a handler finds them already on the new clip.
    if (clipStarted != nullptr)
    {
        // A reference argument is passed as the object itself.
        void* args[] = {clip->name};
        Managed::InvokeDelegate(clipStarted, args);
    }
}

void SpriteAnimator::CopyFrom(SpriteAnimator* other)
{
    if (other == nullptr)
        Managed::RaiseNullReference();
    // Both lists are complete before either field changes, which also makes copying from itself
    // work. Only the lists are new: the clips are the same objects, and preparing here writes this
    // animator's meshes into frames the other one plays too.
    ClipList* copiedClips = ClipList::New();
    if (other->clips != nullptr)
        for (SpriteAnimationClip* clip : *other->clips)
            copiedClips->Add(clip);
    AnimatorList* copiedFollowers = AnimatorList::New();
    if (other->followers != nullptr)
        for (SpriteAnimator* follower : *other->followers)
            copiedFollowers->Add(follower);
    clips = copiedClips;
    followers = copiedFollowers;
    Prepare(SpriteAtlas::get_Instance());
}

void SpriteAnimator::Awake()
{
    // Play or CopyFrom may have prepared the animator before it awoke; preparing again would
    // rebuild every mesh and reset the playing position.
    if (prepared)
        return;
    quad = GetComponent<SpriteQuad>();
    filter = GetComponent<ZozezEngine::MeshFilter>();
    elapsed = 0.0F;
    frameIndex = 0;
    Prepare(SpriteAtlas::get_Instance());
}

void SpriteAnimator::Start()
{
    // An empty name is stopped here because Play would answer it with the first clip.
    if (playOnStart && startClip != nullptr && Managed::GetStringLength(startClip) > 0)
        Play(startClip);
}

void SpriteAnimator::Update()
{
    if (debugKeys && ZozezEngine::Application::get_isEditor() && clips != nullptr)
    {
        const int32_t count = std::min<int32_t>(9, clips->get_Count());
        for (int32_t n = 1; n <= count; ++n)
            if (ZozezEngine::Input::GetKeyUp(Managed::NewString(std::to_string(n).c_str())))
                Play(clips->get_Item(n - 1)->name);
    }
    if (current == nullptr)
        return;
    elapsed += ZozezEngine::Time::get_deltaTime();
    if (elapsed < current->frames->get_Item(frameIndex)->endTime)
        return;
    // At most one frame is advanced per update. With ends 0.2, 0.5 and 0.6, a single step to 0.55
    // shows frame 1 now and frame 2 on the next update.
    const int32_t last = current->frames->get_Count() - 1;
    if (frameIndex < last)
    {
        ++frameIndex;
        Show(current->frames->get_Item(frameIndex));
        return;
    }
    // A waiting clip goes before looping. A finished clip that does not loop stays current on its
    // last frame, so a later Play is picked up here on the next update.
    if (next != nullptr)
        PlayClip(next);
    else if (current->loop)
    {
        // The time past the clip's end is dropped, so each round starts from zero.
        elapsed = 0.0F;
        frameIndex = 0;
        Show(current->frames->get_Item(0));
    }
}

void SpriteAnimator::OnDestroy()
{
    DestroyBuiltMeshes();
}
