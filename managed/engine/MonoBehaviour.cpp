#include "managed/engine/MonoBehaviour.h"

#include "managed/engine/Debug.h"

namespace ZozezEngine
{
void MonoBehaviour::Ctor()
{
    using Fn = void (*)(MonoBehaviour*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.MonoBehaviour::.ctor()")(this);
}

Coroutine* MonoBehaviour::StartCoroutine_Auto(System::Object* routine)
{
    using Fn = Coroutine* (*)(MonoBehaviour*, System::Object*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.MonoBehaviour::StartCoroutine_Auto(System.Collections.IEnumerator)")(
        this, routine);
}

Coroutine* MonoBehaviour::StartCoroutine(System::String* methodName, System::Object* value)
{
    using Fn = Coroutine* (*)(MonoBehaviour*, System::String*, System::Object*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.MonoBehaviour::StartCoroutine(System.String,System.Object)")(
        this, methodName, value);
}

void MonoBehaviour::StopCoroutine(System::String* methodName)
{
    using Fn = void (*)(MonoBehaviour*, System::String*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.MonoBehaviour::StopCoroutine(System.String)")(this, methodName);
}

void MonoBehaviour::StopCoroutineViaEnumerator_Auto(System::Object* routine)
{
    using Fn = void (*)(MonoBehaviour*, System::Object*);
    ZZ_ENGINE_CALL(Fn,
                   "ZozezEngine.MonoBehaviour::StopCoroutineViaEnumerator_Auto(System.Collections.IEnumerator)")(
        this, routine);
}

void MonoBehaviour::StopCoroutine_Auto(Coroutine* routine)
{
    using Fn = void (*)(MonoBehaviour*, Coroutine*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.MonoBehaviour::StopCoroutine_Auto(ZozezEngine.Coroutine)")(this, routine);
}

void MonoBehaviour::StopAllCoroutines()
{
    using Fn = void (*)(MonoBehaviour*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.MonoBehaviour::StopAllCoroutines()")(this);
}

void MonoBehaviour::print(System::Object* message)
{
    Debug::Log(message);
}
} // namespace ZozezEngine
