/*
 * Carries engine requests to the managed runtime, either by forwarding to it or by reading its
 * class, field, type and method records directly. Many accessors read straight through their
 * argument, so callers must pass a non-null pointer unless the function tests for it. The helpers
 * near the end build on these forwarders to invoke methods, recognise generic lists, create
 * wrappers and link them to native objects. Caught exceptions go to one replaceable logger, which
 * is shared by all threads; the method collection buffer is kept per thread.
 */
#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Mono/MonoManager.h"
#include "platform/runtime/Arrays.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/GCHandle.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/Image.h"
#include "platform/runtime/InternalCalls.h"
#include "platform/runtime/Liveness.h"
#include "platform/runtime/Invoke.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/ObjectLayout.h"
#include "platform/runtime/Objects.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Strings.h"

#include <atomic>
#include <new>

namespace
{
// An unchecked cast: the wrapper must be an instance of a managed engine object class, or the two
// fields are read from unrelated memory.
Managed::EngineObjectData* AsEngineObject(ScriptingObjectPtr wrapper)
{
    return static_cast<Managed::EngineObjectData*>(wrapper);
}

// Joins prefix, full class name and message. Prefix "Load: " with a System.Exception saying "bad"
// gives "Load: System.Exception: bad"; a null prefix adds nothing.
void DefaultExceptionLogger(ScriptingExceptionPtr exception, int32_t contextInstanceID, const char* prefix)
{
    if (exception == nullptr)
        return;
    const std::string text = std::string(prefix != nullptr ? prefix : "") +
                             Managed::GetClassFullName(exception->m_Class) + ": " +
                             Managed::ToUtf8(Managed::GetExceptionMessage(exception));
    LogToConsole(text.c_str(), 0, "", 0, kLogModeError | kLogModeScriptingException, contextInstanceID, 0);
}

// Atomic so that the logger can be replaced while another thread logs. It never holds null,
// because the setter puts the default in its place, and LogScriptingException relies on that.
std::atomic<ScriptingExceptionLogger> s_ExceptionLogger{&DefaultExceptionLogger};
} // namespace

void scripting_add_internal_call(const char* name, void* function)
{
    Managed::RegisterInternalCall(name, function);
}

int32_t scripting_array_length(ScriptingArrayPtr array)
{
    return Managed::GetArrayLength(array);
}

// The size has to match the array's real element size, since the address is worked out from it:
// index 3 with size 4 lies 12 bytes past the first element.
void* scripting_array_element_ptr(ScriptingArrayPtr array, int32_t index, size_t elementSize)
{
    return Managed::GetArrayElementAddress(array, index, elementSize);
}

ScriptingArrayPtr scripting_array_new(ScriptingClassPtr elementClass, int32_t length)
{
    return Managed::NewArray(elementClass, length);
}

ScriptingClassPtr scripting_array_class_get(ScriptingClassPtr elementClass, int rank)
{
    return Managed::GetArrayClass(elementClass, rank);
}

size_t scripting_array_element_size(ScriptingClassPtr arrayClass)
{
    return Managed::GetArrayElementSize(arrayClass);
}

void scripting_array_set_ref(ScriptingArrayPtr array, int32_t index, ScriptingObjectPtr object)
{
    Managed::SetArrayReference(array, index, object);
}

ScriptingObjectPtr scripting_array_get_ref(ScriptingArrayPtr array, int32_t index)
{
    return Managed::GetArrayReference(array, index);
}

const char* scripting_class_get_name(ScriptingClassPtr klass)
{
    return klass->m_Name.c_str();
}

const char* scripting_class_get_namespace(ScriptingClassPtr klass)
{
    return klass->m_Namespace.c_str();
}

ScriptingClassPtr scripting_class_get_parent(ScriptingClassPtr klass)
{
    return klass->m_Parent;
}

uint32_t scripting_class_get_flags(ScriptingClassPtr klass)
{
    return klass->m_Flags;
}

bool scripting_class_is_abstract(ScriptingClassPtr klass)
{
    return klass->IsAbstract();
}

bool scripting_class_is_interface(ScriptingClassPtr klass)
{
    return klass->IsInterface();
}

bool scripting_class_is_generic(ScriptingClassPtr klass)
{
    return klass->m_IsGenericDefinition;
}

bool scripting_class_is_enum(ScriptingClassPtr klass)
{
    return klass->IsEnum();
}

bool scripting_class_is_valuetype(ScriptingClassPtr klass)
{
    return klass->IsValueType();
}

// Null on either side answers false, so the result of a failed class lookup can be passed in
// directly.
bool scripting_class_is_subclass_of(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return klass != nullptr && base != nullptr && Managed::IsSubclassOf(klass, base);
}

uint32_t scripting_class_instance_size(ScriptingClassPtr klass)
{
    return klass->m_InstanceSize;
}

uint32_t scripting_class_array_element_size(ScriptingClassPtr klass)
{
    return klass->m_ElementSize;
}

// Null for a class that has no enum base. For an enumeration stored as a byte it is the type of
// System.Byte.
ScriptingTypePtr scripting_class_enum_basetype(ScriptingClassPtr enumClass)
{
    return enumClass->m_EnumBase != nullptr ? &enumClass->m_EnumBase->m_ByValType : nullptr;
}

// Points into the class record itself, so the caller must not free it and it is valid only as long
// as the class.
ScriptingTypePtr scripting_class_get_type(ScriptingClassPtr klass)
{
    return &klass->m_ByValType;
}

ScriptingObjectPtr scripting_class_get_object(ScriptingClassPtr klass)
{
    return Managed::GetTypeObject(klass);
}

ScriptingClassPtr scripting_class_from_type(ScriptingTypePtr type)
{
    return type != nullptr ? type->m_Class : nullptr;
}

ScriptingClassPtr scripting_class_from_system_type(ScriptingObjectPtr typeObject)
{
    return Managed::GetClassFromTypeObject(typeObject);
}

// A null image gives null, the same answer callers must handle for a class that is not found.
ScriptingClassPtr scripting_class_from_name(ScriptingImagePtr image, const char* nameSpace, const char* name)
{
    return image != nullptr ? Managed::FindClass(image, nameSpace, name) : nullptr;
}

ScriptingImagePtr scripting_class_get_image(ScriptingClassPtr klass)
{
    return klass->m_Image;
}

const char* scripting_class_get_assemblyname(ScriptingClassPtr klass)
{
    return Managed::GetAssemblyName(klass);
}

bool scripting_class_has_attribute(ScriptingClassPtr klass, ScriptingClassPtr attributeClass)
{
    // An attribute class that could not be resolved counts as not present.
    return klass != nullptr && attributeClass != nullptr && Managed::ClassHasAttribute(klass, attributeClass);
}

ScriptingFieldPtr scripting_class_get_field_from_name(ScriptingClassPtr klass, const char* name)
{
    return Managed::FindField(klass, name);
}

void scripting_class_get_fields(ScriptingClassPtr klass, std::vector<ScriptingFieldPtr>& out)
{
    const std::vector<Managed::Field*>& fields = Managed::GetFields(klass);
    out.insert(out.end(), fields.begin(), fields.end());
}

void scripting_class_get_methods(ScriptingClassPtr klass, std::vector<ScriptingMethod>& out)
{
    for (const Managed::Method* method : Managed::GetMethods(klass))
        out.push_back(ScriptingMethod{method});
}

ScriptingMethod scripting_class_get_method_from_name(ScriptingClassPtr klass, const char* name, int argumentCount,
                                                     int filter)
{
    // Lets a failed class lookup flow through to the no-method value without a test at the call
    // site.
    if (klass == nullptr)
        return kScriptingMethodNull;
    return ScriptingMethod{Managed::FindMethod(klass, name, argumentCount, filter)};
}

const char* scripting_field_get_name(ScriptingFieldPtr field)
{
    return field->m_Name.c_str();
}

uint32_t scripting_field_get_flags(ScriptingFieldPtr field)
{
    return field->m_Flags;
}

ScriptingClassPtr scripting_field_get_parent(ScriptingFieldPtr field)
{
    return field->m_Parent;
}

int32_t scripting_field_get_offset(ScriptingFieldPtr field)
{
    return field->m_Offset;
}

ScriptingTypePtr scripting_field_get_type(ScriptingFieldPtr field)
{
    return field->m_Type;
}

bool scripting_field_has_attribute(ScriptingFieldPtr field, ScriptingClassPtr attributeClass)
{
    return attributeClass != nullptr && Managed::HasAttribute(field->m_Attributes, attributeClass);
}

uint8_t scripting_type_get_type(ScriptingTypePtr type)
{
    return static_cast<uint8_t>(type->m_Code);
}

// Takes off one array level only: Foo[] gives Foo, and a plain Foo gives itself. A generic list is
// not an array and comes back as the list class.
ScriptingClassPtr scripting_type_get_class_or_element_class(ScriptingTypePtr type)
{
    Managed::Class* klass = type->m_Class;
    if (klass != nullptr && klass->IsArray())
        return klass->m_ElementClass;
    return klass;
}

std::string scripting_type_get_name(ScriptingTypePtr type)
{
    return Managed::GetTypeName(type);
}

const char* scripting_method_get_name(ScriptingMethodPtr method)
{
    return method->m_Name.c_str();
}

ScriptingClassPtr scripting_method_get_class(ScriptingMethodPtr method)
{
    return method->m_Class;
}

ScriptingTypePtr scripting_method_get_return_type(ScriptingMethodPtr method)
{
    return method->m_ReturnType;
}

int scripting_method_get_argument_count(ScriptingMethodPtr method)
{
    return method->ParameterCount();
}

ScriptingTypePtr scripting_method_get_nth_argumenttype(ScriptingMethodPtr method, int index)
{
    // With two parameters, indexes 0 and 1 are valid; -1 and 2 give null instead of reading
    // outside the parameter list.
    if (index < 0 || index >= method->ParameterCount())
        return nullptr;
    return method->m_Parameters[static_cast<size_t>(index)];
}

bool scripting_method_is_instance(ScriptingMethodPtr method)
{
    return method->IsInstance();
}

bool scripting_method_has_attribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass)
{
    return attributeClass != nullptr && Managed::HasAttribute(method->m_Attributes, attributeClass);
}

// A managed exception and a failed native allocation both become null, so callers test the result
// and need no handler of their own.
ScriptingObjectPtr scripting_object_new(ScriptingClassPtr klass)
{
    try
    {
        return Managed::NewObject(klass);
    }
    catch (const Managed::ManagedException&)
    {
        return nullptr;
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

ScriptingClassPtr scripting_object_get_class(ScriptingObjectPtr object)
{
    return Managed::GetObjectClass(object);
}

// Finds the implementation that the object's actual class supplies, so a method taken from a base
// class resolves to its override. Without an object there is no class to search and the method
// comes back unchanged.
ScriptingMethod scripting_object_get_virtual_method(ScriptingObjectPtr object, ScriptingMethodPtr method)
{
    if (object == nullptr)
        return ScriptingMethod{method};
    return ScriptingMethod{Managed::GetVirtualMethod(object->m_Class, method)};
}

void scripting_object_invoke_default_constructor(ScriptingObjectPtr object, ScriptingExceptionPtr* exception)
{
    Managed::InvokeDefaultConstructor(object, exception);
}

ScriptingStringPtr scripting_string_new(const char* utf8)
{
    return Managed::NewString(utf8);
}

ScriptingStringPtr scripting_string_new_len(const char* utf8, size_t byteLength)
{
    return Managed::NewString(utf8, byteLength);
}

// The target stays alive until the handle is passed to scripting_gchandle_free, so each handle
// needs exactly one such call.
ScriptingGCHandle scripting_gchandle_new(ScriptingObjectPtr object)
{
    return Managed::NewGCHandle(object, Managed::GCHandleKind::Strong);
}

ScriptingObjectPtr scripting_gchandle_get_target(ScriptingGCHandle handle)
{
    return Managed::GetGCHandleTarget(handle);
}

void scripting_gchandle_free(ScriptingGCHandle handle)
{
    Managed::FreeGCHandle(handle);
}

void scripting_gc_collect()
{
    Managed::Collect();
}

int scripting_gc_run_pending_finalizers()
{
    return Managed::RunPendingFinalizers();
}

ScriptingDomainPtr scripting_domain_get()
{
    return Managed::GetRootDomain();
}

bool scripting_thread_attach(ScriptingDomainPtr domain)
{
    // The domain is tested first, so the runtime is not asked to attach a thread when there is no
    // domain.
    return domain != nullptr && Managed::AttachCurrentThread();
}

void scripting_thread_detach()
{
    Managed::DetachCurrentThread();
}

bool scripting_thread_is_attached()
{
    return Managed::IsCurrentThreadAttached();
}

// Opens a walk: the returned state is handed to the root and statics functions below and finally
// to scripting_liveness_calculation_end.
ScriptingLivenessState* scripting_liveness_calculation_begin(ScriptingClassPtr filter, int maxObjectCount,
                                                             ScriptingLivenessReport report, void* userData,
                                                             void (*beforeWalk)(), void (*afterWalk)())
{
    return Managed::BeginLivenessCalculation(filter, maxObjectCount, report, userData, beforeWalk, afterWalk);
}

void scripting_liveness_calculation_end(ScriptingLivenessState* state)
{
    Managed::EndLivenessCalculation(state);
}

void scripting_liveness_calculation_from_root(ScriptingObjectPtr root, ScriptingLivenessState* state)
{
    Managed::CalculateLivenessFromRoot(root, state);
}

void scripting_liveness_calculation_from_statics(ScriptingLivenessState* state)
{
    Managed::CalculateLivenessFromStatics(state);
}

ScriptingImagePtr scripting_get_corlib()
{
    return Managed::GetCoreLibrary();
}

void CollectScriptingMethods(ScriptingClassPtr klass, std::vector<ScriptingMethod>& out, int filter)
{
    if (klass == nullptr)
        return;
    // Kept per thread: collecting calls nothing that collects again.
    thread_local std::vector<const Managed::Method*> methods;
    // The buffer outlives the call to reuse its memory, so the previous call's methods have to be
    // removed first.
    methods.clear();
    Managed::CollectMethods(klass, methods, filter);
    // Results are added after whatever the caller's list already holds; only the private buffer is
    // emptied.
    for (const Managed::Method* method : methods)
        out.push_back(ScriptingMethod{method});
}

// The flag decides how the argument array is read, so it must agree with what the caller put
// there. The argument count matters only for boxed arguments; the other path relies on the array
// having one entry per parameter.
ScriptingObjectPtr InvokeScriptingMethod(ScriptingMethodPtr method, ScriptingObjectPtr object, void** arguments,
                                         int argumentCount, ScriptingExceptionPtr* exception, bool convert)
{
    if (convert)
        return Managed::InvokeBoxed(method, object, reinterpret_cast<System::Object**>(arguments), argumentCount,
                                    exception);
    return Managed::Invoke(method, object, arguments, exception);
}

std::string MonoStringToCpp(ScriptingStringPtr string)
{
    return Managed::ToUtf8(string);
}

// The image is compared as well as the name, so a class called "List`1" in a script assembly is
// not taken for the core library's list.
bool IsGenericListClass(ScriptingClassPtr klass)
{
    return klass != nullptr && klass->m_Name == "List`1" && klass->m_Image == Managed::GetCoreLibrary();
}

// Depends on the declaration order of the list class: the item array has to remain its second
// field. A class with fewer than two fields gives null.
ScriptingFieldPtr GetListItemsField(ScriptingClassPtr klass)
{
    if (!IsGenericListClass(klass))
        return nullptr;
    const std::vector<Managed::Field*>& fields = Managed::GetFields(klass);
    return fields.size() >= 2 ? fields[1] : nullptr;
}

// Only the low four bits are compared. Flags such as static lie above them, so a public static
// field still counts as public.
bool IsPublicField(uint32_t fieldFlags)
{
    return (fieldFlags & 0xF) == Managed::kFieldAttrPublic;
}

// Fields declared as Colour, Colour[] and a list of Colour all name Colour in the message.
std::string FormatUnsupportedEnumFieldMessage(ScriptingFieldPtr field)
{
    // The enumeration itself: for an array or list field, its element type.
    ScriptingTypePtr type = field->m_Type;
    ScriptingClassPtr klass = type->m_Class;
    if (klass != nullptr && IsGenericListClass(klass))
    {
        ScriptingFieldPtr items = GetListItemsField(klass);
        // The list's item field is itself an array, so taking its element class leads to the
        // enumeration.
        klass = items != nullptr ? scripting_type_get_class_or_element_class(items->m_Type) : nullptr;
    }
    else
    {
        klass = scripting_type_get_class_or_element_class(type);
    }
    // If no class was found, the type stays the field's declared one and the message still has a
    // type to name.
    if (klass != nullptr)
        type = scripting_class_get_type(klass);
    const std::string typeName = Managed::GetTypeName(type);
    const char* className = field->m_Parent != nullptr ? field->m_Parent->m_Name.c_str() : "";
    return "Unsupported enum type '" + typeName + "' used for field '" + field->m_Name + "' in class '" + className +
           "'";
}

void InvokeDefaultConstructorLogged(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return;
    // Has to start as null, because a non-null value after the call is the only sign that the
    // constructor threw.
    ScriptingExceptionPtr exception = nullptr;
    scripting_object_invoke_default_constructor(object, &exception);
    if (exception != nullptr)
        LogScriptingException(exception, 0, nullptr);
}

// Climbs from the given identifier through its bases until one has a managed class. If a class has
// none but its parent does, the wrapper gets the parent's class. The new object's identifier and
// native pointer are still zero, to be filled by the setters below.
ScriptingObjectPtr CreateScriptingWrapperForClassID(int32_t classID)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return nullptr;
    for (int32_t id = classID;; id = GetSuperClassID(id))
    {
        if (ScriptingClassPtr klass = manager->GetScriptingClassForClassID(id))
            return scripting_object_new(klass);
        // Identifier 0 ends the climb, but only after it has been tried itself; without this test
        // the loop would have no exit when no class is registered.
        if (id == 0)
            return nullptr;
    }
}

// The setters do not test for null, unlike the getters, so check the wrapper first, for example
// after a failed allocation.
void SetInstanceIDOnScriptingWrapper(ScriptingObjectPtr wrapper, int32_t instanceID)
{
    AsEngineObject(wrapper)->m_InstanceID = instanceID;
}

// CreateScriptableObjectForInstance takes 0 as the sign that an object has no native side yet.
int32_t GetInstanceIDFromScriptingWrapper(ScriptingObjectPtr wrapper)
{
    return wrapper != nullptr ? AsEngineObject(wrapper)->m_InstanceID : 0;
}

// Stores a plain address; the wrapper does not own the native object through it.
void SetCachedPtrOnScriptingWrapper(ScriptingObjectPtr wrapper, void* nativeObject)
{
    AsEngineObject(wrapper)->m_CachedPtr = nativeObject;
}

void* GetCachedPtrFromScriptingWrapper(ScriptingObjectPtr wrapper)
{
    return wrapper != nullptr ? AsEngineObject(wrapper)->m_CachedPtr : nullptr;
}

void SetScriptingExceptionLogger(ScriptingExceptionLogger logger)
{
    // Passing null brings the default logger back.
    s_ExceptionLogger.store(logger != nullptr ? logger : &DefaultExceptionLogger);
}

void LogScriptingException(ScriptingExceptionPtr exception, int32_t contextInstanceID, const char* prefix)
{
    // The logger is read once, so a replacement made during the call takes effect from the next
    // exception. It runs on the thread that reports the exception.
    s_ExceptionLogger.load()(exception, contextInstanceID, prefix);
}
