// Internal calls of ZozezEngine.Object: identity, cloning, destruction, search, names and
// hide flags. Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/ScriptingHooks.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/ScriptObjectServices.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Serialize/CloneObject.h"

namespace
{
// The value scripts pass to the object search.
constexpr int kFindObjectsOfTypeMode = kFindObjectsActive;

bool Object_CUSTOM_CompareBaseObjectsInternal(ScriptingObjectPtr lhs, ScriptingObjectPtr rhs)
{
    // Both wrappers are passed on unconverted and without a null check, so comparing with null
    // does not raise at this point.
    return CompareBaseObjects(lhs, rhs);
}

ScriptingObjectPtr Object_CUSTOM_Internal_CloneSingle(ScriptingObjectPtr data)
{
    // The source is checked before the copy is made, so a null or destroyed object raises and
    // nothing is cloned. The script receives the managed object of the copy, not of the source.
    Object& source = ScriptingObjectToObjectChecked(data);
    return ScriptingWrapperFor(CloneObject(source));
}

ScriptingObjectPtr Object_CUSTOM_Internal_CloneSingleInactive(ScriptingObjectPtr data)
{
    Object& source = ScriptingObjectToObjectChecked(data);
    // Differs from Object_CUSTOM_Internal_CloneSingle only in the clone function it calls; the
    // check and the wrapping are the same.
    return ScriptingWrapperFor(CloneObjectInactive(source));
}

ScriptingObjectPtr Object_CUSTOM_INTERNAL_CALL_Internal_InstantiateSingle(ScriptingObjectPtr data,
                                                                          const Vector3f* position,
                                                                          const Quaternionf* rotation)
{
    Object& source = ScriptingObjectToObjectChecked(data);
    // The position and rotation go into the cloning call itself, so the script never holds a copy
    // that has yet to be placed.
    return ScriptingWrapperFor(CloneObjectAt(source, *position, *rotation));
}

void Object_CUSTOM_Destroy(ScriptingObjectPtr object, float delay)
{
    // The object is passed by instance ID and not by pointer, so a request with a delay does not
    // depend on a native address staying valid.
    DestroyFromScript(GetInstanceIDFromScriptingWrapper(object), delay);
}

// The allow-assets flag is not used by the player.
void Object_CUSTOM_DestroyImmediate(ScriptingObjectPtr object, int32_t /*allowDestroyingAssets*/)
{
    // The conversion is the unchecked one, so a null result is handed on instead of raising here.
    DestroyImmediateFromScript(ScriptingObjectToObject(object));
}

ScriptingStringPtr Object_Get_Custom_PropName(ScriptingObjectPtr self)
{
    return scripting_string_new(ScriptingObjectToObjectChecked(self).GetName());
}

void Object_Set_Custom_PropName(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    Object& object = ScriptingObjectToObjectChecked(self);
    // SetName copies the text: one buffer per thread serves every call.
    thread_local std::string name;
    // The buffer keeps its capacity between calls, so repeated renames seldom allocate. Its text
    // lasts only until the next call on the same thread.
    Managed::ToUtf8(value, name);
    object.SetName(name.c_str());
}

void Object_CUSTOM_DontDestroyOnLoad(ScriptingObjectPtr target)
{
    // An object that converts to null is skipped silently, where the name and hide flag calls
    // would raise.
    if (Object* object = ScriptingObjectToObject(target))
        KeepOnLoad(object);
}

int32_t Object_Get_Custom_PropHideFlags(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectChecked(self).GetHideFlags();
}

void Object_Set_Custom_PropHideFlags(ScriptingObjectPtr self, int32_t value)
{
    // The value is stored as given: no bits are masked or tested here.
    ScriptingObjectToObjectChecked(self).SetHideFlags(value);
}

ScriptingStringPtr Object_CUSTOM_ToString(ScriptingObjectPtr self)
{
    // Uses the unchecked conversion so that a null or destroyed object can still be turned into
    // text. The temporary string lives until the end of the statement, long enough for the managed
    // string to be made from it.
    return scripting_string_new(ObjectToString(ScriptingObjectToObject(self)).c_str());
}
} // namespace

#include "bindings/engine/ObjectCalls.inc"
