#include "managed/engine/Graphics.h"

namespace ZozezEngine
{
ZZ_OFFSETOF_BEGIN
static_assert(sizeof(Resolution) == 12 && offsetof(Resolution, m_RefreshRate) == 8,
              "a resolution is width, height and refresh rate");
ZZ_OFFSETOF_END

void Graphics::DrawMeshNow(Mesh* mesh, Matrix4x4 matrix, int32_t materialIndex)
{
    using Fn = void (*)(Mesh*, Matrix4x4*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow2(ZozezEngine.Mesh,"
                       "ZozezEngine.Matrix4x4&,System.Int32)")
    (mesh, &matrix, materialIndex);
}

void Graphics::DrawTexture(InternalDrawTextureArguments arguments)
{
    using Fn = void (*)(InternalDrawTextureArguments*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Graphics::DrawTexture(ZozezEngine.InternalDrawTextureArguments&)")(&arguments);
}

void Graphics::Blit(Texture* source, RenderTexture* dest)
{
    using Fn = void (*)(Texture*, RenderTexture*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Graphics::Blit(ZozezEngine.Texture,ZozezEngine.RenderTexture)")(source, dest);
}

void Graphics::Blit(Texture* source, RenderTexture* dest, Material* mat, int32_t pass)
{
    using Fn = void (*)(Texture*, RenderTexture*, Material*, int32_t, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Graphics::Internal_BlitMaterial(ZozezEngine.Texture,ZozezEngine.RenderTexture,"
                       "ZozezEngine.Material,System.Int32,System.Boolean)")
    (source, dest, mat, pass, 1);
}

void GL::Viewport(Rect pixelRect)
{
    using Fn = void (*)(Rect*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.GL::INTERNAL_CALL_Viewport(ZozezEngine.Rect&)")(&pixelRect);
}

void GL::PushMatrix()
{
    using Fn = void (*)();
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.GL::PushMatrix()")();
}

void GL::PopMatrix()
{
    using Fn = void (*)();
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.GL::PopMatrix()")();
}

void GL::LoadIdentity()
{
    using Fn = void (*)();
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.GL::LoadIdentity()")();
}

void GL::LoadProjectionMatrix(Matrix4x4 matrix)
{
    using Fn = void (*)(Matrix4x4*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.GL::INTERNAL_CALL_LoadProjectionMatrix(ZozezEngine.Matrix4x4&)")(&matrix);
}

Managed::Array<Resolution>* Screen::get_resolutions()
{
    using Fn = Managed::Array<Resolution>* (*)();
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Screen::get_resolutions()")();
}

Resolution Screen::get_currentResolution()
{
    using Fn = Resolution (*)();
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Screen::get_currentResolution()")();
}

void Screen::SetResolution(int32_t width, int32_t height, bool fullscreen, int32_t preferredRefreshRate)
{
    using Fn = void (*)(int32_t, int32_t, int32_t, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Screen::SetResolution(System.Int32,System.Int32,System.Boolean,System.Int32)")
    (width, height, fullscreen ? 1 : 0, preferredRefreshRate);
}

int32_t Screen::get_width()
{
    using Fn = int32_t (*)();
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Screen::get_width()")();
}

int32_t Screen::get_height()
{
    using Fn = int32_t (*)();
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Screen::get_height()")();
}

float Screen::get_dpi()
{
    using Fn = float (*)();
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Screen::get_dpi()")();
}

bool Screen::get_fullScreen()
{
    using Fn = bool (*)();
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Screen::get_fullScreen()")();
}

void Screen::set_fullScreen(bool value)
{
    using Fn = void (*)(int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Screen::set_fullScreen(System.Boolean)")(value ? 1 : 0);
}

int32_t Screen::get_orientation()
{
    using Fn = int32_t (*)();
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Screen::get_orientation()")();
}

void Screen::set_sleepTimeout(int32_t value)
{
    using Fn = void (*)(int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Screen::set_sleepTimeout(System.Int32)")(value);
}

void RenderSettings::set_ambientLight(Color value)
{
    using Fn = void (*)(Color*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.RenderSettings::INTERNAL_set_ambientLight(ZozezEngine.Color&)")(&value);
}
} // namespace ZozezEngine
