/*
 * Connects a native behaviour to its script object: it binds a class to the component, keeps a
 * table of that class's message methods, and invokes them at the right moments of the object's
 * life. Binding goes through RebindBehaviour, which fills m_ScriptCache, m_Methods and the script
 * instance; later calls look a method up by index and do nothing when the class lacks it.
 * AddToManager links the component into the lists for the messages its class implements and brings
 * Awake and OnEnable, and RemoveFromManager undoes this. Start is queued as a delayed call, but
 * the first per-frame message or GUI pass runs it earlier if it comes first. Script code can
 * destroy the component during a call, so the instance ID is taken beforehand and checked
 * afterwards, before members are touched again.
 */
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageMaskBits.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/MonoTransfer.h"
#include "Runtime/Mono/ScriptMessageCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/TransferFunctions/AllowNameConversionTable.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/ObjectLayout.h"

#include <mutex>

// GetMessageMask sets this bit under the script name, so the build stops if the two values ever
// drift apart.
static_assert(kScriptSupportsCollision2D == kMessageMaskReceivesCollision2D,
              "the script bit for 2D collisions is the game object's receiver bit");

ZZ_IMPLEMENT_OBJECT_CLASS(MonoBehaviour, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(MonoBehaviour)

namespace
{
constexpr const char* kScriptMissingText = "The referenced script on this Behaviour is missing!";
constexpr const char* kCouldNotInstantiateText = "The script behaviour '%s' could not be instantiated!";
constexpr const char* kNeedsScriptableObjectText =
    "Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.";
constexpr const char* kNeedsCompileText =
    "Instance of %s couldn't be created. All script needs to successfully compile first!";
constexpr const char* kDestroyImmediateText =
    "DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour";

// The queued Start runs in the next delayed-call pass of a fixed step, a frame or the
// start of a frame, whichever comes first; -10 seconds makes it due at once.
constexpr float kDelayedStartTime = -10.0F;
// The three flags are combined, so the call is taken by whichever of these passes runs first.
constexpr int kDelayedStartMode = DelayedCallManager::kRunFixedFrameRate | DelayedCallManager::kRunDynamicFrameRate |
                                  DelayedCallManager::kRunStartupFrame;

// Entry points into the GUI, rendering, audio and animation layers. Each one may be null and is
// tested before use, so a build without such a layer just skips that work. The animation binding
// hook is read only in InitializeClass and has to be set before that runs.
MonoBehaviourHooks s_MonoBehaviourHooks;

// Works from the ID because the pointer may already be freed. Callers read the ID before they run
// script code; reading it from the object afterwards would touch dead memory.
bool IsObjectAlive(int32_t instanceID)
{
    return Object::IDToPointer(instanceID) != nullptr;
}

// The cast relies on AddToManager queuing this function with a MonoBehaviour as the object.
// CancelCallDelayed finds the entry by the same object and function pair.
void DelayedCallStart(Object* object, void*)
{
    static_cast<MonoBehaviour*>(object)->CallStart();
}

// Either of the two methods is enough, since CallStart runs both. AddToManager and
// RemoveFromManager share this test, so a call is cancelled under the same condition as it was
// queued.
bool HasStartMethod(const MonoBehaviour& behaviour)
{
    return behaviour.GetMethod(kScriptMessageCoroutineStart) || behaviour.GetMethod(kScriptMessageCoroutineMain);
}

// A null attribute class counts as not having the attribute, which covers a runtime where that
// class was not found.
bool MethodHasAttribute(ScriptingMethod method, ScriptingClassPtr attributeClass)
{
    return attributeClass != nullptr && scripting_method_has_attribute(method.monoMethod, attributeClass);
}
} // namespace

MonoBehaviourHooks& GetMonoBehaviourHooks()
{
    return s_MonoBehaviourHooks;
}

MonoBehaviour::MonoBehaviour(MemoryLabel label)
    : Behaviour(label), m_UpdateNode(this), m_FixedUpdateNode(this), m_LateUpdateNode(this), m_GUINode(this),
      m_RenderObjectNode(this)
{
}

MonoBehaviour::~MonoBehaviour()
{
    {
        // The registry lock is held while the script object is detached and the class record is
        // given back. It is recursive, so code called from here may take it again on this thread.
        std::lock_guard<std::recursive_mutex> lock(GetObjectRegistryLock());
        SetCachedScriptingObject(nullptr);
        // The table points into the class record's own method array, so it is cleared before the
        // record is released. GetMethod then answers null instead of reading freed memory.
        m_Methods = nullptr;
        m_MethodCount = 0;
        ReleaseClassRecord();
        // Coroutine records hold a plain pointer to their behaviour, so none may outlive this
        // point with that pointer set.
        StopAllCoroutines(*this);
    }
    if (m_GUILayoutCache != nullptr && s_MonoBehaviourHooks.deleteGUILayoutCache != nullptr)
        s_MonoBehaviourHooks.deleteGUILayoutCache(m_GUILayoutCache);
    m_GUILayoutCache = nullptr;
    // The nodes are members of this object. Leaving one in a manager's list would leave that list
    // pointing into freed memory.
    UnlinkAllNodes();
    if (m_AudioFilter != nullptr && s_MonoBehaviourHooks.deleteAudioFilter != nullptr)
        s_MonoBehaviourHooks.deleteAudioFilter(m_AudioFilter);
    m_AudioFilter = nullptr;
}

namespace
{
// The order in which the awake queue wakes script components: their script's, 0 without one.
int ScriptExecutionOrderOfBehaviour(Object& behaviour)
{
    const MonoScript* script = static_cast<MonoBehaviour&>(behaviour).GetScriptAsset();
    return script != nullptr ? script->GetExecutionOrder() : 0;
}
} // namespace

void MonoBehaviour::InitializeClass()
{
    // The awake queue keeps only this function pointer; CleanupClass resets it to null.
    SetScriptExecutionOrderQuery(&ScriptExecutionOrderOfBehaviour);
    RegisterAllowNameConversion("GUISkin", "customStyles", "m_CustomStyles");
    RegisterAllowNameConversion("MonoBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");
    RegisterAllMessagesHandler(kClassID, &DispatchScriptMessage, &CanHandleScriptMessage);
    if (s_MonoBehaviourHooks.registerAnimationBinding != nullptr)
        s_MonoBehaviourHooks.registerAnimationBinding();
}

void MonoBehaviour::CleanupClass()
{
    if (s_MonoBehaviourHooks.unregisterAnimationBinding != nullptr)
        s_MonoBehaviourHooks.unregisterAnimationBinding();
    SetScriptExecutionOrderQuery(nullptr);
}

// --- Object operations ---------------------------------------------------------------

bool MonoBehaviour::CleanupBeforeUnload()
{
    // Gives up the same links, filter and class record as the destructor, ahead of it. Each
    // pointer is nulled as it is released, so the destructor finds nothing to release a second
    // time.
    UnlinkAllNodes();
    if (m_AudioFilter != nullptr && s_MonoBehaviourHooks.deleteAudioFilter != nullptr)
        s_MonoBehaviourHooks.deleteAudioFilter(m_AudioFilter);
    m_AudioFilter = nullptr;
    m_Methods = nullptr;
    m_MethodCount = 0;
    ReleaseClassRecord();
    Super::CleanupBeforeUnload();
    return true;
}

// Decides who brings Awake. An enabled component on an active object gets it through AddToManager,
// reached from the base call. A disabled component on an active object gets Awake here but no
// OnEnable. A scriptable object gets both here. A component on an inactive object gets neither
// until it is activated.
void MonoBehaviour::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (Zozez::GameObject* gameObject = GetGameObjectPtr())
        gameObject->RefreshMessageMask();
    if (GetInstance() != nullptr)
    {
        const int32_t instanceID = GetInstanceID();
        const bool active = IsGameObjectActive();
        if ((mode & kAwakeDidApplyAnimationProperties) != 0 && active)
        {
            InvokeMethodIndex(kScriptMessageOnDidApplyAnimationProperties);
            if (!IsObjectAlive(instanceID))
                return;
        }
        // Activity is read again instead of reusing the earlier value, because the animation
        // callback above may have deactivated the object.
        if (GetEnabled() && IsGameObjectActive())
        {
            // Adding to the managers brings Awake and OnEnable.
            Super::AwakeFromLoad(mode);
            return;
        }
        if (!m_DidAwake)
        {
            const bool scriptable = IsScriptableObject();
            if (IsGameObjectActive() || scriptable)
            {
                CallAwake();
                if (!IsObjectAlive(instanceID))
                    return;
            }
            // Scriptable objects take no part in the add and remove cycle of the managers, so
            // OnEnable is sent by hand; WillDestroyScript sends the matching OnDisable.
            if (scriptable)
            {
                InvokeMethodIndex(kScriptMessageOnEnable);
                if (!IsObjectAlive(instanceID))
                    return;
            }
        }
    }
    Super::AwakeFromLoad(mode);
}

// The script's Reset method is called only outside play; while the world is playing, only the base
// class reset happens.
void MonoBehaviour::ResetFromContext()
{
    Super::ResetFromContext();
    if (IsWorldPlaying())
        return;
    CallMethodByName(*this, "Reset");
}

// A component answers with its game object's name. m_Name counts only without one, as for a
// scriptable object, and SetName follows the same split.
const char* MonoBehaviour::GetName() const
{
    if (Zozez::GameObject* gameObject = GetGameObjectPtr())
        return gameObject->GetName();
    return m_Name.c_str();
}

void MonoBehaviour::SetName(const char* name)
{
    if (Zozez::GameObject* gameObject = GetGameObjectPtr())
    {
        gameObject->SetName(name);
        return;
    }
    m_Name = name != nullptr ? name : "";
}

uint32_t MonoBehaviour::GetMessageMask()
{
    if (GetInstance() == nullptr)
        return 0;
    // Registered messages follow the common ones in the method table, so a message with ID 7 is
    // found at kCommonScriptMessageCount + 7. The test for negative IDs matters: an ID of -1 would
    // otherwise land on the last common slot and report an unrelated method.
    auto has = [this](const MessageIdentifier& message)
    { return message.messageID >= 0 && GetMethod(kCommonScriptMessageCount + message.messageID); };
    uint32_t mask = 0;
    if (has(kOnCollisionStay))
        mask |= kScriptSupportsCollisionStay;
    if (has(kOnCollisionEnter) || has(kOnCollisionExit))
        mask |= kScriptSupportsCollisionEnterExit;
    if (has(kOnWillRenderObject))
        mask |= kScriptSupportsWillRenderObject;
    if (has(kOnAnimatorMove))
        mask |= kScriptSupportsAnimatorMove;
    if (has(kOnAnimatorIK))
        mask |= kScriptSupportsAnimatorIK;
    // The three 2D collision messages share one bit, unlike the 3D ones, where Stay has a bit
    // apart from Enter and Exit.
    if (has(kOnCollisionEnter2D) || has(kOnCollisionExit2D) || has(kOnCollisionStay2D))
        mask |= kScriptSupportsCollision2D;
    return mask;
}

void MonoBehaviour::OnOwnerDestroying()
{
    WillDestroyScript();
}

// Sends the last messages before destruction. False means that OnDestroy was not sent, either
// because destruction is already under way or because the script never had its Awake. True is also
// returned when there is no script instance or when the object died during OnDisable.
bool MonoBehaviour::WillDestroyScript()
{
    if (m_IsDestroying)
    {
        LogFormatted(kLogError, __LINE__, GetInstanceID(), "%s", kDestroyImmediateText);
        return false;
    }
    // Set before any script code runs, so a destroy request made from inside OnDisable or
    // OnDestroy comes back to the check above and is refused.
    m_IsDestroying = 1;
    if (GetInstance() == nullptr)
        return true;
    if (!m_DidAwake)
        return false;
    const int32_t instanceID = GetInstanceID();
    // Components get OnDisable from RemoveFromManager; scriptable objects get it here, to pair
    // with the OnEnable sent in AwakeFromLoad.
    if (IsScriptableObject())
    {
        InvokeMethodIndex(kScriptMessageOnDisable);
        if (!IsObjectAlive(instanceID))
            return true;
        InvokeMethodIndex(kScriptMessageOnDisableINTERNAL);
        if (!IsObjectAlive(instanceID))
            return true;
    }
    InvokeMethodIndex(kScriptMessageOnDestroy);
    return true;
}

// Coroutines stop when the game object is deactivated. Disabling only the component goes through
// RemoveFromManager, which does not stop them.
void MonoBehaviour::Deactivate(int mode)
{
    StopAllCoroutines(*this);
    Super::Deactivate(mode);
}

void MonoBehaviour::Update()
{
    CallMethodByIndex(kScriptMessageUpdate);
}

void MonoBehaviour::FixedUpdate()
{
    CallMethodByIndex(kScriptMessageFixedUpdate);
}

void MonoBehaviour::LateUpdate()
{
    CallMethodByIndex(kScriptMessageLateUpdate);
}

// Links the component into the lists first and runs script code afterwards. Only lists whose
// message the class implements are joined, so a class without Update costs nothing per frame.
void MonoBehaviour::AddToManager()
{
    if (GetInstance() == nullptr)
        return;
    const int32_t instanceID = GetInstanceID();
    // Queued on each add, even when Start has already run; m_DidStart turns the repeated call into
    // nothing.
    if (HasStartMethod(*this) && IsManagerLoaded(ManagerContext::kDelayedCallManager))
        GetDelayedCallManager().CallDelayed(&DelayedCallStart, this, kDelayedStartTime, nullptr, 0.0F, nullptr,
                                            kDelayedStartMode);

    MonoScript* script = GetScriptAsset();
    const int32_t executionOrder = script != nullptr ? script->GetExecutionOrder() : 0;
    if (BehaviourManagersExist())
    {
        if (GetMethod(kScriptMessageUpdate))
            GetBehaviourManager().AddBehaviour(m_UpdateNode, executionOrder);
        if (GetMethod(kScriptMessageFixedUpdate))
            GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, executionOrder);
        if (GetMethod(kScriptMessageLateUpdate))
            GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, executionOrder);
    }
    if (GetMethod(kScriptMessageOnRenderObject) && s_MonoBehaviourHooks.renderObjectList != nullptr)
        if (BehaviourList* list = s_MonoBehaviourHooks.renderObjectList())
            list->PushBack(m_RenderObjectNode);
    if (GetMethod(kScriptMessageOnGUI) && s_MonoBehaviourHooks.addGUIBehaviour != nullptr)
        s_MonoBehaviourHooks.addGUIBehaviour(m_GUINode);

    if (!m_DidAwake)
    {
        CallAwake();
        // Awake may have destroyed the component, rebound its class or disabled it, also by
        // throwing, since CallAwake then clears the enabled flag. In all these cases OnEnable must
        // not follow.
        if (!IsObjectAlive(instanceID) || GetInstance() == nullptr || !GetEnabled())
            return;
    }
    const ScriptingMethod onEnable = GetMethod(kScriptMessageOnEnable);
    if (onEnable && IsGameObjectActive())
    {
        // The method is only tested above; InvokeMethodIndex looks it up again, together with the
        // current instance.
        InvokeMethodIndex(kScriptMessageOnEnable);
        if (!IsObjectAlive(instanceID) || GetInstance() == nullptr || !GetEnabled())
            return;
    }

    const ScriptingMethod renderImage = GetMethod(kScriptMessageOnRenderImage);
    if (renderImage && s_MonoBehaviourHooks.addImageFilter != nullptr)
    {
        // The two attributes on the image method itself are passed along as flags. Without a
        // manager, both are false.
        const MonoManager* manager = GetMonoManagerPtr();
        const CommonScriptingClasses* common = manager != nullptr ? &manager->GetCommonClasses() : nullptr;
        const bool toLDR = common != nullptr && MethodHasAttribute(renderImage, common->imageEffectTransformsToLDR);
        const bool opaque = common != nullptr && MethodHasAttribute(renderImage, common->imageEffectOpaque);
        s_MonoBehaviourHooks.addImageFilter(*this, toLDR, opaque);
    }
    // The filter is made once and kept while the component is disabled. A later add finds it
    // present and only switches the bypass off again.
    if (m_AudioFilter == nullptr && GetMethod(kScriptMessageOnAudioFilterRead) && IsGameObjectActive() &&
        s_MonoBehaviourHooks.createAudioFilter != nullptr)
        m_AudioFilter = s_MonoBehaviourHooks.createAudioFilter(*this);
    SwitchAudioFilter(0);
}

// Unlinks before running OnDisable, so no manager calls the component while that code runs. The
// unlinking happens even without a script instance.
void MonoBehaviour::RemoveFromManager()
{
    UnlinkAllNodes();
    if (GetInstance() == nullptr)
        return;
    const int32_t instanceID = GetInstanceID();
    if (GetMethod(kScriptMessageOnRenderImage) && s_MonoBehaviourHooks.removeImageFilter != nullptr)
        s_MonoBehaviourHooks.removeImageFilter(*this);
    // A script that never had its Awake gets no OnDisable either.
    if (GetInstance() != nullptr && m_DidAwake)
    {
        InvokeMethodIndex(kScriptMessageOnDisable);
        if (!IsObjectAlive(instanceID))
            return;
        // The instance is checked again because OnDisable may have rebound the script without
        // destroying the component.
        if (GetInstance() != nullptr)
        {
            InvokeMethodIndex(kScriptMessageOnDisableINTERNAL);
            if (!IsObjectAlive(instanceID))
                return;
        }
    }
    // Drops a Start that has not run yet. m_DidStart stays 0 in that case, so the next add queues
    // it again.
    if (HasStartMethod(*this) && IsManagerLoaded(ManagerContext::kDelayedCallManager))
        GetDelayedCallManager().CancelCallDelayed(this, &DelayedCallStart, nullptr, nullptr);
    if (GetInstance() != nullptr)
        SwitchAudioFilter(1);
}

ControlIDList* MonoBehaviour::GetControlIDList()
{
    return s_MonoBehaviourHooks.getControlIDList != nullptr ? s_MonoBehaviourHooks.getControlIDList(*this) : nullptr;
}

// Runs one OnGUI pass between the script side's begin and end calls. The result says whether the
// current event was used; it is false when the pass could not run or ended in a reported
// exception.
bool MonoBehaviour::RunOnGUI(int layoutType, int skinMode)
{
    if (GetInstance() == nullptr || !GetMethod(kScriptMessageOnGUI))
        return false;
    const int32_t instanceID = GetInstanceID();
    // Start has to come before the first OnGUI, and the GUI pass can arrive earlier than the
    // queued call.
    CallStart();
    if (!IsObjectAlive(instanceID) || GetInstance() == nullptr)
        return false;
    MonoManager* manager = GetMonoManagerPtr();
    const CommonScriptingClasses* common = manager != nullptr ? &manager->GetCommonClasses() : nullptr;
    const MonoBehaviourHooks& hooks = s_MonoBehaviourHooks;
    void* savedState = hooks.beginGUIState != nullptr ? hooks.beginGUIState(*this) : nullptr;
    // The state saved above must be handed back on each way out from here, once only. The flag
    // tells the GUI layer whether the pass ended through an exception.
    auto restore = [&](bool throughException)
    {
        if (hooks.endGUIState != nullptr)
            hooks.endGUIState(savedState, throughException);
    };
    auto eventUsed = [&]() { return hooks.currentEventUsed != nullptr && hooks.currentEventUsed(); };

    if (common != nullptr && common->beginGUI)
    {
        ScriptingInvocation begin(common->beginGUI);
        begin.objectInstanceIDContextForException = instanceID;
        begin.arguments.AddInt(skinMode);
        begin.arguments.AddInt(instanceID);
        begin.arguments.AddInt(layoutType);
        begin.Invoke();
    }
    ScriptingInvocation onGUI(GetMethod(kScriptMessageOnGUI));
    onGUI.object = GetInstance();
    onGUI.objectInstanceIDContextForException = instanceID;
    // Logging is off for this call because an exception here can be the normal way to leave a GUI
    // pass. It is caught and judged below instead.
    onGUI.logException = false;
    ScriptingExceptionPtr exception = nullptr;
    onGUI.Invoke(&exception);
    if (exception == nullptr)
    {
        if (common != nullptr && common->endGUI)
        {
            ScriptingInvocation end(common->endGUI);
            end.objectInstanceIDContextForException = instanceID;
            end.arguments.AddInt(layoutType);
            end.Invoke();
        }
        restore(false);
        return eventUsed();
    }

    // The GUI's own exit exception ends the GUI pass quietly; anything else is reported.
    ScriptingInvocation fromException(kEngineAssemblyFileName, "ZozezEngine", "GUIUtility", "EndGUIFromException");
    fromException.objectInstanceIDContextForException = instanceID;
    fromException.arguments.AddObject(exception);
    // If the helper method was not found, the exception counts as not handled and is logged.
    const bool handled = fromException.method && fromException.InvokeReturningBool();
    restore(true);
    if (handled)
        return eventUsed();
    LogScriptingException(exception, instanceID, nullptr);
    return false;
}

void MonoBehaviour::CallOnRenderObject()
{
    CallMethodByIndex(kScriptMessageOnRenderObject);
}

// Runs the script's start code at most once, Main before Start. It is reached from the delayed
// call, from the first per-frame message and from OnGUI, whichever is first.
void MonoBehaviour::CallStart()
{
    if (m_DidStart)
        return;
    // Set before the script runs, so a message that arrives during Start does not start it a
    // second time.
    m_DidStart = 1;
    const int32_t instanceID = GetInstanceID();
    if (const ScriptingMethod main = GetMethod(kScriptMessageCoroutineMain); main && GetInstance() != nullptr)
    {
        CallMethodOrStartCoroutine(*this, main, nullptr);
        if (!IsObjectAlive(instanceID))
            return;
    }
    // The instance is tested again because Main may have rebound the script; the lookup then also
    // uses the new table.
    if (const ScriptingMethod start = GetMethod(kScriptMessageCoroutineStart); start && GetInstance() != nullptr)
        CallMethodOrStartCoroutine(*this, start, nullptr);
}

void MonoBehaviour::CallAwake()
{
    m_DidAwake = 1;
    // A null result covers both a clean run and a class without Awake. An exception disables the
    // component, which also keeps AddToManager from going on to OnEnable.
    if (InvokeMethodIndex(kScriptMessageAwake) != nullptr)
        SetEnabled(false);
}

// Common path of Update, FixedUpdate, LateUpdate and OnRenderObject. It makes sure that Start has
// run first, so a component whose queued Start is still waiting gets Start and then its first
// Update in the same call.
void MonoBehaviour::CallMethodByIndex(int index)
{
    if (!m_DidStart)
    {
        // Only Start can have run script code here; the per-frame path skips the lookup.
        const int32_t instanceID = GetInstanceID();
        CallStart();
        if (!IsObjectAlive(instanceID))
            return;
    }
    // Checked after Start, which may have removed the instance or deactivated the game object.
    if (GetInstance() != nullptr && GetMethod(index) && IsGameObjectActive())
        InvokeMethodIndex(index);
}

// Returns the exception the script threw, already logged. Null means that the method ran through
// or that there was nothing to run. Callers must check that the object is still alive before they
// touch members again.
ScriptingExceptionPtr MonoBehaviour::InvokeMethodIndex(int index)
{
    const ScriptingMethod method = GetMethod(index);
    ScriptingObjectPtr instance = GetInstance();
    if (!method || instance == nullptr)
        return nullptr;
    ScriptingInvocationNoArgs invocation(method);
    invocation.object = instance;
    invocation.objectInstanceIDContextForException = GetInstanceID();
    invocation.logException = true;
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
    return exception;
}

ScriptingMethod MonoBehaviour::GetMethod(int index) const
{
    // An unbound behaviour, a negative index or one past the end gives the null method. Callers
    // can therefore ask for any message without knowing whether a class is bound.
    if (m_Methods == nullptr || index < 0 || static_cast<size_t>(index) >= m_MethodCount)
        return kScriptingMethodNull;
    return m_Methods[index];
}

// --- Script and class ----------------------------------------------------------------

MonoScript* MonoBehaviour::GetScriptAsset() const
{
    return PPtrToMonoScript(m_Script);
}

ScriptingClassPtr MonoBehaviour::GetClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr;
}

int32_t MonoBehaviour::GetBehaviourScriptType() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->scriptType : kScriptTypeNotInitialized;
}

// Reads the type from the bound class record, so a behaviour without one is not a scriptable
// object.
bool MonoBehaviour::IsScriptableObject() const
{
    const int32_t type = GetBehaviourScriptType();
    return type == kScriptTypeScriptableObjectDerived || type == kScriptTypeEditorScript;
}

// Prefers the script asset, then the bound class. A class Door in namespace Game gives
// "Game.Door", and plain "Door" without a namespace. With neither asset nor class the result is
// empty.
std::string MonoBehaviour::GetScriptClassNameForBehaviour() const
{
    if (MonoScript* script = GetScriptAsset())
        return script->GetScriptFullClassName();
    if (ScriptingClassPtr klass = GetClass())
        return klass->m_Namespace.empty() ? klass->m_Name : klass->m_Namespace + "." + klass->m_Name;
    return std::string();
}

// Warns about a missing script only while the world is playing; otherwise just the return value
// tells.
bool MonoBehaviour::CheckScriptPresent()
{
    if (m_ScriptCache != nullptr && m_ScriptCache->klass != nullptr)
        return true;
    if (IsWorldPlaying())
        LogFormatted(kLogWarning, __LINE__, GetInstanceID(), "%s", kScriptMissingText);
    return false;
}

void MonoBehaviour::SetScript(const PPtr<MonoScript>& script, ScriptingObjectPtr instance)
{
    // Setting the same script again does not rebind, so the present instance and its field values
    // stay; the instance passed in is not used on this path.
    if (script.GetInstanceID() == m_Script.GetInstanceID())
    {
        CheckScriptPresent();
        return;
    }
    // Stored before the rebind, because AddToManager reads the execution order and the messages
    // read the class name through it. The old instance still gets its OnDisable, since the method
    // table changes later.
    m_Script = script;
    MonoScript* asset = PPtrToMonoScript(m_Script);
    RebindBehaviour(asset != nullptr ? asset->GetScriptClass() : nullptr, instance, asset);
}

// Looks for a script asset that stands for the class and binds through it when possible. A null
// class changes nothing. Without a usable asset the class is bound directly and m_Script is left
// as it was.
void MonoBehaviour::SetClass(ScriptingClassPtr klass, ScriptingObjectPtr instance)
{
    if (klass == nullptr)
    {
        CheckScriptPresent();
        return;
    }
    MonoManager* manager = GetMonoManagerPtr();
    MonoScript* script = manager != nullptr ? manager->FindScriptForClass(klass) : nullptr;
    if (script != nullptr)
    {
        const int32_t type = script->GetScriptType();
        if (!IsValidScriptType(type))
        {
            LogFormatted(kLogError, __LINE__, GetInstanceID(), kNeedsScriptableObjectText, klass->m_Name.c_str());
        }
        else if (script->GetScriptClass() != nullptr)
        {
            // The script asset binds the class.
            SetScript(PPtr<MonoScript>(script), instance);
            return;
        }
        else
        {
            LogFormatted(kLogError, __LINE__, GetInstanceID(), kNeedsCompileText, klass->m_Name.c_str());
        }
    }
    RebindBehaviour(klass, instance, nullptr);
}

// Copies the binding only. Without an instance argument, the rebind makes a new script object
// instead of sharing the other behaviour's.
void MonoBehaviour::CopyScriptFrom(const MonoBehaviour& other)
{
    if (other.GetScriptAsset() != nullptr)
        SetScript(other.GetScript());
    else
        SetClass(other.GetClass());
}

// The member is cleared before the reference is given back, so nothing reached from the release
// can see the old record. Callers clear m_Methods first, as it points into that record.
void MonoBehaviour::ReleaseClassRecord()
{
    MonoScriptCache* cache = m_ScriptCache;
    m_ScriptCache = nullptr;
    ReleaseScriptCache(cache);
}

// Replaces class, method table and script instance in one go. The order is: leave the managers
// under the old class, drop the old binding, take the new class record, bind or create the
// instance, and join the managers under the new class. Joining again is needed because the new
// class may implement other messages.
void MonoBehaviour::RebindBehaviour(ScriptingClassPtr klass, ScriptingObjectPtr instance, MonoScript* script)
{
    const bool wasAdded = IsAddedToManager();
    if (wasAdded)
        RemoveFromManager();
    SetCachedScriptingObject(nullptr);
    m_Methods = nullptr;
    m_MethodCount = 0;
    ReleaseClassRecord();

    // A script asset decides the class when there is one; klass counts only without it.
    ScriptingClassPtr boundClass = script != nullptr ? script->GetScriptClass() : klass;
    MonoScriptCache* cache =
        BuildMonoScriptCache(boundClass, script != nullptr && script->IsEditorScript(), GetInstanceID());
    // This reference keeps the record's method array alive for m_Methods; ReleaseClassRecord gives
    // it back.
    AcquireScriptCache(cache);
    m_ScriptCache = cache;

    const int32_t type = cache != nullptr ? cache->scriptType : kScriptTypeNotInitialized;
    if (IsWorldPlaying() && !IsValidScriptType(type))
    {
        const std::string text = ScriptTypeMessage(type, GetScriptClassNameForBehaviour().c_str());
        LogFormatted(kLogWarning, __LINE__, GetInstanceID(), "%s", text.c_str());
    }
    // With an unusable type the record is kept but the table stays empty and no instance is made,
    // so message calls do nothing.
    if (IsValidScriptType(type))
    {
        m_Methods = cache->methods.data();
        m_MethodCount = cache->methods.size();
        if (instance != nullptr)
        {
            // An instance handed in is only tied to this behaviour; its constructor is not run
            // here.
            BindScriptingWrapper(instance, this);
        }
        else if (ScriptingObjectPtr created = scripting_object_new(cache->klass))
        {
            // Bound before the constructor runs, so that constructor code already has its native
            // object. An exception in the constructor is logged, and the instance stays bound.
            BindScriptingWrapper(created, this);
            ScriptingExceptionPtr exception = nullptr;
            scripting_object_invoke_default_constructor(created, &exception);
            if (exception != nullptr)
                LogScriptingException(exception, GetInstanceID(), nullptr);
        }
        else if (IsWorldPlaying())
        {
            LogFormatted(kLogWarning, __LINE__, GetInstanceID(), kCouldNotInstantiateText,
                         GetScriptClassNameForBehaviour().c_str());
        }
    }
    if (wasAdded)
        AddToManager();
}

// --- Helpers --------------------------------------------------------------------------

void MonoBehaviour::UnlinkAllNodes()
{
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    m_GUINode.RemoveFromList();
    m_RenderObjectNode.RemoveFromList();
}

// A value of 1 bypasses the filter while the component is out of the managers, and 0 lets it work
// again.
void MonoBehaviour::SwitchAudioFilter(int bypass)
{
    if (m_AudioFilter != nullptr && s_MonoBehaviourHooks.switchAudioFilter != nullptr)
        s_MonoBehaviourHooks.switchAudioFilter(m_AudioFilter, bypass);
}

// False without a game object, so this is also false for a scriptable object; AwakeFromLoad tests
// for those separately.
bool MonoBehaviour::IsGameObjectActive() const
{
    Zozez::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

// Asks the script side for the component classes that the given class requires. Null stands for a
// null class, a missing manager or a missing helper method, so callers must accept null as well as
// an array.
ScriptingArrayPtr GetRequiredComponents(ScriptingClassPtr klass)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (klass == nullptr || manager == nullptr || !manager->GetCommonClasses().getRequiredComponents)
        return nullptr;
    ScriptingInvocation invocation(manager->GetCommonClasses().getRequiredComponents);
    invocation.arguments.AddObject(scripting_class_get_object(klass));
    ScriptingObjectPtr result = invocation.Invoke();
    return static_cast<ScriptingArrayPtr>(result);
}
