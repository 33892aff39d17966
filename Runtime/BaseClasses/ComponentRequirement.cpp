/*
 * Decides which components a game object may carry together, and adds components or judges their
 * removal on that basis. The rule list, written with class names, is turned on the first query
 * into sorted identifier sets. AddComponent first plans: CollectComponentsToAdd checks the request
 * and walks its requirements recursively, and only if the whole plan holds does
 * AddComponentUnchecked build and awaken each entry in order. Script classes get further checks
 * through the scripting hooks. The first rule query must come after the class registry and its
 * matrix are complete, because the sets stay as built until clean-up.
 */
#include "Runtime/BaseClasses/ComponentRequirement.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/KeptWork.h"
#include "Runtime/BaseClasses/SceneHooks.h"
#include "Runtime/BaseClasses/ScriptingHooks.h"
#include "foundation/Logging/LogAssert.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <strings.h>

using Zozez::Component;
using Zozez::GameObject;

namespace
{
// --- The engine's component rules, by registered class name ---

enum class ComponentRuleKind
{
    // The class needs a component of the other class, or of one derived from it, on the same game
    // object.
    Require,
    // A conflict is tested only while the first class is being added, which is why the list names
    // every such pair in both directions.
    Conflict,
    // Applies to exactly the named class and is not passed on to derived ones, so each joint or
    // collider that may repeat has its own line.
    Multiple,
};

struct ComponentRule
{
    ComponentRuleKind kind;
    const char* className;
    const char* otherName; // null for Multiple
};

constexpr ComponentRuleKind kRequire = ComponentRuleKind::Require;
constexpr ComponentRuleKind kConflict = ComponentRuleKind::Conflict;
constexpr ComponentRuleKind kMultiple = ComponentRuleKind::Multiple;

// Rules naming a class that is not registered (Light, Halo, Skybox, NetworkView,
// WorldParticleCollider in this program) have no effect; they stay in the list.
constexpr ComponentRule kComponentRules[] = {
    {kRequire, "Renderer", "Transform"},
    {kRequire, "MeshFilter", "Transform"},
    {kConflict, "MeshFilter", "SpriteRenderer"},
    {kRequire, "ParticleAnimator", "Transform"},
    {kRequire, "EllipsoidParticleEmitter", "Transform"},
    {kRequire, "WorldParticleCollider", "Transform"},
    {kRequire, "ParticleSystem", "Transform"},
    {kRequire, "ParticleSystemRenderer", "Transform"},
    {kRequire, "Camera", "Transform"},
    {kRequire, "Light", "Transform"},
    {kRequire, "SpriteRenderer", "Transform"},
    {kConflict, "SpriteRenderer", "MeshFilter"},
    {kConflict, "SpriteRenderer", "MeshRenderer"},
    {kConflict, "MeshRenderer", "SpriteRenderer"},
    {kRequire, "Rigidbody", "Transform"},
    {kConflict, "Rigidbody", "Rigidbody2D"},
    {kConflict, "Rigidbody", "Collider2D"},
    {kConflict, "Rigidbody", "Joint2D"},
    {kRequire, "Collider", "Transform"},
    {kConflict, "Collider", "Rigidbody2D"},
    {kConflict, "Collider", "Collider2D"},
    {kConflict, "Collider", "Joint2D"},
    {kRequire, "Joint", "Rigidbody"},
    {kConflict, "Joint", "Rigidbody2D"},
    {kConflict, "Joint", "Collider2D"},
    {kConflict, "Joint", "Joint2D"},
    {kRequire, "ConstantForce", "Rigidbody"},
    {kConflict, "ConstantForce", "Rigidbody2D"},
    {kConflict, "ConstantForce", "Collider2D"},
    {kConflict, "ConstantForce", "Joint2D"},
    {kRequire, "Rigidbody2D", "Transform"},
    {kConflict, "Rigidbody2D", "Rigidbody"},
    {kConflict, "Rigidbody2D", "Collider"},
    {kConflict, "Rigidbody2D", "Joint"},
    {kConflict, "Rigidbody2D", "ConstantForce"},
    {kRequire, "Collider2D", "Transform"},
    {kConflict, "Collider2D", "Rigidbody"},
    {kConflict, "Collider2D", "Collider"},
    {kConflict, "Collider2D", "Joint"},
    {kConflict, "Collider2D", "ConstantForce"},
    {kRequire, "Joint2D", "Transform"},
    {kRequire, "Joint2D", "Rigidbody2D"},
    {kConflict, "Joint2D", "Rigidbody"},
    {kConflict, "Joint2D", "Collider"},
    {kConflict, "Joint2D", "Joint"},
    {kConflict, "Joint2D", "ConstantForce"},
    {kRequire, "GUIElement", "Transform"},
    {kRequire, "AudioSource", "Transform"},
    {kMultiple, "AudioSource", nullptr},
    {kRequire, "AudioListener", "Transform"},
    {kRequire, "AudioReverbZone", "Transform"},
    {kRequire, "AudioLowPassFilter", "AudioBehaviour"},
    {kRequire, "AudioEchoFilter", "AudioBehaviour"},
    {kRequire, "AudioDistortionFilter", "AudioBehaviour"},
    {kRequire, "AudioReverbFilter", "AudioBehaviour"},
    {kRequire, "AudioHighPassFilter", "AudioBehaviour"},
    {kRequire, "AudioChorusFilter", "AudioBehaviour"},
    {kRequire, "TextMesh", "Transform"},
    {kRequire, "TextMesh", "MeshRenderer"},
    {kRequire, "FlareLayer", "Camera"},
    {kRequire, "GUILayer", "Camera"},
    {kRequire, "Halo", "Transform"},
    {kRequire, "Canvas", "RectTransform"},
    {kRequire, "Cloth", "Transform"},
    {kRequire, "ClothRenderer", "InteractiveCloth"},
    {kRequire, "SkinnedCloth", "SkinnedMeshRenderer"},
    {kMultiple, "SpringJoint2D", nullptr},
    {kMultiple, "DistanceJoint2D", nullptr},
    {kMultiple, "HingeJoint2D", nullptr},
    {kMultiple, "SliderJoint2D", nullptr},
    {kMultiple, "WheelJoint2D", nullptr},
    {kMultiple, "HingeJoint", nullptr},
    {kMultiple, "FixedJoint", nullptr},
    {kMultiple, "CharacterJoint", nullptr},
    {kMultiple, "ConfigurableJoint", nullptr},
    {kMultiple, "SpringJoint", nullptr},
    {kMultiple, "BoxCollider", nullptr},
    {kMultiple, "SphereCollider", nullptr},
    {kMultiple, "CapsuleCollider", nullptr},
    {kMultiple, "MeshCollider", nullptr},
    {kMultiple, "CircleCollider2D", nullptr},
    {kMultiple, "BoxCollider2D", nullptr},
    {kMultiple, "EdgeCollider2D", nullptr},
    {kMultiple, "PolygonCollider2D", nullptr},
    {kMultiple, "OffMeshLink", nullptr},
    {kMultiple, "Skybox", nullptr},
    {kMultiple, "MonoBehaviour", nullptr},
    {kMultiple, "NetworkView", nullptr},
};

// --- Messages ---

constexpr const char* kNotAComponentText = "Can't add component because '%s' is not derived from Component.";
constexpr const char* kConflictsWithExistingText =
    "Can't add component '%s' to %s because it conflicts with the existing '%s' derived component!";
// The last name is the class the rule forbids, while the text for an existing component names that
// component's own class.
constexpr const char* kConflictsWithPendingText =
    "Can't add component '%s' to %s because it conflicts with the '%s' derived component!";
constexpr const char* kAlreadyAddedText =
    "Can't add component '%s' to %s because such a component is already added to the game object!";
constexpr const char* kGeneratedPrefabText =
    "Can't add component '%s' to %s because the game object is a generated prefab and can only be modified "
    "through an AssetPostprocessor.";
// Takes the class name twice.
constexpr const char* kAbstractClassText =
    "Cannot add component of type '%s' because it is abstract. Add component of type that is derived from '%s' "
    "instead.";
constexpr const char* kScriptNameMismatchText =
    "Can't add script behaviour %s. The scripts file name does not match the name of the class defined in the "
    "script!";
constexpr const char* kEditorScriptText = "Can't add script behaviour %s because it is an editor script. To attach a "
                                          "script it needs to be outside the 'Editor' folder.";
constexpr const char* kInterfaceScriptText = "Can't add script behaviour %s. The script can't be an interface!";
constexpr const char* kAbstractScriptText = "Can't add script behaviour %s. The script class can't be abstract!";
constexpr const char* kScriptCompilingText = "Script %s has not finished compilation yet. Please wait until "
                                             "compilation of the script has finished and try again.";
constexpr const char* kGenericScriptText = "Can't add script behaviour %s. Generic MonoBehaviours are not supported!";
constexpr const char* kNotABehaviourScriptText =
    "Can't add script behaviour %s. The script needs to derive from MonoBehaviour!";
constexpr const char* kScriptAlreadyAddedText = "Can't add '%s' to %s because a '%s' is already added to the game object!";
// Takes four names: the script to add, the game object, the existing script class and the class
// that forbids a second instance.
constexpr const char* kScriptSingleInstanceText =
    "Can't add '%s' to %s because a '%s' is already added to the game object!\nA GameObject can only contain one "
    "'%s' component";
constexpr const char* kAddRequiredFirstText =
    "Adding component failed. Add required component of type %s to the game object '%s' first.";
constexpr const char* kSecondTransformText = "Can't add a %s component because one is already added.";
constexpr const char* kCannotProduceText = "Can't add component because the component '%s' can't be produced.";
constexpr const char* kNoSuchClassText = "Can't add component because class '%s' doesn't exist!";
constexpr const char* kTransformNotRemovableText =
    "Can't destroy Transform component of '%s'. If you want to destroy the game object, please call 'Destroy' on "
    "the game object instead. Destroying the transform component is not allowed.";
constexpr const char* kDependentsText = "Can't remove %s because %s depends on it";
constexpr const char* kOwnerDestroyingText =
    "Can't add component '%s' to %s because the game object is being destroyed.";

// --- Tables ---

// Sorted class-identifier sets by class identifier, and one sorted set.
using RequiredComponentsTable = std::vector<std::vector<int32_t>>;
using ConflictingComponentsTable = std::vector<std::vector<int32_t>>;
using MultipleComponentsAllowedSet = std::vector<int32_t>;

// The two outer vectors are indexed directly by class identifier and reach only as far as the
// largest class with a rule, so they are read through RuleSetOf. The inner sets must stay sorted,
// because they are searched by bisection.
struct ComponentRuleTables
{
    RequiredComponentsTable required;
    ConflictingComponentsTable conflicting;
    MultipleComponentsAllowedSet multipleAllowed;
    // Kept apart from the allocation so that the tables can be created before the classes are
    // registered and filled later.
    bool built = false;
};

ComponentRuleTables* s_ComponentRuleTables = nullptr;
// Stands in for classes without rules, so a lookup can always return a reference.
const std::vector<int32_t> s_NoComponentRules;

// Inserts at the place that keeps the order and drops duplicates. SpriteRenderer needs Transform
// both through Renderer and by its own rule, yet its set holds 4 once.
void InsertSorted(std::vector<int32_t>& set, int32_t value)
{
    auto it = std::lower_bound(set.begin(), set.end(), value);
    if (it == set.end() || *it != value)
        set.insert(it, value);
}

// Spreads a rule over the class and everything derived from it, so that a lookup needs one row and
// no walk up the bases. The rule that Renderer requires Transform puts 4 into the rows 23, 25, 212
// and those of the other renderers.
void InsertForDerived(std::vector<std::vector<int32_t>>& table, int32_t classID, int32_t value)
{
    std::vector<int32_t> derived;
    FindAllDerivedClasses(classID, derived, false);
    for (int32_t d : derived)
    {
        if (d < 0)
            continue;
        // The table must reach index d before it is used, so it grows to d + 1 rows; the rows in
        // between stay empty and mean no rule.
        if (table.size() <= static_cast<size_t>(d))
            table.resize(static_cast<size_t>(d) + 1);
        InsertSorted(table[static_cast<size_t>(d)], value);
    }
}

void BuildComponentRuleTables(ComponentRuleTables& tables)
{
    tables.required.clear();
    tables.conflicting.clear();
    tables.multipleAllowed.clear();
    for (const ComponentRule& rule : kComponentRules)
    {
        const int32_t classID = ClassNameToID(rule.className);
        if (classID == -1)
            continue;
        if (rule.kind == kMultiple)
        {
            InsertSorted(tables.multipleAllowed, classID);
            continue;
        }
        const int32_t otherID = ClassNameToID(rule.otherName);
        if (otherID == -1)
            continue;
        // Only the ruled class is spread over its descendants. The other identifier stays as
        // written, and the checks for adding match it with IsDerivedFrom.
        InsertForDerived(rule.kind == kRequire ? tables.required : tables.conflicting, classID, otherID);
    }
    // From here on the sets do not change, which lets callers hold references to them. A class
    // registered later would not be picked up.
    tables.built = true;
}

ComponentRuleTables& RuleTables()
{
    if (s_ComponentRuleTables == nullptr)
        s_ComponentRuleTables = new ComponentRuleTables;
    if (!s_ComponentRuleTables->built)
        BuildComponentRuleTables(*s_ComponentRuleTables);
    return *s_ComponentRuleTables;
}

// A class beyond the end of the table has no rule of this kind, which is an ordinary case and not
// an error.
const std::vector<int32_t>& RuleSetOf(const std::vector<std::vector<int32_t>>& table, int32_t classID)
{
    if (classID < 0 || static_cast<size_t>(classID) >= table.size())
        return s_NoComponentRules;
    return table[static_cast<size_t>(classID)];
}

// --- Helpers ---

void SetComponentError(std::string* error, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Replaces the text in error, or does nothing when the caller passed null. The arguments must not
// point into error itself, since the string is overwritten before they are formatted.
void SetComponentError(std::string* error, const char* format, ...)
{
    if (error == nullptr)
        return;
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up its argument list, so it works on a copy and leaves args for the
    // real pass.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    error->assign(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    // The size passed is one larger than the string so that the terminator fits; it lands on the
    // string's own final null. A length of zero or a formatting failure leaves an empty text.
    if (length > 0)
        std::vsnprintf(error->data(), static_cast<size_t>(length) + 1, format, args);
    va_end(args);
}

// An unknown class on either side matches nothing. The same class counts as its own subclass even
// when no scripting hook is installed.
bool IsScriptSubclass(void* derived, void* base)
{
    if (derived == nullptr || base == nullptr)
        return false;
    if (derived == base)
        return true;
    const ScriptingHooks& hooks = GetScriptingHooks();
    return hooks.isSubclassOf != nullptr && hooks.isSubclassOf(derived, base);
}

const char* ScriptingClassName(void* scriptingClass)
{
    const ScriptingHooks& hooks = GetScriptingHooks();
    const char* name = scriptingClass && hooks.getClassName ? hooks.getClassName(scriptingClass) : nullptr;
    // Falls back to empty text and never to null, so the result can go straight into a %s.
    return name != nullptr ? name : "";
}

void* ComponentScriptClass(Component& component)
{
    const ScriptingHooks& hooks = GetScriptingHooks();
    return hooks.getComponentScriptClass ? hooks.getComponentScriptClass(component) : nullptr;
}

// The scripting class an add entry or an existing component stands for.
void* ScriptingClassOfEntry(int32_t classID, void* scriptClass)
{
    // A script class identifies itself. Engine components carry none, so theirs is looked up by
    // class identifier.
    if (scriptClass != nullptr)
        return scriptClass;
    const ScriptingHooks& hooks = GetScriptingHooks();
    return hooks.getScriptingClassForClassID ? hooks.getScriptingClassForClassID(classID) : nullptr;
}

// A planned component meets the need if its class is the required one or derives from it: a
// pending RectTransform (224, base 4) satisfies a call for Transform (4).
bool IsRequirementPending(const std::vector<ComponentToAdd>& pending, int32_t requiredClassID)
{
    for (const ComponentToAdd& entry : pending)
        if (IsDerivedFrom(entry.classID, requiredClassID))
            return true;
    return false;
}

// Script checks of a script component's class: its script's state, the single-instance
// attribute, then the classes the script requires.
int CollectScriptComponent(GameObject& gameObject, void* scriptClass, std::vector<ComponentToAdd>& addList,
                           std::vector<ComponentToAdd>& pending, std::string* error)
{
    const ScriptingHooks& hooks = GetScriptingHooks();
    void* script = scriptClass && hooks.findScriptForClass ? hooks.findScriptForClass(scriptClass) : nullptr;
    const char* scriptName = script && hooks.getScriptClassName ? hooks.getScriptClassName(script) : nullptr;
    // Without a script object, the messages below use the name of the scripting class.
    if (scriptName == nullptr)
        scriptName = ScriptingClassName(scriptClass);

    // Zero lets the script pass, and so does a missing script or a missing hook; any other code
    // refuses it.
    const int typeCode = script && hooks.getScriptTypeCode ? hooks.getScriptTypeCode(script) : 0;
    if (typeCode != 0)
    {
        const bool editor = hooks.isEditorScript && hooks.isEditorScript(script);
        // The order decides which reason is shown. A name mismatch (-3) comes before the editor
        // test, so an editor script with code -5 is reported as an editor script, and a code not
        // listed, such as -2, gets the MonoBehaviour text.
        const char* text = typeCode == -3 ? kScriptNameMismatchText
                           : editor       ? kEditorScriptText
                           : typeCode == -5 ? kInterfaceScriptText
                           : typeCode == -4 ? kAbstractScriptText
                           : typeCode == -1 ? kScriptCompilingText
                           : typeCode == -6 ? kGenericScriptText
                                            : kNotABehaviourScriptText;
        // The format is picked at run time, so each text in the chain above must take exactly one
        // string.
        SetComponentError(error, text, scriptName);
        return 0;
    }

    void* forbidding = scriptClass && hooks.getClassDisallowingMultiple ? hooks.getClassDisallowingMultiple(scriptClass)
                                                                        : nullptr;
    // The forbidding class may differ from the script's own class. An existing script that derives
    // from it blocks the new one, so two siblings under one forbidding base exclude each other.
    if (forbidding != nullptr)
    {
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            // The hook is asked for a script class only on script components, so engine components
            // are passed over first.
            if (!IsDerivedFrom(gameObject.GetComponentClassIDAt(i), kClassIDMonoBehaviour))
                continue;
            Component* existing = gameObject.GetComponentAt(i);
            void* existingClass = existing ? ComponentScriptClass(*existing) : nullptr;
            if (!IsScriptSubclass(existingClass, forbidding))
                continue;
            // When the existing script is the forbidding class itself, naming it once is enough;
            // otherwise the longer text also names the class that sets the limit.
            if (existingClass == forbidding)
                SetComponentError(error, kScriptAlreadyAddedText, scriptName, gameObject.GetName(),
                                  ScriptingClassName(existingClass));
            else
                SetComponentError(error, kScriptSingleInstanceText, scriptName, gameObject.GetName(),
                                  ScriptingClassName(existingClass), ScriptingClassName(forbidding));
            return 0;
        }
    }

    std::vector<void*> requiredClasses;
    if (scriptClass && hooks.getRequiredClasses)
        hooks.getRequiredClasses(scriptClass, requiredClasses);
    for (void* required : requiredClasses)
    {
        if (required == nullptr)
            continue;
        bool satisfied = false;
        // The list of pending entries already holds the script being checked, so a class that
        // requires itself, or two that require each other, does not recurse for ever.
        for (const ComponentToAdd& entry : pending)
            if (IsScriptSubclass(ScriptingClassOfEntry(entry.classID, entry.scriptClass), required))
            {
                satisfied = true;
                break;
            }
        for (int i = 0; !satisfied && i < gameObject.GetComponentCount(); ++i)
        {
            Component* existing = gameObject.GetComponentAt(i);
            if (existing == nullptr)
                continue;
            const int32_t existingID = gameObject.GetComponentClassIDAt(i);
            // An attached script is compared by its own script class and an engine component by
            // the scripting class of its identifier, so either kind can meet the requirement.
            void* existingClass = IsDerivedFrom(existingID, kClassIDMonoBehaviour)
                                      ? ComponentScriptClass(*existing)
                                      : ScriptingClassOfEntry(existingID, nullptr);
            satisfied = IsScriptSubclass(existingClass, required);
        }
        if (satisfied)
            continue;

        int32_t requiredID = -1;
        void* requiredScript = nullptr;
        const char* nameSpace = hooks.getClassNamespace ? hooks.getClassNamespace(required) : nullptr;
        const int32_t engineID = ClassNameToID(ScriptingClassName(required));
        // All three tests must pass for a requirement to count as an engine component: the
        // namespace in any letter case, a registered name, and descent from Component. A script
        // named Camera in another namespace therefore takes the script branch.
        if (nameSpace != nullptr && strcasecmp(nameSpace, "ZozezEngine") == 0 && engineID != -1 &&
            IsDerivedFrom(engineID, kClassIDComponent))
        {
            requiredID = engineID;
        }
        else
        {
            // A required class for which no script is found cannot be planned; it is passed over
            // and the request goes on.
            if (hooks.findScriptForClass == nullptr || hooks.findScriptForClass(required) == nullptr)
                continue;
            requiredID = kClassIDMonoBehaviour;
            requiredScript = required;
        }
        // Asked before the recursion so that an abstract requirement is answered with the concrete
        // classes to choose from and not with the plain abstract-class text.
        if (!CheckRequiredClassIsConcrete(gameObject, requiredID, error))
            return 0;
        // The nested call appends to addList before the script itself is appended, so required
        // components are created first.
        if (!CollectComponentsToAdd(gameObject, requiredID, requiredScript, addList, pending, error))
            return 0;
    }
    return 1;
}
} // namespace

// --- Tables ---

namespace
{
// Callers through this hook get none of the rule checks, and no script class can be handed over.
Component* HookAddComponentUnchecked(GameObject& gameObject, int32_t classID, std::string* error)
{
    return AddComponentUnchecked(gameObject, classID, nullptr, error);
}

const std::vector<int32_t>* HookGetConflictingComponentClasses(int32_t classID)
{
    // The address points into the rule tables or to the shared empty set; a pointer into the
    // tables ends with CleanupComponentRuleTables.
    return &GetConflictingComponentClasses(classID);
}
} // namespace

// Only allocates the tables and publishes the hooks. Filling them waits for the first query, when
// the class names can be resolved.
void InitializeComponentRuleTables()
{
    if (s_ComponentRuleTables == nullptr)
        s_ComponentRuleTables = new ComponentRuleTables;
    SceneHooks& hooks = GetSceneHooks();
    hooks.addComponentUnchecked = &HookAddComponentUnchecked;
    hooks.getConflictingComponentClasses = &HookGetConflictingComponentClasses;
}

void CleanupComponentRuleTables()
{
    SceneHooks& hooks = GetSceneHooks();
    // The hooks are withdrawn before the tables go, so nobody can reach the freed sets through
    // them.
    hooks.addComponentUnchecked = nullptr;
    hooks.getConflictingComponentClasses = nullptr;
    delete s_ComponentRuleTables;
    s_ComponentRuleTables = nullptr;
}

const std::vector<int32_t>& GetRequiredComponentClasses(int32_t classID)
{
    return RuleSetOf(RuleTables().required, classID);
}

const std::vector<int32_t>& GetConflictingComponentClasses(int32_t classID)
{
    return RuleSetOf(RuleTables().conflicting, classID);
}

bool IsMultipleComponentsAllowed(int32_t classID)
{
    const std::vector<int32_t>& set = RuleTables().multipleAllowed;
    // The exact identifier is searched: AudioSource (82) is in the set, while Camera (20) is not
    // and may appear only once.
    return std::binary_search(set.begin(), set.end(), classID);
}

// --- Adding ---

int CheckRequiredClassIsConcrete(GameObject& gameObject, int32_t classID, std::string* error)
{
    const RTTI* record = FindClassRTTI(classID);
    // A class without a record passes here; CollectComponentsToAdd or Produce has to deal with it.
    if (record == nullptr || !record->isAbstract)
        return 1;
    // An abstract class cannot be chosen automatically, so the message offers the candidates in
    // ascending identifier order. If AudioBehaviour (180) is recorded as abstract and its two
    // subclasses are not, the text reads 'AudioListener' or 'AudioSource'.
    std::vector<int32_t> concrete;
    FindAllDerivedClasses(classID, concrete, true);
    std::string list;
    for (int32_t id : concrete)
    {
        if (!list.empty())
            list += " or ";
        list += "'";
        list += ClassIDToString(id);
        list += "'";
    }
    SetComponentError(error, kAddRequiredFirstText, list.c_str(), gameObject.GetName());
    return 0;
}

// Plans depth first without touching the game object. For a HingeJoint (59) on an object holding
// only a Transform, 59 goes into pending, its requirement Rigidbody (54) is planned and finds its
// own Transform present, and addList ends as 54, 59. After a failure both lists may be partly
// filled and must be discarded.
int CollectComponentsToAdd(GameObject& gameObject, int32_t classID, void* scriptClass,
                           std::vector<ComponentToAdd>& addList, std::vector<ComponentToAdd>& pending,
                           std::string* error)
{
    const char* className = ClassIDToString(classID);
    if (!IsDerivedFrom(classID, kClassIDComponent))
    {
        SetComponentError(error, kNotAComponentText, className);
        return 0;
    }

    // The reference stays good throughout the recursion because the rule sets no longer change
    // once built.
    const std::vector<int32_t>& conflicts = GetConflictingComponentClasses(classID);
    for (int i = 0; i < gameObject.GetComponentCount() && !conflicts.empty(); ++i)
    {
        const int32_t existing = gameObject.GetComponentClassIDAt(i);
        // A conflict names a base class and covers its descendants: BoxCollider (65) inherits the
        // conflict with Collider2D (53) and so is refused next to a CircleCollider2D (58).
        for (int32_t conflicting : conflicts)
            if (IsDerivedFrom(existing, conflicting))
            {
                SetComponentError(error, kConflictsWithExistingText, className, gameObject.GetName(),
                                  ClassIDToString(existing));
                return 0;
            }
    }
    // Checking the plan as well catches two components of the same request that exclude each other
    // before either of them exists.
    for (const ComponentToAdd& entry : pending)
        for (int32_t conflicting : conflicts)
            if (IsDerivedFrom(entry.classID, conflicting))
            {
                SetComponentError(error, kConflictsWithPendingText, className, gameObject.GetName(),
                                  ClassIDToString(conflicting));
                return 0;
            }

    // Derived components count as well, so a plain Transform is refused where a RectTransform
    // sits. A second HingeJoint passes because its class is in the allowed set.
    if (gameObject.CountComponentsDerivedFrom(classID) > 0 && !IsMultipleComponentsAllowed(classID))
    {
        SetComponentError(error, kAlreadyAddedText, className, gameObject.GetName());
        return 0;
    }
    // Both conditions are needed: an object that is not persistent passes even with this flag set.
    if (gameObject.IsPersistent() && (gameObject.GetHideFlags() & 8) != 0)
    {
        SetComponentError(error, kGeneratedPrefabText, className, gameObject.GetName());
        return 0;
    }
    const RTTI* record = FindClassRTTI(classID);
    if (record != nullptr && record->isAbstract)
    {
        SetComponentError(error, kAbstractClassText, className, className);
        return 0;
    }

    // Entered before the requirements are walked, so that a cycle ends: when a requirement leads
    // back to this class, it is found pending and skipped.
    pending.push_back({classID, scriptClass});

    const std::vector<int32_t>& required = GetRequiredComponentClasses(classID);
    for (int32_t requiredID : required)
    {
        // For a TextMesh (102) the set is 4 and 23. With a Transform attached, 4 is skipped and
        // only MeshRenderer is planned; its own need for a Transform is already met.
        if (gameObject.CountComponentsDerivedFrom(requiredID) > 0 || IsRequirementPending(pending, requiredID))
            continue;
        if (!CheckRequiredClassIsConcrete(gameObject, requiredID, error))
            return 0;
        if (!CollectComponentsToAdd(gameObject, requiredID, nullptr, addList, pending, error))
            return 0;
    }

    if (classID == kClassIDMonoBehaviour && !CollectScriptComponent(gameObject, scriptClass, addList, pending, error))
        return 0;

    // Appended after everything it depends on, so the component asked for is the last entry, and
    // AddComponent relies on that.
    addList.push_back({classID, scriptClass});
    return 1;
}

// Builds, attaches and awakens one component without looking at conflicts, requirements or the
// single-instance rule. Callers that need those go through AddComponent.
Component* AddComponentUnchecked(GameObject& gameObject, int32_t classID, void* scriptClass, std::string* error)
{
    // Tested again for each entry, since waking an earlier component of the same plan may have
    // started the destruction of the game object.
    if (gameObject.IsDestroying())
    {
        SetComponentError(error, kOwnerDestroyingText, ClassIDToString(classID), gameObject.GetName());
        return nullptr;
    }
    const ScriptingHooks& hooks = GetScriptingHooks();
    void* script = scriptClass && hooks.findScriptForClass ? hooks.findScriptForClass(scriptClass) : nullptr;

    // Only a second plain Transform is stopped here. Rect transforms are attached first and
    // settled by EnsureSingleTransform below.
    if (classID == kClassIDTransform && gameObject.QueryComponentExact(kClassIDTransform) != nullptr)
    {
        SetComponentError(error, kSecondTransformText, ClassIDToString(kClassIDTransform));
        return nullptr;
    }
    // The derivation test comes first because the cast below is right only for a Component; any
    // other class ends as one that can't be produced.
    Object* produced = IsDerivedFrom(classID, kClassIDComponent)
                           ? Produce(classID, 0, kMemBaseObject, kCreateObjectDefault)
                           : nullptr;
    if (produced == nullptr)
    {
        SetComponentError(error, kCannotProduceText, ClassIDToString(classID));
        return nullptr;
    }
    Component* component = static_cast<Component*>(produced);
    // The identifier is noted before foreign code can run. If the component is destroyed
    // meanwhile, looking it up again gives null where the old pointer would dangle.
    const int32_t instanceID = component->GetInstanceID();
    component->Reset();
    gameObject.AttachComponentEntry(*component);

    if (IsDerivedFrom(classID, kClassIDMonoBehaviour))
    {
        // A found script object is preferred; without one, the bare scripting class is handed
        // over.
        if (script != nullptr && hooks.setComponentScript)
            hooks.setComponentScript(*component, script);
        else if (hooks.setComponentClass)
            hooks.setComponentClass(*component, scriptClass);
        // Script code may have destroyed the new component.
        component = static_cast<Component*>(Object::IDToPointer(instanceID));
        if (component == nullptr)
            return nullptr;
    }

    component->Reset();
    component->ResetFromContext();
    if (classID == kClassIDTransform || classID == kClassIDRectTransform)
    {
        gameObject.EnsureSingleTransform(classID == kClassIDTransform, true);
        // A second rect transform gives way to the first and is destroyed.
        component = static_cast<Component*>(Object::IDToPointer(instanceID));
        if (component == nullptr)
            return nullptr;
    }
    // Awakening comes last, so the component wakes attached, reset, bound to its script and with
    // the transform question settled.
    component->AwakeFromLoad(kAwakeAfterCopy);
    return component;
}

Component* AddComponent(GameObject& gameObject, int32_t classID, void* scriptClass, std::string* error)
{
    if (gameObject.IsDestroying())
    {
        SetComponentError(error, kOwnerDestroyingText, ClassIDToString(classID), gameObject.GetName());
        return nullptr;
    }
    // Kept per thread and nesting depth (an added component's awake may add more).
    KeptWork<std::vector<ComponentToAdd>> addList;
    KeptWork<std::vector<ComponentToAdd>> pending;
    // Nothing has been attached yet at this point, so a refused request leaves the game object as
    // it was.
    if (!CollectComponentsToAdd(gameObject, classID, scriptClass, *addList, *pending, error))
        return nullptr;
    Component* last = nullptr;
    // The loop does not stop at a failed entry, and components already added stay. The result is
    // that of the last entry, the component asked for, and is null if that one failed even though
    // its requirements went in.
    for (const ComponentToAdd& entry : *addList)
    {
        // Each entry writes to its own string because SetComponentError replaces the text;
        // appending afterwards keeps the messages of several failures.
        std::string entryError;
        last = AddComponentUnchecked(gameObject, entry.classID, entry.scriptClass, error ? &entryError : nullptr);
        if (error != nullptr && !entryError.empty())
            *error += entryError;
    }
    return last;
}

Component* AddComponentByName(GameObject& gameObject, const char* name, std::string* error)
{
    std::string className = name != nullptr ? name : "";
    constexpr const char kEnginePrefix[] = "ZozezEngine.";
    // The prefix length leaves out the terminator, 13 - 1 = 12 characters, so "ZozezEngine.Camera"
    // becomes "Camera" and resolves to 20.
    if (className.compare(0, sizeof(kEnginePrefix) - 1, kEnginePrefix) == 0)
        className.erase(0, sizeof(kEnginePrefix) - 1);

    const int32_t classID = ClassNameToID(className);
    // Engine components win over scripts of the same name. A name such as Material is registered
    // but not a component, so it still gets a chance as a script.
    if (classID != -1 && IsDerivedFrom(classID, kClassIDComponent))
        return AddComponent(gameObject, classID, nullptr, error);

    const ScriptingHooks& hooks = GetScriptingHooks();
    void* script = hooks.findScriptByClassName ? hooks.findScriptByClassName(className.c_str()) : nullptr;
    if (script != nullptr)
        return AddComponent(gameObject, kClassIDMonoBehaviour, hooks.getScriptClass ? hooks.getScriptClass(script) : nullptr,
                            error);

    // Reached when neither kind was found: Material (21) is reported as not derived from
    // Component, an unregistered name as a class that doesn't exist.
    SetComponentError(error, classID == -1 ? kNoSuchClassText : kNotAComponentText, className.c_str());
    return nullptr;
}

void AddComponentsByNameList(GameObject& gameObject, const std::vector<const char*>& names)
{
    // A name that fails is logged against the game object and the remaining names are still tried.
    for (const char* name : names)
    {
        std::string error;
        AddComponentByName(gameObject, name, &error);
        if (!error.empty())
            LogFormatted(kLogError, __LINE__, gameObject.GetInstanceID(), "%s", error.c_str());
    }
}

namespace
{
// Into a list kept per thread and nesting depth: the game makes objects by component names
// at every level change, and a component's awakening may make more.
void CollectComponentNames(const char* first, va_list args, std::vector<const char*>& names)
{
    // The list ends at the first null, so callers must close their arguments with a null pointer;
    // without it, reading runs past the last argument. Only pointers are kept, so the strings must
    // outlive the whole call.
    for (const char* name = first; name != nullptr; name = va_arg(args, const char*))
        names.push_back(name);
}

GameObject* MakeGameObjectWithComponents(const char* name, bool activate, bool setHideFlags, int hideFlags,
                                         const std::vector<const char*>& components)
{
    GameObject* gameObject =
        static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectDefault));
    if (gameObject == nullptr)
        return nullptr;
    // A separate switch is needed because 0 is a valid set of flags: callers that name no flags
    // leave the new object's own untouched.
    if (setHideFlags)
        gameObject->SetHideFlags(hideFlags);
    gameObject->Reset();
    gameObject->SetName(name);
    // The object is awakened and, if asked, activated before its components go in, so each of them
    // is added to a finished owner. A component that can't be added is logged, and the object is
    // returned all the same.
    gameObject->AwakeFromLoad(kAwakeAfterCopy);
    if (activate)
        gameObject->Activate();
    AddComponentsByNameList(*gameObject, components);
    return gameObject;
}
} // namespace

void AddComponentsByName(GameObject& gameObject, const char* firstName, ...)
{
    KeptWork<std::vector<const char*>> names;
    va_list args;
    va_start(args, firstName);
    // The arguments are drained into the list before va_end, so no component code runs while the
    // argument list is open.
    CollectComponentNames(firstName, args, *names);
    va_end(args);
    AddComponentsByNameList(gameObject, *names);
}

GameObject* CreateGameObject(const char* name, const char* firstComponent, ...)
{
    KeptWork<std::vector<const char*>> names;
    va_list args;
    va_start(args, firstComponent);
    CollectComponentNames(firstComponent, args, *names);
    va_end(args);
    // Activates at once and leaves the hide flags alone; the variants that take flags apply them
    // even when they are 0.
    return MakeGameObjectWithComponents(name, true, false, 0, *names);
}

GameObject* CreateGameObjectWithComponents(const char* name, const char* firstComponent, ...)
{
    KeptWork<std::vector<const char*>> names;
    va_list args;
    va_start(args, firstComponent);
    CollectComponentNames(firstComponent, args, *names);
    va_end(args);
    return MakeGameObjectWithComponents(name, true, false, 0, *names);
}

GameObject* GameObject::CreateWithComponents(const char* name, bool activate, int hideFlags,
                                             const char* firstComponent, ...)
{
    KeptWork<std::vector<const char*>> names;
    va_list args;
    va_start(args, firstComponent);
    CollectComponentNames(firstComponent, args, *names);
    va_end(args);
    return MakeGameObjectWithComponents(name, activate, true, hideFlags, *names);
}

GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, int hideFlags, const char* firstComponent,
                                          ...)
{
    KeptWork<std::vector<const char*>> names;
    va_list args;
    va_start(args, firstComponent);
    CollectComponentNames(firstComponent, args, *names);
    va_end(args);
    return MakeGameObjectWithComponents(name, activate, true, hideFlags, *names);
}

// --- Removing ---

std::string GetComponentDisplayName(Component& component)
{
    // A script shows the name of its script class, as in "Door (Script)", because the engine class
    // name would be the same for every script.
    if (component.GetClassID() == kClassIDMonoBehaviour)
        return std::string(ScriptingClassName(ComponentScriptClass(component))) + " (Script)";
    return component.GetClassName();
}

int CheckComponentRemovable(Component& component, std::string* error)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    // A component without an owner, or one its owner does not list, is refused without any text,
    // so callers must go by the return value and not by the message.
    if (gameObject == nullptr || gameObject->IndexOfComponent(&component) == -1)
        return 0;
    const int32_t classID = component.GetClassID();
    if (classID == kClassIDTransform)
    {
        SetComponentError(error, kTransformNotRemovableText, gameObject->GetName());
        return 0;
    }

    const bool isScript = classID == kClassIDMonoBehaviour;
    void* scriptClass = isScript ? ComponentScriptClass(component) : nullptr;
    std::string dependents;
    int replacements = 0;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        const int32_t entryClass = gameObject->GetComponentClassIDAt(i);
        const std::vector<int32_t>& required = GetRequiredComponentClasses(entryClass);
        // Looks for the exact class among each entry's requirements, which are already spread over
        // derived classes; the sorted set allows bisection.
        if (std::binary_search(required.begin(), required.end(), classID))
        {
            if (!dependents.empty())
                dependents += ", ";
            dependents += ClassIDToString(entryClass);
        }
        if (isScript)
        {
            Component* other = gameObject->GetComponentAt(i);
            // Two scripts replace each other only if they share the same known script class, since
            // the engine class is the same for all of them.
            if (scriptClass != nullptr && other != nullptr && entryClass == kClassIDMonoBehaviour &&
                ComponentScriptClass(*other) == scriptClass)
                ++replacements;
        }
        else if (entryClass == classID)
        {
            ++replacements;
        }
    }
    // The count includes the component itself, so 2 means another of its kind stays behind.
    // Removing the only Rigidbody beside a HingeJoint counts 1 and is refused, with HingeJoint
    // named as the dependent.
    if (!dependents.empty() && replacements < 2)
    {
        SetComponentError(error, kDependentsText, GetComponentDisplayName(component).c_str(), dependents.c_str());
        return 0;
    }
    // Success clears the text, so a message left from an earlier call is not taken for a refusal.
    if (error != nullptr)
        error->clear();
    return 1;
}
