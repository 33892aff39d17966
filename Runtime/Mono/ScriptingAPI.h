#pragma once
// The one thin layer through which engine code reaches the managed runtime: plain
// forwarders named scripting_* plus a few helpers with behaviour of their own. No
// state except the no-method value. Any thread attached to the runtime unless a
// function says otherwise; lookups of the script assemblies go through the script manager.

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// --- Internal calls -------------------------------------------------------------------
void scripting_add_internal_call(const char* name, void* function);
template <class R, class... A> void scripting_add_internal_call(const char* name, R (*function)(A...))
{
    scripting_add_internal_call(name, reinterpret_cast<void*>(function));
}

// --- Arrays ---------------------------------------------------------------------------
int32_t scripting_array_length(ScriptingArrayPtr array);
// The address of element index for elements of elementSize bytes; no bounds check.
void* scripting_array_element_ptr(ScriptingArrayPtr array, int32_t index, size_t elementSize);
ScriptingArrayPtr scripting_array_new(ScriptingClassPtr elementClass, int32_t length);
ScriptingClassPtr scripting_array_class_get(ScriptingClassPtr elementClass, int rank);
size_t scripting_array_element_size(ScriptingClassPtr arrayClass);
// Reference elements (no write barrier: the collector does not need one).
void scripting_array_set_ref(ScriptingArrayPtr array, int32_t index, ScriptingObjectPtr object);
ScriptingObjectPtr scripting_array_get_ref(ScriptingArrayPtr array, int32_t index);

// --- Classes --------------------------------------------------------------------------
const char* scripting_class_get_name(ScriptingClassPtr klass);
const char* scripting_class_get_namespace(ScriptingClassPtr klass);
ScriptingClassPtr scripting_class_get_parent(ScriptingClassPtr klass);
uint32_t scripting_class_get_flags(ScriptingClassPtr klass);
bool scripting_class_is_abstract(ScriptingClassPtr klass);
bool scripting_class_is_interface(ScriptingClassPtr klass);
bool scripting_class_is_generic(ScriptingClassPtr klass);
bool scripting_class_is_enum(ScriptingClassPtr klass);
bool scripting_class_is_valuetype(ScriptingClassPtr klass);
// True when klass is base, derives from it or implements it.
bool scripting_class_is_subclass_of(ScriptingClassPtr klass, ScriptingClassPtr base);
uint32_t scripting_class_instance_size(ScriptingClassPtr klass);
uint32_t scripting_class_array_element_size(ScriptingClassPtr klass);
ScriptingTypePtr scripting_class_enum_basetype(ScriptingClassPtr enumClass);
ScriptingTypePtr scripting_class_get_type(ScriptingClassPtr klass);
// The reflection type object (System.Type); null for null.
ScriptingObjectPtr scripting_class_get_object(ScriptingClassPtr klass);
ScriptingClassPtr scripting_class_from_type(ScriptingTypePtr type);
ScriptingClassPtr scripting_class_from_system_type(ScriptingObjectPtr typeObject);
ScriptingClassPtr scripting_class_from_name(ScriptingImagePtr image, const char* nameSpace, const char* name);
ScriptingImagePtr scripting_class_get_image(ScriptingClassPtr klass);
const char* scripting_class_get_assemblyname(ScriptingClassPtr klass);
bool scripting_class_has_attribute(ScriptingClassPtr klass, ScriptingClassPtr attributeClass);
// The field of that name in the class or its bases; null when none.
ScriptingFieldPtr scripting_class_get_field_from_name(ScriptingClassPtr klass, const char* name);
// Appends the class's own fields / methods in declaration order.
void scripting_class_get_fields(ScriptingClassPtr klass, std::vector<ScriptingFieldPtr>& out);
void scripting_class_get_methods(ScriptingClassPtr klass, std::vector<ScriptingMethod>& out);
// Method lookup by name: own methods in declaration order, then the bases unless filter
// has kScriptingMethodFilterNoBaseClasses; argumentCount -1 accepts any count.
ScriptingMethod scripting_class_get_method_from_name(ScriptingClassPtr klass, const char* name, int argumentCount,
                                                     int filter = 0);

// --- Fields, types and methods --------------------------------------------------------
const char* scripting_field_get_name(ScriptingFieldPtr field);
uint32_t scripting_field_get_flags(ScriptingFieldPtr field);
ScriptingClassPtr scripting_field_get_parent(ScriptingFieldPtr field);
int32_t scripting_field_get_offset(ScriptingFieldPtr field);
ScriptingTypePtr scripting_field_get_type(ScriptingFieldPtr field);
bool scripting_field_has_attribute(ScriptingFieldPtr field, ScriptingClassPtr attributeClass);
// Element-type code of a type.
uint8_t scripting_type_get_type(ScriptingTypePtr type);
// The type's class, or the element class of an array type.
ScriptingClassPtr scripting_type_get_class_or_element_class(ScriptingTypePtr type);
// Full type name ("System.Int32", "Foo[]").
std::string scripting_type_get_name(ScriptingTypePtr type);
const char* scripting_method_get_name(ScriptingMethodPtr method);
ScriptingClassPtr scripting_method_get_class(ScriptingMethodPtr method);
ScriptingTypePtr scripting_method_get_return_type(ScriptingMethodPtr method);
int scripting_method_get_argument_count(ScriptingMethodPtr method);
ScriptingTypePtr scripting_method_get_nth_argumenttype(ScriptingMethodPtr method, int index);
bool scripting_method_is_instance(ScriptingMethodPtr method);
bool scripting_method_has_attribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass);

// --- Objects and strings --------------------------------------------------------------
// A zeroed object (no constructor runs); null when allocation fails. Never raises.
ScriptingObjectPtr scripting_object_new(ScriptingClassPtr klass);
ScriptingClassPtr scripting_object_get_class(ScriptingObjectPtr object);
ScriptingMethod scripting_object_get_virtual_method(ScriptingObjectPtr object, ScriptingMethodPtr method);
// Runs the parameterless constructor; a thrown exception goes to *exception.
void scripting_object_invoke_default_constructor(ScriptingObjectPtr object, ScriptingExceptionPtr* exception);
ScriptingStringPtr scripting_string_new(const char* utf8);
ScriptingStringPtr scripting_string_new_len(const char* utf8, size_t byteLength);

// --- Handles, collection, domain and threads ------------------------------------------
// A strong (pinning) handle; 0 for null.
ScriptingGCHandle scripting_gchandle_new(ScriptingObjectPtr object);
ScriptingObjectPtr scripting_gchandle_get_target(ScriptingGCHandle handle);
void scripting_gchandle_free(ScriptingGCHandle handle);
void scripting_gc_collect();
// Runs the finalizers of managed objects the collector found unreachable; main thread.
int scripting_gc_run_pending_finalizers();
ScriptingDomainPtr scripting_domain_get();
// The domain type objects and class lookups are resolved in (the root domain).
inline ScriptingDomainPtr GetScriptingDomain()
{
    return scripting_domain_get();
}
// Attaches the calling native thread (false when the runtime has not started); detach undoes it.
bool scripting_thread_attach(ScriptingDomainPtr domain);
void scripting_thread_detach();
bool scripting_thread_is_attached();
ScriptingImagePtr scripting_get_corlib();

// --- Liveness walk (the runtime's, forwarded for the engine's asset-reference scan) ------
using ScriptingLivenessState = Managed::LivenessState;
using ScriptingLivenessReport = void (*)(ScriptingObjectPtr* objects, int count, void* userData);
ScriptingLivenessState* scripting_liveness_calculation_begin(ScriptingClassPtr filter, int maxObjectCount,
                                                             ScriptingLivenessReport report, void* userData,
                                                             void (*beforeWalk)(), void (*afterWalk)());
void scripting_liveness_calculation_end(ScriptingLivenessState* state);
void scripting_liveness_calculation_from_root(ScriptingObjectPtr root, ScriptingLivenessState* state);
void scripting_liveness_calculation_from_statics(ScriptingLivenessState* state);

// --- Helpers --------------------------------------------------------------------------
// Every method of the class that passes the filter, then (unless kScriptingMethodFilterNoBaseClasses)
// its bases', each class in declaration order.
void CollectScriptingMethods(ScriptingClassPtr klass, std::vector<ScriptingMethod>& out, int filter);
// Calls method on object. With convert, arguments are boxed objects converted to the parameter
// types; otherwise one pointer per parameter as the runtime takes them. A managed exception is
// stored in *exception and null returned; nothing crosses into the caller.
ScriptingObjectPtr InvokeScriptingMethod(ScriptingMethodPtr method, ScriptingObjectPtr object, void** arguments,
                                         int argumentCount, ScriptingExceptionPtr* exception, bool convert);
// UTF-8 text of a managed string; null gives "".
std::string MonoStringToCpp(ScriptingStringPtr string);
// The same, under the name the engine's other areas convert string arguments with.
inline std::string ScriptingStringToStd(ScriptingStringPtr string)
{
    return MonoStringToCpp(string);
}
// The core library's generic list ("List`1") and its item array field (the second field).
bool IsGenericListClass(ScriptingClassPtr klass);
ScriptingFieldPtr GetListItemsField(ScriptingClassPtr klass);
// The field's access bits say public.
bool IsPublicField(uint32_t fieldFlags);
std::string FormatUnsupportedEnumFieldMessage(ScriptingFieldPtr field);
// Runs the default constructor; an exception is logged (no context, no prefix). Null does nothing.
void InvokeDefaultConstructorLogged(ScriptingObjectPtr object);
// A new wrapper object of the managed class registered for the class identifier or its nearest
// base with one; null when none. No constructor runs.
ScriptingObjectPtr CreateScriptingWrapperForClassID(int32_t classID);

// The two fields of a managed engine object; getters give 0 / null for null.
void SetInstanceIDOnScriptingWrapper(ScriptingObjectPtr wrapper, int32_t instanceID);
int32_t GetInstanceIDFromScriptingWrapper(ScriptingObjectPtr wrapper);
void SetCachedPtrOnScriptingWrapper(ScriptingObjectPtr wrapper, void* nativeObject);
void* GetCachedPtrFromScriptingWrapper(ScriptingObjectPtr wrapper);

// Logging of a caught managed exception. The default writes the exception's class and message
// as an exception entry; the exception-logging layer replaces it with one that adds stack traces.
using ScriptingExceptionLogger = void (*)(ScriptingExceptionPtr exception, int32_t contextInstanceID,
                                          const char* prefix);
void SetScriptingExceptionLogger(ScriptingExceptionLogger logger);
void LogScriptingException(ScriptingExceptionPtr exception, int32_t contextInstanceID, const char* prefix);
