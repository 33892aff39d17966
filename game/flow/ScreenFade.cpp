/*
 * Moves level towards target a step per frame and draws the window-wide shade with that strength.
 * FadeOut and FadeIn only set the target; Update does the moving through Advance, and ShowShade
 * brings the clock hold and the shade object in line after each change.
 */
#include "game/flow/ScreenFade.h"

#include "game/flow/LoadingScreen.h"
#include "game/hud/GameTime.h"
#include "managed/engine/GUI.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Texture.h"
#include "managed/engine/Time.h"

#include <algorithm>

using ZozezEngine::Color;

namespace
{
constexpr float kShortestFrame = 1.0F / 60.0F;
constexpr float kLongestFrame = 0.1F;
} // namespace

void ScreenFade::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    fadeTime = 0.25F;
    // The palette's rubber near-black.
    color = Color(0.09F, 0.08F, 0.08F, 1.0F);
}

ScreenFade* ScreenFade::Find()
{
    LoadingScreen* screen = LoadingScreen::get_Instance();
    if (!ZozezEngine::IsAlive(screen))
        return nullptr;
    ScreenFade* fade = screen->GetComponent<ScreenFade>();
    return ZozezEngine::IsAlive(fade) ? fade : nullptr;
}

void ScreenFade::FadeOut()
{
    target = 1.0F;
    ShowShade();
}

void ScreenFade::FadeIn()
{
    target = 0.0F;
    ShowShade();
}

void ScreenFade::Advance(float delta)
{
    if (level == target)
        return;
    // With fadeTime 0.25, a 1/60 s frame moves level by about 0.067, some 15 frames for a full
    // fade; a 2 s frame counts as 0.1 s and moves it by 0.4. A fadeTime of 0 or less finishes in
    // one step.
    const float step = fadeTime > 0.0F ? std::clamp(delta, kShortestFrame, kLongestFrame) / fadeTime : 1.0F;
    // Stopping exactly at target is what lets the equality test above end the fade.
    level = level < target ? std::min(level + step, target) : std::max(level - step, target);
    ShowShade();
}

void ScreenFade::Update()
{
    Advance(ZozezEngine::Time::get_unscaledDeltaTime());
}

void ScreenFade::OnGUI()
{
    if (level <= 0.0F)
        return;
    ZozezEngine::Texture2D* white = ZozezEngine::Texture2D::get_whiteTexture();
    if (white == nullptr)
        return;
    const Color saved = ZozezEngine::GUI::get_color();
    ZozezEngine::GUI::set_color(Color(color.r, color.g, color.b, color.a * level));
    const ZozezEngine::Rect window(0.0F, 0.0F, float(ZozezEngine::Screen::get_width()),
                                   float(ZozezEngine::Screen::get_height()));
    ZozezEngine::GUI::DrawTextureWithTexCoords(window, white, ZozezEngine::Rect(0.0F, 0.0F, 1.0F, 1.0F));
    ZozezEngine::GUI::set_color(saved);
}

void ScreenFade::OnDestroy()
{
    // A finished fade has already let the clock go in ShowShade, so a hold found then is not this
    // fade's to release.
    if (GameTime::get_IsHeld() && level != target)
        GameTime::set_IsHeld(false);
}

void ScreenFade::ShowShade()
{
    const bool shown = target > 0.0F || level > 0.0F;
    // True only while darkening; at full dark level equals target and the clock runs again.
    GameTime::set_IsHeld(level < target);
    if (!ZozezEngine::IsAlive(shade))
        return;
    if (shade->get_activeSelf() != shown)
        shade->SetActive(shown);
}
