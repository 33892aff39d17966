/*
 * Gathers in one record the managed types and methods that native code calls or compares against,
 * so that a user tests a pointer instead of searching by name. Two X-macro tables hold the rows,
 * and the struct at the end expands them into fields; whatever fills the record can expand the
 * same rows with another macro, so a field and its lookup strings stay together. Class fields come
 * first, then the float array class, then the methods, and all of them start out empty.
 * Coroutine.cpp is one user: it gets the record from the script manager and picks a wait by the
 * class of the yielded object.
 */
#pragma once
// The managed classes and methods of the engine's managed API that native code uses,
// looked up by name once per load of the script manager. The two tables below are
// the only place these names live; a null entry means absent and every user checks it.

#include "Runtime/Mono/ScriptingTypes.h"

// Assembly file names used in lookups and messages.
inline constexpr const char* kEngineAssemblyFileName = "ZozezEngine.dll";
// The .NET base types live in this assembly, so table rows under System and System.Collections,
// such as System.Int32 or System.Collections.IEnumerator, name types defined there, while the
// ZozezEngine rows name types outside it. Both file names carry the .dll ending, which code
// comparing them with a bare assembly name has to allow for. Being inline constexpr, each of the
// two is a single variable across all .cpp files that include this header, and no source file has
// to define it.
inline constexpr const char* kCoreLibraryFileName = "mscorlib.dll";

// How a class entry is looked up and reported when missing.
enum class CommonClassLookup
{
    // The search order settles a clash: a type in the core library is taken before one with the
    // same namespace and name in a script image. A miss is reported, yet native code still has to
    // carry on with a null field. In Coroutine.cpp a null iEnumerator means that no coroutine can
    // start, since CreateCoroutine then refuses every enumerator, and a null waitForSeconds means
    // that a yielded object of that class matches no wait and resumes in the next frame, whatever
    // its seconds say.
    Required,       // core library, then script images; "Unable to find type ..." when missing
    // A null field is an ordinary state here, not a failure to report. Code that compares a class
    // with such a field tests it first, as DerivesFrom in Coroutine.cpp does: with www null the
    // download branch is passed over, and the yielded object falls through to the later branches
    // and at last to a plain wait of one frame. When a method row belongs to a class looked up
    // this way, its required column should agree, as with bannerWasClicked, which has false there
    // while adBannerView is optional.
    Optional,       // the same, silent
    // Looking in one image means that a type of the same full name in another script image is not
    // taken in its place. The result therefore depends on the order of the script images: if the
    // engine's assembly is not the first, rows with this value find nothing.
    // serializePrivateVariables and hideInInspector use it, and formerlySerializedAs uses the
    // value that follows. serializeField, by contrast, is Required, so its search takes in the
    // core library and the other script images too.
    EngineAssembly, // the first script image only; "Mono Class ... couldn't be found!" when missing
    EngineAssemblyOptional,
};

// X(member, namespace, name, lookup) in the fixed build order.
#define ZZ_COMMON_SCRIPTING_CLASSES(X)                                                                                 \
    X(monoBehaviour, "ZozezEngine", "MonoBehaviour", Required)                                                         \
    X(component, "ZozezEngine", "Component", Required)                                                                 \
    X(scriptableObject, "ZozezEngine", "ScriptableObject", Required)                                                   \
    X(vector2, "ZozezEngine", "Vector2", Required)                                                                     \
    X(vector3, "ZozezEngine", "Vector3", Required)                                                                     \
    X(vector4, "ZozezEngine", "Vector4", Required)                                                                     \
    X(rect, "ZozezEngine", "Rect", Required)                                                                           \
    X(rectOffset, "ZozezEngine", "RectOffset", Required)                                                               \
    X(quaternion, "ZozezEngine", "Quaternion", Required)                                                               \
    X(matrix4x4, "ZozezEngine", "Matrix4x4", Required)                                                                 \
    X(bounds, "ZozezEngine", "Bounds", Required)                                                                       \
    X(resolution, "ZozezEngine", "Resolution", Required)                                                               \
    X(particle, "ZozezEngine", "Particle", Required)                                                                   \
    X(color, "ZozezEngine", "Color", Required)                                                                         \
    X(color32, "ZozezEngine", "Color32", Required)                                                                     \
    X(camera, "ZozezEngine", "Camera", Required)                                                                       \
    X(renderTexture, "ZozezEngine", "RenderTexture", Required)                                                         \
    X(layerMask, "ZozezEngine", "LayerMask", Required)                                                                 \
    X(waitForSeconds, "ZozezEngine", "WaitForSeconds", Required)                                                       \
    X(waitForFixedUpdate, "ZozezEngine", "WaitForFixedUpdate", Required)                                               \
    X(waitForEndOfFrame, "ZozezEngine", "WaitForEndOfFrame", Required)                                                 \
    X(characterInfo, "ZozezEngine", "CharacterInfo", Required)                                                         \
    X(coroutine, "ZozezEngine", "Coroutine", Required)                                                                 \
    X(engineObject, "ZozezEngine", "Object", Required)                                                                 \
    X(event, "ZozezEngine", "Event", Required)                                                                         \
    X(guiEvent, "ZozezEngine", "Event", Required)                                                                      \
    X(serializeField, "ZozezEngine", "SerializeField", Required)                                                       \
    X(iSerializationCallbackReceiver, "ZozezEngine", "ISerializationCallbackReceiver", Required)                       \
    X(guiStyle, "ZozezEngine", "GUIStyle", Required)                                                                   \
    X(textGenerator, "ZozezEngine", "TextGenerator", Required)                                                         \
    X(animationCurve, "ZozezEngine", "AnimationCurve", Required)                                                       \
    X(boneWeight, "ZozezEngine", "BoneWeight", Required)                                                               \
    X(animationEvent, "ZozezEngine", "AnimationEvent", Required)                                                       \
    X(assetBundleRequest, "ZozezEngine", "AssetBundleRequest", Required)                                               \
    X(asyncOperation, "ZozezEngine", "AsyncOperation", Required)                                                       \
    X(assetBundleCreateRequest, "ZozezEngine", "AssetBundleCreateRequest", Required)                                   \
    X(cacheIndex, "ZozezEngine", "CacheIndex", Required)                                                               \
    X(keyframe, "ZozezEngine", "Keyframe", Required)                                                                   \
    X(gradient, "ZozezEngine", "Gradient", Required)                                                                   \
    X(gradientColorKey, "ZozezEngine", "GradientColorKey", Required)                                                   \
    X(gradientAlphaKey, "ZozezEngine", "GradientAlphaKey", Required)                                                   \
    X(animatorStateInfo, "ZozezEngine", "AnimatorStateInfo", Required)                                                 \
    X(animatorTransitionInfo, "ZozezEngine", "AnimatorTransitionInfo", Required)                                       \
    X(skeletonBone, "ZozezEngine", "SkeletonBone", Required)                                                           \
    X(humanBone, "ZozezEngine", "HumanBone", Required)                                                                 \
    X(uiVertex, "ZozezEngine", "UIVertex", Required)                                                                   \
    X(uiCharInfo, "ZozezEngine", "UICharInfo", Required)                                                               \
    X(uiLineInfo, "ZozezEngine", "UILineInfo", Required)                                                               \
    X(display, "ZozezEngine", "Display", Required)                                                                     \
    X(gameCenterPlatform, "ZozezEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", Required)                    \
    X(gcAchievementData, "ZozezEngine.SocialPlatforms.GameCenter", "GcAchievementData", Required)                      \
    X(gcAchievementDescriptionData, "ZozezEngine.SocialPlatforms.GameCenter", "GcAchievementDescriptionData",          \
      Required)                                                                                                        \
    X(gcScoreData, "ZozezEngine.SocialPlatforms.GameCenter", "GcScoreData", Required)                                  \
    X(gcUserProfileData, "ZozezEngine.SocialPlatforms.GameCenter", "GcUserProfileData", Required)                      \
    X(iEnumerator, "System.Collections", "IEnumerator", Required)                                                      \
    X(systemObject, "System", "Object", Required)                                                                      \
    X(systemString, "System", "String", Required)                                                                      \
    X(systemInt32, "System", "Int32", Required)                                                                        \
    X(systemInt64, "System", "Int64", Required)                                                                        \
    X(systemSingle, "System", "Single", Required)                                                                      \
    X(systemDouble, "System", "Double", Required)                                                                      \
    X(systemByte, "System", "Byte", Required)                                                                          \
    X(systemIntPtr, "System", "IntPtr", Required)                                                                      \
    X(systemUInt16, "System", "UInt16", Required)                                                                      \
    X(systemUInt32, "System", "UInt32", Required)                                                                      \
    X(systemInt16, "System", "Int16", Required)                                                                        \
    X(systemBoolean, "System", "Boolean", Required)                                                                    \
    X(multicastDelegate, "System", "MulticastDelegate", Required)                                                      \
    X(systemEnum, "System", "Enum", Required)                                                                          \
    X(raycastHit, "ZozezEngine", "RaycastHit", Optional)                                                               \
    X(raycastHit2D, "ZozezEngine", "RaycastHit2D", Optional)                                                           \
    X(animationState, "ZozezEngine", "AnimationState", Optional)                                                       \
    X(collider, "ZozezEngine", "Collider", Optional)                                                                   \
    X(www, "ZozezEngine", "WWW", Optional)                                                                             \
    X(mesh, "ZozezEngine", "Mesh", Optional)                                                                           \
    X(collision, "ZozezEngine", "Collision", Optional)                                                                 \
    X(contactPoint, "ZozezEngine", "ContactPoint", Optional)                                                           \
    X(controllerColliderHit, "ZozezEngine", "ControllerColliderHit", Optional)                                         \
    X(collision2D, "ZozezEngine", "Collision2D", Optional)                                                             \
    X(contactPoint2D, "ZozezEngine", "ContactPoint2D", Optional)                                                       \
    X(rpc, "ZozezEngine", "RPC", Optional)                                                                             \
    X(hostData, "ZozezEngine", "HostData", Optional)                                                                   \
    X(bitStream, "ZozezEngine", "BitStream", Optional)                                                                 \
    X(networkPlayer, "ZozezEngine", "NetworkPlayer", Optional)                                                         \
    X(networkViewID, "ZozezEngine", "NetworkViewID", Optional)                                                         \
    X(networkMessageInfo, "ZozezEngine", "NetworkMessageInfo", Optional)                                               \
    X(terrain, "ZozezEngine", "Terrain", Optional)                                                                     \
    X(detailPrototype, "ZozezEngine", "DetailPrototype", Optional)                                                     \
    X(treePrototype, "ZozezEngine", "TreePrototype", Optional)                                                         \
    X(treeInstance, "ZozezEngine", "TreeInstance", Optional)                                                           \
    X(splatPrototype, "ZozezEngine", "SplatPrototype", Optional)                                                       \
    X(resourceRequest, "ZozezEngine", "ResourceRequest", Optional)                                                     \
    X(cachedFile, "ZozezEngine", "CachedFile", Optional)                                                               \
    X(imageEffectOpaque, "ZozezEngine", "ImageEffectOpaque", Optional)                                                 \
    X(imageEffectTransformsToLDR, "ZozezEngine", "ImageEffectTransformsToLDR", Optional)                               \
    X(proceduralPropertyDescription, "ZozezEngine", "ProceduralPropertyDescription", Optional)                         \
    X(animationInfo, "ZozezEngine", "AnimationInfo", Optional)                                                         \
    X(webCamDevice, "ZozezEngine", "WebCamDevice", Optional)                                                           \
    X(adBannerView, "ZozezEngine", "ADBannerView", Optional)                                                           \
    X(adInterstitialAd, "ZozezEngine", "ADInterstitialAd", Optional)                                                   \
    X(localNotification, "ZozezEngine", "LocalNotification", Optional)                                                 \
    X(remoteNotification, "ZozezEngine", "RemoteNotification", Optional)                                               \
    X(serializePrivateVariables, "ZozezEngine", "SerializePrivateVariables", EngineAssembly)                           \
    X(hideInInspector, "ZozezEngine", "HideInInspector", EngineAssembly)                                               \
    X(formerlySerializedAs, "ZozezEngine.Serialization", "FormerlySerializedAsAttribute", EngineAssemblyOptional)

// X(member, namespace, class, method, required) in the fixed build order, after the classes
// and the float array class.
#define ZZ_COMMON_SCRIPTING_METHODS(X)                                                                                 \
    X(fontInvokeTextureRebuilt, "ZozezEngine", "Font", "InvokeTextureRebuilt_Internal", true)                          \
    X(onBeforeSerialize, "ZozezEngine", "ISerializationCallbackReceiver", "OnBeforeSerialize", true)                   \
    X(onAfterDeserialize, "ZozezEngine", "ISerializationCallbackReceiver", "OnAfterDeserialize", true)                 \
    X(getRequiredComponents, "ZozezEngine", "AttributeHelperEngine", "GetRequiredComponents", true)                    \
    X(getParentTypeDisallowingMultipleInclusion, "ZozezEngine", "AttributeHelperEngine",                               \
      "GetParentTypeDisallowingMultipleInclusion", true)                                                               \
    X(invokeMember, "ZozezEngine", "SetupCoroutine", "InvokeMember", true)                                             \
    X(invokeStatic, "ZozezEngine", "SetupCoroutine", "InvokeStatic", true)                                             \
    X(checkIsEditorScript, "ZozezEngine", "AttributeHelperEngine", "CheckIsEditorScript", true)                        \
    X(extractStackTrace, "ZozezEngine", "StackTraceUtility", "ExtractStackTrace", true)                                \
    X(extractStringFromException, "ZozezEngine", "StackTraceUtility", "ExtractStringFromExceptionInternal", true)      \
    X(postprocessStacktrace, "ZozezEngine", "StackTraceUtility", "PostprocessStacktrace", true)                        \
    X(enumeratorMoveNext, "System.Collections", "IEnumerator", "MoveNext", true)                                       \
    X(callLogCallback, "ZozezEngine", "Application", "CallLogCallback", true)                                          \
    X(enumeratorGetCurrent, "System.Collections", "IEnumerator", "get_Current", true)                                  \
    X(disposableDispose, "System", "IDisposable", "Dispose", true)                                                     \
    X(beginGUI, "ZozezEngine", "GUIUtility", "BeginGUI", true)                                                         \
    X(endGUI, "ZozezEngine", "GUIUtility", "EndGUI", true)                                                             \
    X(callWindowDelegate, "ZozezEngine", "GUI", "CallWindowDelegate", true)                                            \
    X(makeMasterEventCurrent, "ZozezEngine", "Event", "Internal_MakeMasterEventCurrent", true)                         \
    X(doSendMouseEvents, "ZozezEngine", "SendMouseEvents", "DoSendMouseEvents", true)                                  \
    X(setProjectFolder, "ZozezEngine", "StackTraceUtility", "SetProjectFolder", true)                                  \
    X(recreateDisplayList, "ZozezEngine", "Display", "RecreateDisplayList", true)                                      \
    X(fireDisplaysUpdated, "ZozezEngine", "Display", "FireDisplaysUpdated", true)                                      \
    X(bannerWasClicked, "ZozezEngine", "ADBannerView", "FireBannerWasClicked", false)                                  \
    X(bannerWasLoaded, "ZozezEngine", "ADBannerView", "FireBannerWasLoaded", false)                                    \
    X(interstitialWasLoaded, "ZozezEngine", "ADInterstitialAd", "FireInterstitialWasLoaded", false)

struct CommonScriptingClasses
{
// Takes the first column of a row and drops the other three: the camera row becomes
// "ScriptingClassPtr camera = nullptr;". As the lookup column vanishes in this expansion, the rows
// can write a bare Required without naming CommonClassLookup; a macro that does use the column has
// to add the enum's name itself. The null initializer matters because the record can be read
// before a lookup has filled it, and null is the value that users take for an absent class.
#define ZZ_COMMON_CLASS_MEMBER(member, nameSpace, name, lookup) ScriptingClassPtr member = nullptr;
    // A new row in the table adds its field here with no second edit. The table is one logical
    // line, so each row but the last needs its closing backslash, and a row may be split over two
    // lines, as gcAchievementDescriptionData is. Fields are laid out in row order, so inserting a
    // row moves the ones after it, and every .cpp file that includes this header must be rebuilt
    // together. The helper macro is undefined right after use, while the table stays defined for
    // other expansions.
    ZZ_COMMON_SCRIPTING_CLASSES(ZZ_COMMON_CLASS_MEMBER)
#undef ZZ_COMMON_CLASS_MEMBER
    // The array class of System.Single (rank 1).
    ScriptingClassPtr floatArray = nullptr;
// Keeps the member name and drops the four other columns: the enumeratorMoveNext row becomes
// "ScriptingMethod enumeratorMoveNext;". There is no initializer, because a default-constructed
// ScriptingMethod already counts as empty; CreateCoroutine depends on the same thing when it
// declares moveNext and current and later tests them as conditions. Test the handle in that way
// before reading its monoMethod, for a row with required set to true can still be empty after a
// failed lookup.
#define ZZ_COMMON_METHOD_MEMBER(member, nameSpace, className, methodName, required) ScriptingMethod member;
    // Method rows give their class by name, not by a class field, so they can use classes that
    // have no row above, such as StackTraceUtility or System.IDisposable. Where both tables cover
    // a class, the entries are still separate: iEnumerator may be set while enumeratorMoveNext is
    // empty, and CreateCoroutine checks each. Rows for an interface, such as MoveNext of
    // IEnumerator, yield the interface's method, which has to be resolved to the object's own
    // method before it is invoked. Three rows are not required, all of them on the two optional
    // banner and interstitial classes.
    ZZ_COMMON_SCRIPTING_METHODS(ZZ_COMMON_METHOD_MEMBER)
#undef ZZ_COMMON_METHOD_MEMBER
};
