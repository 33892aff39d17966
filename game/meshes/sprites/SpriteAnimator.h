#pragma once
// SpriteAnimator: frame animations of atlas sprites on an object with a SpriteQuad. Every
// frame's mesh is built once when the animator is prepared (by the quad, forced) and kept;
// playing only swaps the mesh filter's shared mesh. A clip asked for while another plays
// waits until that one's last frame has ended; followers play the same clip name whenever
// this one starts a clip, and clipStarted hears every start. The frame meshes are the
// animator's: they go when it is prepared again or destroyed. Main thread.

#include "game/meshes/sprites/InterfaceLayout.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Rect.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Vector2.h"

class SpriteAtlas;
class SpriteQuad;
class SpriteAnimationFrame : public System::Object
{
    ZZ_CLASS_EX(SpriteAnimationFrame, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(System::String*, spriteId);
    // Seconds the frame shows.
    ZZ_FIELD(float, duration);
    // Seconds from the clip's start to the frame's end; set when preparing.
    ZZ_FIELD(float, endTime);
    ZZ_FIELD(Managed::Array<ZozezEngine::Vector2>*, uvCorners);
    ZZ_FIELD(System::String*, durationText);
    ZZ_FIELD(ZozezEngine::Mesh*, frameMesh);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    // The frame of that sprite and duration, with the rectangle's corners and the duration's text.
    void CtorWithRect(System::String* id, float seconds, ZozezEngine::Rect rect);
    ZZ_METHOD_NAMED(".ctor", CtorWithRect);
    static SpriteAnimationFrame* New(const char* id, float seconds);
};

class SpriteAnimationClip : public System::Object
{
    ZZ_CLASS_EX(SpriteAnimationClip, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    using FrameList = System::Collections::Generic::List<SpriteAnimationFrame*>;

    ZZ_FIELD(System::String*, name);
    ZZ_FIELD(bool, loop);
    ZZ_FIELD(FrameList*, frames);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void CtorWithName(System::String* clipName, bool looping);
    ZZ_METHOD_NAMED(".ctor", CtorWithName);
    static SpriteAnimationClip* New(const char* clipName, bool looping);
};

// void (string clipName)
class ClipStartedHandler : public System::MulticastDelegate
{
    ZZ_CLASS_EX(ClipStartedHandler, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

class SpriteAnimator : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(SpriteAnimator, ZozezEngine::MonoBehaviour);

public:
    using ClipList = System::Collections::Generic::List<SpriteAnimationClip*>;
    using AnimatorList = System::Collections::Generic::List<SpriteAnimator*>;
    using MeshList = System::Collections::Generic::List<ZozezEngine::Mesh*>;

    ZZ_FIELD(ClipStartedHandler*, clipStarted);
    ZZ_FIELD(ClipList*, clips);
    ZZ_FIELD(AnimatorList*, followers);
    ZZ_FIELD(bool, playOnStart);
    ZZ_FIELD(System::String*, startClip);
    // In the editor only: number keys 1 to 9 play the first nine clips.
    ZZ_FIELD(bool, debugKeys);
    ZZ_FIELD_FLAGS(SpriteQuad*, quad, InterfaceLayout::kRuntimeState);
    ZZ_FIELD_FLAGS(float, elapsed, InterfaceLayout::kRuntimeState);
    ZZ_FIELD_FLAGS(int32_t, frameIndex, InterfaceLayout::kRuntimeState);
    ZZ_FIELD_FLAGS(SpriteAnimationClip*, current, InterfaceLayout::kRuntimeState);
    ZZ_FIELD_FLAGS(SpriteAnimationClip*, next, InterfaceLayout::kRuntimeState);
    ZZ_FIELD_FLAGS(ZozezEngine::MeshFilter*, filter, InterfaceLayout::kRuntimeState);
    ZZ_FIELD_FLAGS(bool, prepared, InterfaceLayout::kRuntimeState);
    // The frame meshes the last preparation built.
    ZZ_PRIVATE_FIELD(MeshList*, builtMeshes);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    ClipList* get_Clips() { return clips; }
    ZZ_METHOD(get_Clips);
    void set_Clips(ClipList* value) { clips = value; }
    ZZ_METHOD(set_Clips);
    void add_clipStarted(ClipStartedHandler* handler);
    ZZ_METHOD(add_clipStarted);
    void remove_clipStarted(ClipStartedHandler* handler);
    ZZ_METHOD(remove_clipStarted);

    // Queues the clip of that name (the first clip when none has it) and starts it when no
    // clip is current; prepares first with the singleton atlas.
    void Play(System::String* clipName);
    ZZ_METHOD_SIG(Play, void(System::String*));
    void Play(const char* clipName);
    // Cuts the current clip short and plays the named one at once.
    void PlayNow(System::String* clipName);
    ZZ_METHOD(PlayNow);
    // Starts the clip at its first frame, restarts the followers on its name and raises
    // clipStarted.
    void PlayClip(SpriteAnimationClip* clip);
    ZZ_METHOD(PlayClip);
    SpriteAnimationClip* GetClip(System::String* clipName);
    ZZ_METHOD(GetClip);
    // Shares the other animator's clips and followers (new lists), then prepares.
    void CopyFrom(SpriteAnimator* other);
    ZZ_METHOD(CopyFrom);
    // Computes the end times and builds every frame's mesh through the quad, then shows the
    // quad's own sprite again on a fresh mesh. Raises without a SpriteQuad or for a frame the
    // atlas lacks, leaving the animator unprepared.
    void Prepare(SpriteAtlas* atlas);
    ZZ_METHOD(Prepare);

    void Awake();
    ZZ_METHOD(Awake);
    void Start();
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);

private:
    void PrepareIfNeeded();
    // Destroys the frame meshes this animator built, but those a frame of another animator's
    // clips still holds.
    void DestroyBuiltMeshes();
    bool ShownByAnother(ZozezEngine::Mesh* mesh);
    void Show(SpriteAnimationFrame* frame);
};
