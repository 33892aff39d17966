#pragma once
// MonoBehaviour: the engine component that carries one script instance (class 114). It
// binds the managed instance to its script class through the script asset and the shared
// class record, joins the update managers for the messages its class answers, and calls
// the script's messages at their moments: Awake, OnEnable, Start, the update phases,
// OnGUI, OnRenderObject, image effects, OnDisable and OnDestroy. Without a game object it
// is the native side of a ScriptableObject (script type 1). Main thread, except that
// destruction cuts the binding under the object registry lock.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

#include <cstdint>
#include <string>

class MonoScript;
struct MonoScriptCache;
struct ControlIDList;

// Load-completion flag: animation has written the behaviour's properties.
constexpr int kAwakeDidApplyAnimationProperties = 0x10;

// Supported-message bits a script behaviour reports to its game object.
enum ScriptMessageMaskBits : uint32_t
{
    kScriptSupportsCollisionStay = 1,
    kScriptSupportsCollisionEnterExit = 2,
    kScriptSupportsWillRenderObject = 16,
    kScriptSupportsAnimatorMove = 64,
    kScriptSupportsAnimatorIK = 128,
    kScriptSupportsCollision2D = 256,
};

class MonoBehaviour : public Behaviour
{
    ZZ_OBJECT_CLASS(MonoBehaviour, Behaviour)
public:
    explicit MonoBehaviour(MemoryLabel label);
    // Cuts the binding, releases the class record and stops the coroutines.
    ~MonoBehaviour() override;

    // Class callbacks: the message handler pair and the renamed fields; clean-up undoes them.
    static void InitializeClass();
    static void CleanupClass();

    ZZ_DECLARE_OBJECT_SERIALIZE()
    // The Behaviour fields, "m_Script", "m_Name", then the script's own fields while an
    // instance exists (through the field-transfer slot).
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // --- Object operations ---
    bool CleanupBeforeUnload() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // The reset from the object's context: calls the script's "Reset" only while the world is
    // not playing.
    void ResetFromContext() override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    uint32_t GetMessageMask() override;
    // The destroy notification; see WillDestroyScript.
    void OnOwnerDestroying() override;
    // Stops all coroutines, then the Behaviour deactivation.
    void Deactivate(int mode) override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Before the object is destroyed: OnDisable for scriptable objects, then OnDestroy (only
    // after Awake). False for a second notification (logged) and without Awake.
    bool WillDestroyScript();
    // OnGUI for one GUI event; the two integers come from the GUI manager. True when the
    // behaviour used the event.
    bool RunOnGUI(int layoutType, int skinMode);
    void CallOnRenderObject();
    // Main, then Start, once per instance (either may start a coroutine).
    void CallStart();
    void CallAwake();
    // Start first, then the method of the table index when the instance is bound and the
    // game object is active.
    void CallMethodByIndex(int index);

    // --- Script and class ---
    // Binds the script asset (and the given instance, else a new one).
    void SetScript(const PPtr<MonoScript>& script, ScriptingObjectPtr instance = nullptr);
    void SetClass(ScriptingClassPtr klass, ScriptingObjectPtr instance = nullptr);
    void CopyScriptFrom(const MonoBehaviour& other);
    // True when a class record with a class exists; otherwise logs the missing-script warning.
    bool CheckScriptPresent();
    std::string GetScriptClassNameForBehaviour() const;
    int32_t GetBehaviourScriptType() const;
    bool IsScriptableObject() const;

    PPtr<MonoScript> GetScript() const { return m_Script; }
    MonoScript* GetScriptAsset() const;
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    ScriptingClassPtr GetClass() const;
    // The script instance (the object's wrapper); null without one.
    ScriptingObjectPtr GetInstance() const { return static_cast<ScriptingObjectPtr>(GetCachedScriptingObject()); }
    // The method of the class record's table index; the no-method value when absent.
    ScriptingMethod GetMethod(int index) const;
    // Invokes the table's method on the instance with exception logging; the exception
    // thrown (or null) is returned. Nothing without the method or the instance.
    ScriptingExceptionPtr InvokeMethodIndex(int index);

    CoroutineList& GetActiveCoroutines() { return m_ActiveCoroutines; }
    bool GetDidAwake() const { return m_DidAwake != 0; }
    bool GetDidStart() const { return m_DidStart != 0; }
    bool IsBeingDestroyed() const { return m_IsDestroying != 0; }
    // Whether the behaviour takes part in the GUI layout pass.
    bool TakesLayoutPass() const { return m_UseGUILayout != 0; }
    void SetUseGUILayout(bool use) { m_UseGUILayout = use ? 1 : 0; }
    void* GetGUILayoutCache() const { return m_GUILayoutCache; }
    void SetGUILayoutCache(void* cache) { m_GUILayoutCache = cache; }
    // The behaviour's control identifiers, made on first request and freed with the behaviour;
    // null when no GUI layer is installed.
    ControlIDList* GetControlIDList();

private:
    void RebindBehaviour(ScriptingClassPtr klass, ScriptingObjectPtr instance, MonoScript* script);
    void ReleaseClassRecord();
    void UnlinkAllNodes();
    void SwitchAudioFilter(int bypass);
    bool IsGameObjectActive() const;

    PPtr<MonoScript> m_Script;
    std::string m_Name;
    MonoScriptCache* m_ScriptCache = nullptr;
    const ScriptingMethod* m_Methods = nullptr;
    size_t m_MethodCount = 0;
    CoroutineList m_ActiveCoroutines;
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
    BehaviourListNode m_GUINode;
    BehaviourListNode m_RenderObjectNode;
    void* m_GUILayoutCache = nullptr;
    uint8_t m_DidAwake = 0;
    uint8_t m_DidStart = 0;
    uint8_t m_UseGUILayout = 1;
    uint8_t m_IsDestroying = 0;
    void* m_AudioFilter = nullptr;
};

// What a script behaviour needs of the libraries above it; each fills its slots at
// start-up. Empty slots: no OnRenderObject or OnGUI lists, no image effects, no audio
// filters, the GUI state is not saved, and script fields are not transferred.
struct MonoBehaviourHooks
{
    // The render manager's OnRenderObject list; the GUI dispatcher takes an OnGUI behaviour's
    // node at the end of its list.
    BehaviourList* (*renderObjectList)() = nullptr;
    void (*addGUIBehaviour)(BehaviourListNode& node) = nullptr;
    // Adds or removes the behaviour's image filter on the camera of its game object.
    void (*addImageFilter)(MonoBehaviour& behaviour, bool transformsToLDR, bool opaque) = nullptr;
    void (*removeImageFilter)(MonoBehaviour& behaviour) = nullptr;
    // The audio module: make the behaviour's custom filter, switch it (0 on, 1 off), free it.
    void* (*createAudioFilter)(MonoBehaviour& behaviour) = nullptr;
    void (*switchAudioFilter)(void* filter, int bypass) = nullptr;
    void (*deleteAudioFilter)(void* filter) = nullptr;
    // The GUI: begin the behaviour's GUI pass, end it (after an exception the clips are
    // dropped without a balance check), test whether the current event was used, and free the
    // behaviour's GUI record.
    void* (*beginGUIState)(MonoBehaviour& behaviour) = nullptr;
    void (*endGUIState)(void* saved, bool throughException) = nullptr;
    bool (*currentEventUsed)() = nullptr;
    void (*deleteGUILayoutCache)(void* cache) = nullptr;
    ControlIDList* (*getControlIDList)(MonoBehaviour& behaviour) = nullptr;
    // The script's own serialized fields (managed-field serialization), one per transfer kind.
    void (*transferFieldsWrite)(MonoBehaviour& behaviour, StreamedBinaryWrite& transfer) = nullptr;
    void (*transferFieldsRead)(MonoBehaviour& behaviour, StreamedBinaryRead& transfer) = nullptr;
    void (*remapFieldPPtrs)(MonoBehaviour& behaviour, RemapPPtrTransfer& transfer) = nullptr;
    void (*transferFieldsTypeTree)(MonoBehaviour& behaviour, TypeTreeGenerator& transfer) = nullptr;
    // The animation module: enters the enabled-state binding in the animation binding cache
    // when the class is set up, and takes it out again at class clean-up.
    void (*registerAnimationBinding)() = nullptr;
    void (*unregisterAnimationBinding)() = nullptr;
};
MonoBehaviourHooks& GetMonoBehaviourHooks();

// The class of the reflection type and the array of required component types that
// "AttributeHelperEngine.GetRequiredComponents" gives for it; null when none.
ScriptingArrayPtr GetRequiredComponents(ScriptingClassPtr klass);
