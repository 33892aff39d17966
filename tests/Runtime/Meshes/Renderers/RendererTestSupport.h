#pragma once
// Shared fixtures of the renderer tests: the object model with the mesh, shader and
// rendering classes started once per process, a scope that makes game objects, meshes,
// sprites and components on the recording device and destroys them, channel sets of a
// pass, and small meshes and sprites.

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Math/Vector3.h"
#include "tests/support/ObjectBytes.h"
#include "tests/support/RecordingGfxDevice.h"
#include "tests/support/TestObjectScope.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Font;
class Object;
class Mesh;
class Sprite;
class Texture2D;
class Transform;
namespace Zozez
{
class GameObject;
}

// Adds a class registration run before the classes start (libraries above the meshes call
// it from a static initialiser of their test file).
void AddRendererTestClasses(void (*registerClasses)());

// A GLES3 shader for the GL tests: positions are clip-space coordinates; the colour is the
// main texture times the vertex colour.
extern const char* const kTexturedVertexColorShader;

// The channels a pass reads: position plus the bits of mask.
ChannelAssigns MakeChannels(uint32_t mask);

class RendererScope
{
public:
    // Without the recording device the process-wide device stays (the GL tests).
    explicit RendererScope(bool recordingDevice = true);
    ~RendererScope();
    RendererScope(const RendererScope&) = delete;
    RendererScope& operator=(const RendererScope&) = delete;

    RecordingGfxDevice& Device() { return m_Device->Device(); }
    Zozez::GameObject* MakeGameObject(const char* name, const Vector3f& position = Vector3f::zero);
    template <class T> T* Add(Zozez::GameObject* go);
    template <class T> T* Make();
    Object* Make(int32_t classID) { return m_Objects.Make(classID); }
    // A mesh of `vertices` vertices (positions along x, the channels of mask) and one
    // submesh of `indexCount` indices of the topology cycling through the vertices.
    Mesh* MakeMesh(uint32_t vertices, uint32_t channelMask, uint32_t indexCount, int topology = 0);
    // A unit quad sprite (two triangles) around its pivot, drawn from a texture when given.
    Sprite* MakeSprite(Texture2D* texture = nullptr, float size = 1.0F);
    Texture2D* MakeTexture(int width, int height, uint32_t rgba);
    // A static font: size 10, lines of 12, characters 'A' (advance 7) and 'B' (advance 8).
    Font* MakeFont();
    // An object that belongs to no game object (the target of a read), released at the end.
    template <class T> T* MakeLoose();
    void Keep(Object* object) { m_Objects.Keep(object); }
    void Destroy(Object* object);

private:
    std::unique_ptr<ScopedRecordingGfxDevice> m_Device;
    TestObjectScope m_Objects;
    std::vector<int32_t> m_Loose;
};

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"

template <class T> T* RendererScope::Make()
{
    return static_cast<T*>(Make(T::GetClassIDStatic()));
}

template <class T> T* RendererScope::MakeLoose()
{
    T* object = static_cast<T*>(Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    object->Reset();
    m_Loose.push_back(object->GetInstanceID());
    return object;
}

template <class T> T* RendererScope::Add(Zozez::GameObject* go)
{
    T* component = Make<T>();
    go->AttachComponentEntry(*component);
    return component;
}
