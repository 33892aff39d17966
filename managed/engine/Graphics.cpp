/*
 * Hands drawing, matrix, screen and ambient light calls to the engine and keeps no state here.
 * Structures arrive by value and are passed on by address, so the engine sees a copy that lives
 * only until the method returns. Matrix calls act on shared device state, so each PushMatrix needs
 * a matching PopMatrix.
 */
#include "managed/engine/Graphics.h"

#include "managed/engine/calls/GUIElementCalls.h"
#include "managed/engine/calls/GraphicsCalls.h"

namespace ZozezEngine
{
// Three int32_t fields give 3 x 4 = 12 bytes, with the refresh rate after the first two at 4 + 4 =
// 8. Adding a field or moving the refresh rate stops the build.
ZZ_OFFSETOF_BEGIN
static_assert(sizeof(Resolution) == 12 && offsetof(Resolution, m_RefreshRate) == 8,
              "a resolution is width, height and refresh rate");
ZZ_OFFSETOF_END

void Graphics::DrawMeshNow(Mesh* mesh, Matrix4x4 matrix, int32_t materialIndex)
{
    Calls::Graphics_INTERNAL_CALL_Internal_DrawMeshNow2(mesh, &matrix, materialIndex);
}

void Graphics::DrawTexture(InternalDrawTextureArguments arguments)
{
    Calls::Graphics_DrawTexture(&arguments);
}

void Graphics::Blit(Texture* source, RenderTexture* dest)
{
    Calls::Graphics_Blit(source, dest);
}

// The three-argument overload arrives here with pass -1.
void Graphics::Blit(Texture* source, RenderTexture* dest, Material* mat, int32_t pass)
{
    Calls::Graphics_Internal_BlitMaterial(source, dest, mat, pass, 1);
}

void GL::Viewport(Rect pixelRect)
{
    Calls::GL_INTERNAL_CALL_Viewport(&pixelRect);
}

void GL::PushMatrix()
{
    Calls::GL_PushMatrix();
}

void GL::PopMatrix()
{
    Calls::GL_PopMatrix();
}

void GL::LoadIdentity()
{
    Calls::GL_LoadIdentity();
}

void GL::LoadProjectionMatrix(Matrix4x4 matrix)
{
    Calls::GL_INTERNAL_CALL_LoadProjectionMatrix(&matrix);
}

Managed::Array<Resolution>* Screen::get_resolutions()
{
    return Calls::Screen_get_resolutions();
}

Resolution Screen::get_currentResolution()
{
    return Calls::Screen_get_currentResolution();
}

// The overload without a refresh rate passes 0 for it.
void Screen::SetResolution(int32_t width, int32_t height, bool fullscreen, int32_t preferredRefreshRate)
{
    Calls::Screen_SetResolution(width, height, fullscreen ? 1 : 0, preferredRefreshRate);
}

int32_t Screen::get_width()
{
    return Calls::Screen_get_width();
}

int32_t Screen::get_height()
{
    return Calls::Screen_get_height();
}

float Screen::get_dpi()
{
    return Calls::Screen_get_dpi();
}

bool Screen::get_fullScreen()
{
    return Calls::Screen_get_fullScreen();
}

void Screen::set_fullScreen(bool value)
{
    Calls::Screen_set_fullScreen(value ? 1 : 0);
}

int32_t Screen::get_orientation()
{
    return Calls::Screen_get_orientation();
}

void Screen::set_sleepTimeout(int32_t value)
{
    Calls::Screen_set_sleepTimeout(value);
}

void RenderSettings::set_ambientLight(Color value)
{
    Calls::RenderSettings_INTERNAL_set_ambientLight(&value);
}
} // namespace ZozezEngine
