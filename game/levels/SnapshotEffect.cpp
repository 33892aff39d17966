/*
 * Runs a snapshot as a small state machine held in the renderStep delegate: enabling points it at
 * Capture, Capture points it at Flash, and Flash disables the component once flashRemaining is
 * used up. OnRenderImage is the driver and runs whichever step is current, one per rendered image.
 * Enabling also empties the listener list, so listeners have to be added after it, and disabling
 * calls them.
 */
#include "game/levels/SnapshotEffect.h"

#include "game/hud/GameTime.h"
#include "game/hud/SoundManager.h"
#include "game/levels/CameraRoll.h"
#include "game/levels/LevelNames.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Graphics.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

using ZozezEngine::IsAlive;

void SnapshotEffect::add_Finished(PanelCallback* listener)
{
    finished = static_cast<PanelCallback*>(Managed::CombineDelegates(finished, listener));
}

void SnapshotEffect::remove_Finished(PanelCallback* listener)
{
    finished = static_cast<PanelCallback*>(Managed::RemoveDelegate(finished, listener));
}

void SnapshotEffect::Awake()
{
    // Without a shader no material is made, and Flash then copies the picture unchanged for the
    // same duration.
    if (IsAlive(flashShader))
    {
        flashMaterial = ZozezEngine::Material::New(flashShader);
        flashMaterial->set_hideFlags(ZozezEngine::HideFlags::HideAndDontSave);
    }
    // Starts switched off, so nothing is captured until StartSnapshot enables the component.
    set_enabled(false);
}

SnapshotRenderStep* SnapshotEffect::StepOf(const char* method)
{
    // The method is looked up by its name and two parameters, so renaming Capture or Flash means
    // changing the strings passed in here.
    return static_cast<SnapshotRenderStep*>(Managed::CreateDelegate(
        Managed::ClassOf<SnapshotRenderStep>(), this, Managed::FindMethod(Managed::ClassOf<SnapshotEffect>(), method, 2, 0)));
}

void SnapshotEffect::OnEnable()
{
    renderStep = StepOf("Capture");
    finished = nullptr;
}

void SnapshotEffect::OnDisable()
{
    // Kept until the next enable forgets them; a disable always follows an enable.
    if (finished != nullptr)
        Managed::InvokeDelegate(finished, nullptr);
}

void SnapshotEffect::OnDestroy()
{
    // The material was made in Awake and is hidden and unsaved, so it lives until it is destroyed
    // explicitly.
    if (IsAlive(flashMaterial))
        ZozezEngine::Object::Destroy(flashMaterial);
}

void SnapshotEffect::OnRenderImage(ZozezEngine::RenderTexture* source, ZozezEngine::RenderTexture* destination)
{
    if (renderStep == nullptr)
        return;
    void* args[] = {source, destination};
    Managed::InvokeDelegate(renderStep, args);
}

void SnapshotEffect::SaveSnapshot(System::String* text)
{
    CameraRoll::get_Instance()->SaveSnapshot(text);
}

void SnapshotEffect::Capture(ZozezEngine::RenderTexture* source, ZozezEngine::RenderTexture* destination)
{
    SaveSnapshot(Managed::NewString(LevelNames::kSnapshotText));
    if (IsAlive(shutterClip) && SoundManager::get_IsInstantiated())
        SoundManager::get_Instance()->PlayClip(shutterClip);
    ZozezEngine::Graphics::Blit(source, destination);
    // The step changes after this image is copied, so the next one is the first to go through
    // Flash, with the full duration left.
    flashRemaining = flashDuration;
    renderStep = StepOf("Flash");
}

void SnapshotEffect::Flash(ZozezEngine::RenderTexture* source, ZozezEngine::RenderTexture* destination)
{
    // A zero duration ends on the first flash frame instead of dividing by zero.
    const float left = flashDuration > 0.0F ? flashRemaining / flashDuration : 0.0F;
    if (IsAlive(flashMaterial))
    {
        // The two weights add up to 1: with flashDuration 0.5 and 0.125 left, white gets 0.25 and
        // the picture 0.75.
        flashMaterial->SetFloat(Managed::NewString(LevelNames::kFlashPictureWeight), 1.0F - left);
        flashMaterial->SetFloat(Managed::NewString(LevelNames::kFlashWhiteWeight), left);
        ZozezEngine::Graphics::Blit(source, destination, flashMaterial);
    }
    else
    {
        ZozezEngine::Graphics::Blit(source, destination);
    }
    flashRemaining -= GameTime::get_RealDelta();
    if (!(flashRemaining > 0.0F))
        set_enabled(false);
}

bool SnapshotCamera::StartSnapshot(PanelCallback* listener)
{
    auto* effect = GetComponent<SnapshotEffect>();
    if (!IsAlive(effect))
        return false;
    // Enabling runs OnEnable, which clears finished; a listener added before that would be lost.
    effect->set_enabled(true);
    effect->add_Finished(listener);
    return true;
}
