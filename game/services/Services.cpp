#include "game/services/Services.h"

#include "managed/engine/GameObject.h"
#include "managed/engine/Time.h"

bool Cooldown::get_IsActive()
{
    return endTime > ZozezEngine::Time::get_realtimeSinceStartup();
}

void Cooldown::Begin(float seconds)
{
    endTime = ZozezEngine::Time::get_realtimeSinceStartup() + seconds;
    wasActive = get_IsActive();
    if (wasActive)
        HudEvents::Raise(Changed, true);
}

void Cooldown::Update()
{
    if (wasActive && !get_IsActive())
    {
        wasActive = false;
        HudEvents::Raise(Changed, false);
    }
}

CoroutineHost* CoroutineHost::get_Instance()
{
    if (ZozezEngine::IsAlive(instance))
        return instance;
    instance = static_cast<CoroutineHost*>(ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<CoroutineHost>()));
    if (instance == nullptr)
    {
        ZozezEngine::GameObject* host = ZozezEngine::GameObject::New(kObjectName);
        ZozezEngine::Object::DontDestroyOnLoad(host);
        instance = host->AddComponent<CoroutineHost>();
    }
    return instance;
}
