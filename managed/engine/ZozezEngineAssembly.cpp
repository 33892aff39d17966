#include "managed/engine/ZozezEngineAssembly.h"

#include "managed/engine/Application.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/Attributes.h"
#include "managed/engine/AnimationRegistration.h"
#include "managed/engine/AudioRegistration.h"
#include "managed/engine/Behaviour.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Canvas.h"
#include "managed/engine/Component.h"
#include "managed/engine/Debug.h"
#include "managed/engine/Display.h"
#include "managed/engine/EngineEnums.h"
#include "managed/engine/EngineExceptions.h"
#include "managed/engine/Event.h"
#include "managed/engine/GUIRegistration.h"
#include "managed/engine/GameCenterPlatform.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Input.h"
#include "managed/engine/MathRegistration.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Navigation.h"
#include "managed/engine/Network.h"
#include "managed/engine/Object.h"
#include "managed/engine/ParticleEmitter.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/PhysicsRegistration.h"
#include "managed/engine/RectOffset.h"
#include "managed/engine/RenderingRegistration.h"
#include "managed/engine/ScriptableObject.h"
#include "managed/engine/Security.h"
#include "managed/engine/SetupCoroutine.h"
#include "managed/engine/StackTrace.h"
#include "managed/engine/StackTraceUtility.h"
#include "managed/engine/Terrain.h"
#include "managed/engine/Time.h"
#include "managed/engine/TextGenerator.h"
#include "managed/engine/TouchScreenKeyboard.h"
#include "managed/engine/TrackedReference.h"
#include "managed/engine/UntypedStack.h"
#include "managed/engine/WWW.h"
#include "managed/engine/Transform.h"
#include "managed/engine/RectTransform.h"
#include "managed/engine/YieldInstruction.h"
#include "managed/engine/ZozezEvent.h"
#include "platform/runtime/Reflection.h"

#include <mutex>

Managed::Image* RegisterZozezEngineAssembly()
{
    static Managed::Image* s_Image = nullptr;
    static std::once_flag once;
    std::call_once(once,
                   []()
                   {
                       using namespace ZozezEngine;
                       Managed::Image* image = Managed::CreateImage("ZozezEngine.dll");
                       Managed::RegisterClass<ZozezEngine::Object>(image);
                       Managed::RegisterClass<Component>(image);
                       Managed::RegisterClass<GameObject>(image);
                       Managed::RegisterClass<Transform>(image);
                       Managed::RegisterClass<Transform::Enumerator>(image);
                       Managed::RegisterClass<ReapplyDrivenProperties>(image);
                       Managed::RegisterClass<RectTransform>(image);
                       Managed::RegisterClass<DrivenRectTracker>(image);
                       Managed::RegisterClass<Behaviour>(image);
                       Managed::RegisterClass<MonoBehaviour>(image);
                       Managed::RegisterClass<Camera>(image);
                       Managed::RegisterClass<WillRenderCanvases>(image);
                       Managed::RegisterClass<Canvas>(image);
                       Managed::RegisterClass<IRaycastLocationFilter>(image);
                       Managed::RegisterClass<CanvasGroup>(image);
                       Managed::RegisterClass<UIVertex>(image);
                       Managed::RegisterClass<CanvasRenderer>(image);
                       Managed::RegisterClass<RectTransformUtility>(image);
                       Managed::RegisterClass<Events::ZozezAction<>>(image);
                       Managed::RegisterClass<Events::ArgumentCache>(image);
                       Managed::RegisterClass<Events::PersistentCall>(image);
                       Managed::RegisterClass<Events::PersistentCallGroup>(image);
                       Managed::RegisterClass<Events::BaseInvokableCall>(image);
                       Managed::RegisterClass<Events::InvokableCall<>>(image);
                       Managed::RegisterClass<Events::InvokableCallList>(image);
                       Managed::RegisterClass<Events::ZozezEventBase>(image);
                       Managed::RegisterClass<Events::ZozezEvent<>>(image);
                       Events::RegisterGenericDefinitions();
                       Managed::RegisterClass<ParticleSystem>(image);
                       Managed::RegisterClass<ParticleEmitter>(image);
                       Managed::RegisterClass<ScriptableObject>(image);
                       Managed::RegisterClass<RequireComponent>(image);
                       Managed::RegisterClass<DisallowMultipleComponent>(image);
                       Managed::RegisterClass<ExecuteInEditMode>(image);
                       Managed::RegisterClass<SerializeField>(image);
                       Managed::RegisterClass<SerializePrivateVariables>(image);
                       Managed::RegisterClass<HideInInspector>(image);
                       Managed::RegisterClass<DefaultValueAttribute>(image);
                       Managed::RegisterClass<TooltipAttribute>(image);
                       Managed::RegisterClass<RangeAttribute>(image);
                       Managed::RegisterClass<SpaceAttribute>(image);
                       Managed::RegisterClass<TextAreaAttribute>(image);
                       Managed::RegisterClass<NativeCallbackAttribute>(image);
                       Managed::RegisterClass<IntValueAttribute>(image);
                       Managed::RegisterClass<EnumNameAttribute>(image);
                       Managed::RegisterClass<ExcludeFromDocsAttribute>(image);
                       Managed::RegisterClass<WrapperlessIcall>(image);
                       Managed::RegisterClass<NotRenamedAttribute>(image);
                       Managed::RegisterClass<SelectionBaseAttribute>(image);
                       Managed::RegisterClass<NotConvertedAttribute>(image);
                       Managed::RegisterClass<NotFlashValidatedAttribute>(image);
                       Managed::RegisterEnum<TypeInferenceRules>(image, {{"TypeReferencedByFirstArgument", 0},
                                                                         {"TypeReferencedBySecondArgument", 1},
                                                                         {"ArrayOfTypeReferencedByFirstArgument", 2},
                                                                         {"TypeOfFirstArgument", 3}});
                       Managed::RegisterClass<AddComponentMenu>(image);
                       Managed::RegisterClass<TrackedReference>(image);
                       Managed::RegisterClass<UntypedStack>(image);
                       Managed::RegisterClass<Security>(image);
                       Managed::RegisterClass<Serialization::FormerlySerializedAsAttribute>(image);
                       Managed::RegisterClass<ZozezException>(image);
                       Managed::RegisterClass<MissingObjectException>(image);
                       Managed::RegisterClass<AttributeHelperEngine>(image);
                       Managed::RegisterClass<SetupCoroutine>(image);
                       Managed::RegisterClass<YieldInstruction>(image);
                       Managed::RegisterClass<WaitForSeconds>(image);
                       Managed::RegisterClass<WaitForFixedUpdate>(image);
                       Managed::RegisterClass<WaitForEndOfFrame>(image);
                       Managed::RegisterClass<ZozezEngine::Coroutine>(image);
                       Managed::RegisterClass<AsyncOperation>(image);
                       Managed::RegisterClass<LogCallback>(image);
                       Managed::RegisterClass<Application>(image);
                       Managed::RegisterClass<UnhandledExceptionHandler>(image);
                       Managed::RegisterClass<Debug>(image);
                       Managed::RegisterClass<Touch>(image);
                       Managed::RegisterClass<Input>(image);
                       Managed::RegisterEnum<iPhoneGeneration>(
                           image, {{"Unknown", 0},           {"iPhone3GS", 3},       {"iPodTouch1Gen", 4},
                                   {"iPodTouch2Gen", 5},     {"iPodTouch3Gen", 6},   {"iPad1Gen", 7},
                                   {"iPhone4", 8},           {"iPodTouch4Gen", 9},   {"iPad2Gen", 10},
                                   {"iPhone4S", 11},         {"iPad3Gen", 12},       {"iPhone5", 13},
                                   {"iPodTouch5Gen", 14},    {"iPadMini1Gen", 15},   {"iPad4Gen", 16},
                                   {"iPhone5C", 17},         {"iPhone5S", 18},       {"iPadAir1", 19},
                                   {"iPadMini2Gen", 20},     {"iPhone6", 21},        {"iPhone6Plus", 22},
                                   {"iPadMini3Gen", 23},     {"iPadAir2", 24},       {"iPhone6S", 25},
                                   {"iPhone6SPlus", 26},     {"iPadPro1Gen", 27},    {"iPadMini4Gen", 28},
                                   {"iPhoneUnknown", 10001}, {"iPadUnknown", 10002}, {"iPodTouchUnknown", 10003}});
                       Managed::RegisterClass<iPhone>(image);
                       Managed::RegisterClass<RenderBuffer>(image);
                       Managed::RegisterClass<DisplaysUpdatedDelegate>(image);
                       Managed::RegisterClass<Display>(image);
                       Managed::RegisterClass<Time>(image);
                       Managed::RegisterClass<SystemInfo>(image);
                       Managed::RegisterClass<Event>(image);
#define ZZ_KEY_CODE_ENUM_NAME(name_, value_) {#name_, value_},
                       Managed::RegisterEnum<KeyCode>(image, {ZZ_KEY_CODES(ZZ_KEY_CODE_ENUM_NAME)});
#undef ZZ_KEY_CODE_ENUM_NAME
                       RegisterTouchScreenKeyboardClasses(image);
                       RegisterTextGeneratorClasses(image);
                       RegisterWWWClasses(image);
                       Managed::RegisterClass<ZozezEngine::RectOffset>(image);
                       Managed::RegisterClass<ISerializationCallbackReceiver>(image);
                       Managed::RegisterClass<StackTraceUtility>(image);
                       // The runtime's core library has no stack-trace classes; they live here.
                       Managed::RegisterClass<System::Diagnostics::StackFrame>(image);
                       Managed::RegisterClass<System::Diagnostics::StackTrace>(image);
                       RegisterMathClasses(image);
                       RegisterPhysicsApiClasses(image);
                       Managed::RegisterClass<TerrainChangedFlags>(image);
                       Managed::RegisterClass<TreeInstance>(image);
                       Managed::RegisterClass<TerrainData>(image);
                       Managed::RegisterClass<TerrainCollider>(image);
                       Managed::RegisterClass<Terrain>(image);
                       RegisterAnimationApiClasses(image);
                       RegisterAudioApiClasses(image);
                       RegisterRenderingApiClasses(image);
                       RegisterGUIApiClasses(image);
                       RegisterSocialClasses(image);
                       RegisterNavigationApiClasses(image);
                       RegisterNetworkApiClasses(image);
                       s_Image = image;
                   });
    return s_Image;
}
