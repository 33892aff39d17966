#pragma once
// ZozezEngine.Graphics (immediate mesh drawing, blits), ZozezEngine.GL (viewport),
// ZozezEngine.Screen with ZozezEngine.Resolution, and ZozezEngine.RenderSettings (the
// scene's ambient light). Main thread.

#include "managed/engine/Attributes.h"
#include "managed/engine/Color.h"
#include "managed/engine/Color32.h"
#include "managed/engine/Material.h"
#include "managed/engine/Matrix4x4.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Rect.h"
#include "managed/engine/Texture.h"

namespace ZozezEngine
{
struct Resolution
{
    ZZ_STRUCT(Resolution);

public:
    ZZ_PRIVATE_FIELD(int32_t, m_Width);
    ZZ_PRIVATE_FIELD(int32_t, m_Height);
    ZZ_PRIVATE_FIELD(int32_t, m_RefreshRate);

    int32_t get_width() const { return m_Width; }
    ZZ_METHOD(get_width);
    void set_width(int32_t value) { m_Width = value; }
    ZZ_METHOD(set_width);
    int32_t get_height() const { return m_Height; }
    ZZ_METHOD(get_height);
    void set_height(int32_t value) { m_Height = value; }
    ZZ_METHOD(set_height);
    int32_t get_refreshRate() const { return m_RefreshRate; }
    ZZ_METHOD(get_refreshRate);
    void set_refreshRate(int32_t value) { m_RefreshRate = value; }
    ZZ_METHOD(set_refreshRate);
};

// What Graphics.DrawTexture draws: the screen rectangle, the texture, the part of it in
// texture coordinates, the borders in pixels, the colour and an optional material.
struct InternalDrawTextureArguments
{
    ZZ_STRUCT(InternalDrawTextureArguments);

public:
    ZZ_FIELD(Rect, screenRect);
    ZZ_FIELD(Texture*, texture);
    ZZ_FIELD(Rect, sourceRect);
    ZZ_FIELD(int32_t, leftBorder);
    ZZ_FIELD(int32_t, rightBorder);
    ZZ_FIELD(int32_t, topBorder);
    ZZ_FIELD(int32_t, bottomBorder);
    ZZ_FIELD(Color32, color);
    ZZ_FIELD(Material*, mat);
};

class Graphics : public System::Object
{
    ZZ_CLASS_EX(Graphics, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    // Draws with the pass the last Material.SetPass activated; materialIndex -1 draws every submesh.
    static void DrawMeshNow(Mesh* mesh, Matrix4x4 matrix, int32_t materialIndex);
    ZZ_METHOD_SIG(DrawMeshNow, void(Mesh*, Matrix4x4, int32_t));
    ZZ_DEFAULT_VALUE(2, "-1");
    static void DrawMeshNow(Mesh* mesh, Matrix4x4 matrix) { DrawMeshNow(mesh, matrix, -1); }
    ZZ_METHOD_SIG(DrawMeshNow, void(Mesh*, Matrix4x4));
    ZZ_ATTRIBUTE(ExcludeFromDocsAttribute);
    // Nine-slice drawing in the current projection; a null texture logs an error.
    static void DrawTexture(InternalDrawTextureArguments arguments);
    ZZ_METHOD(DrawTexture);
    // Copies source into dest (null: the screen).
    static void Blit(Texture* source, RenderTexture* dest);
    ZZ_METHOD_SIG(Blit, void(Texture*, RenderTexture*));
    static void Blit(Texture* source, RenderTexture* dest, Material* mat, int32_t pass);
    ZZ_METHOD_SIG(Blit, void(Texture*, RenderTexture*, Material*, int32_t));
    ZZ_DEFAULT_VALUE(3, "-1");
    static void Blit(Texture* source, RenderTexture* dest, Material* mat) { Blit(source, dest, mat, -1); }
    ZZ_METHOD_SIG(Blit, void(Texture*, RenderTexture*, Material*));
    ZZ_ATTRIBUTE(ExcludeFromDocsAttribute);
};

class GL : public System::Object
{
    ZZ_CLASS_EX(GL, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    static void Viewport(Rect pixelRect);
    ZZ_METHOD(Viewport);
    // Saves the device's world, view and projection matrices; PopMatrix brings them back.
    static void PushMatrix();
    ZZ_METHOD(PushMatrix);
    static void PopMatrix();
    ZZ_METHOD(PopMatrix);
    // World and view matrices become the identity; until the PopMatrix of the current push,
    // Graphics.DrawMeshNow draws with the identity view instead of the camera's.
    static void LoadIdentity();
    ZZ_METHOD(LoadIdentity);
    static void LoadProjectionMatrix(Matrix4x4 matrix);
    ZZ_METHOD(LoadProjectionMatrix);
};

class Screen : public System::Object
{
    ZZ_CLASS_EX(Screen, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    static Managed::Array<Resolution>* get_resolutions();
    ZZ_METHOD(get_resolutions);
    static Resolution get_currentResolution();
    ZZ_METHOD(get_currentResolution);
    // Stored as a request the platform applies when it next makes its surface.
    static void SetResolution(int32_t width, int32_t height, bool fullscreen, int32_t preferredRefreshRate);
    ZZ_METHOD_SIG(SetResolution, void(int32_t, int32_t, bool, int32_t));
    static void SetResolution(int32_t width, int32_t height, bool fullscreen)
    {
        SetResolution(width, height, fullscreen, 0);
    }
    ZZ_METHOD_SIG(SetResolution, void(int32_t, int32_t, bool));
    static int32_t get_width();
    ZZ_METHOD(get_width);
    static int32_t get_height();
    ZZ_METHOD(get_height);
    static float get_dpi();
    ZZ_METHOD(get_dpi);
    static bool get_fullScreen();
    ZZ_METHOD(get_fullScreen);
    static void set_fullScreen(bool value);
    ZZ_METHOD(set_fullScreen);
    static int32_t get_orientation();
    ZZ_METHOD(get_orientation);
    // -1: never dim the screen.
    static void set_sleepTimeout(int32_t value);
    ZZ_METHOD(set_sleepTimeout);
};

class RenderSettings : public Object
{
    ZZ_CLASS_EX(RenderSettings, Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    static void set_ambientLight(Color value);
    ZZ_METHOD(set_ambientLight);
};
} // namespace ZozezEngine
