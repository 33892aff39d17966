#pragma once
// Declaring managed classes in C++. A class states its managed shape next to its
// definition:
//
//   ZZ_MANAGED_NAMESPACE("Game");           // once per C++ namespace (default "")
//   class Contraption : public ZozezEngine::MonoBehaviour
//   {
//       ZZ_CLASS(Contraption, ZozezEngine::MonoBehaviour);
//   public:
//       ZZ_FIELD(float, m_speed);
//       ZZ_FIELD(PartList*, m_parts);       // alias types whose names hold commas
//       void Awake();                       ZZ_METHOD(Awake);
//       void FixedUpdate();                 ZZ_METHOD(FixedUpdate);
//   };
//
// and an explicit start-up function registers it: Managed::RegisterClass<Contraption>(image).
// Nothing registers through static initialisers. Fields, methods, interfaces and
// attributes are recorded in declaration order: each macro adds one numbered member
// slot (from __COUNTER__), and registration walks the slots in order. A nested class
// declared between members uses slot numbers too; keep nested managed classes before
// or after the members (a gap of more than kMaxMemberSlotGap ends the walk).
//
// Managed classes never declare virtual functions or members with non-trivial
// construction: objects are zeroed collector memory and no C++ constructor runs.
// Managed overrides are found by name through the metadata.

#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/ObjectLayout.h"
#include "platform/runtime/Objects.h"

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

// The managed namespace of classes declared in the enclosing C++ namespace.
inline constexpr const char* kZzManagedNamespace = "";
#define ZZ_MANAGED_NAMESPACE(text) inline constexpr const char* kZzManagedNamespace = text

namespace Managed
{
constexpr int kMaxMemberSlotGap = 64;

// Class of a C++ type: primitives, managed classes, value structs, enums, Array<T>.
template <class T> Class* ClassOf();
// Class of a C++ type as a value: T* of a managed class gives the class.
template <class T> Class* ClassOfType();
// Metadata type of a C++ parameter/field/result type (T& is by reference; const T& by value;
// a pointer to a non-managed type is by reference).
template <class T> const Type* TypeOf();

// Registers class T into an image (its members on first need). Start-up, main thread.
template <class T> Class* RegisterClass(Image* image);
// Adds an already made class to an image and registers its members.
Class* RegisterClassInImage(Image* image, Class* klass);
// Class T with its members, without adding it to an image: a helper class that is never
// looked up by name. Start-up, main thread.
template <class T> Class* PrepareClass();

// Primitive types and the core classes without a C++ declaration of their own.
template <class T> struct ManagedClassTraits;

namespace detail
{
template <int N> struct MemberSlot
{
};
struct NoMemberSlot
{
};

enum class CoreClassId : uint8_t
{
    Object,
    String,
    Array,
    Count,
};
Class* PrimitiveClass(ElementType code);
Class* CoreClass(CoreClassId id);
Class* CreateEnumClass(const char* name, const char* nameSpace, Class* baseType, size_t size);
Class* CreateGenericInstance(const char* definitionNamespace, const char* definitionName,
                             std::initializer_list<Class*> arguments, size_t size,
                             void (*registerMembers)(ClassBuilder&));

template <class T>
inline constexpr bool kIsManagedRef =
    std::is_pointer_v<T>&& std::is_base_of_v<System::Object, std::remove_cv_t<std::remove_pointer_t<T>>>;

template <class T> struct Reflector
{
    template <int I>
    static constexpr bool kHasSlot = requires(ClassBuilder& b) { T::ZzMember(MemberSlot<T::kZzSlotBase + I>{}, b); };

    // The last slot number in use: the walk ends at a gap of kMaxMemberSlotGap numbers.
    template <int I, int Misses, int Last> static constexpr int LastSlot()
    {
        if constexpr (Misses >= kMaxMemberSlotGap)
            return Last;
        else if constexpr (kHasSlot<I>)
            return LastSlot<I + 1, 0, I>();
        else
            return LastSlot<I + 1, Misses + 1, Last>();
    }
    static constexpr int kLastSlot = LastSlot<1, 0, 0>();

    template <size_t N> struct SlotList
    {
        static constexpr size_t kCount = N;
        int slots[N > 0 ? N : 1];
    };
    // The slot numbers in use, in order: the members are called one after the other without
    // a function per slot number.
    template <int... I> static constexpr auto MakeSlotList(std::integer_sequence<int, I...>)
    {
        constexpr bool present[] = {kHasSlot<I + 1>..., false};
        SlotList<(size_t{kHasSlot<I + 1>} + ... + 0)> list{};
        size_t n = 0;
        for (int i = 0; i < kLastSlot; ++i)
            if (present[i])
                list.slots[n++] = i + 1;
        return list;
    }
    static constexpr auto kSlots = MakeSlotList(std::make_integer_sequence<int, kLastSlot>{});

    template <size_t... J> static void Walk([[maybe_unused]] ClassBuilder& builder, std::index_sequence<J...>)
    {
        (T::ZzMember(MemberSlot<T::kZzSlotBase + kSlots.slots[J]>{}, builder), ...);
    }

    static void RegisterMembers(ClassBuilder& builder)
    {
        Walk(builder, std::make_index_sequence<kSlots.kCount>{});
    }

    // The members' code (method thunks, field records) is instantiated only where the class
    // is registered at start-up, not in every file that names the class: that instantiation
    // was most of the build's time.
    static void Attach();

    static Class* Create()
    {
        ClassDesc desc;
        desc.size = sizeof(T);
        desc.alignment = alignof(T);
        T::ZzDescribe(desc);
        // A class without members has nothing to wait for (only the declarations are looked at).
        desc.deferredMembers = kLastSlot > 0;
        // A native clean-up (e.g. a coroutine frame) when the object becomes unreachable.
        if constexpr (requires { &T::ZzFinalize; })
            desc.nativeFinalizer = &T::ZzFinalize;
        return CreateClass(desc);
    }
};

// A class declared with ZZ_CLASS, ZZ_STRUCT or ZZ_INTERFACE (not one inheriting its base's).
template <class T>
concept kReflectedClass = requires { typename T::ZzSelf; } && std::is_same_v<typename T::ZzSelf, T>;

// Gives T, its reflected bases, and the value types it names its member-registration code.
template <class T> void AttachMembers()
{
    using U = std::remove_cv_t<std::remove_reference_t<T>>;
    if constexpr (kReflectedClass<U>)
    {
        if constexpr (!U::kZzCustomClass)
            Reflector<U>::Attach();
    }
}

template <class T> void AttachValueMembers()
{
    using U = std::remove_cv_t<std::remove_reference_t<T>>;
    if constexpr (!std::is_pointer_v<U> && kReflectedClass<U>)
        AttachMembers<U>();
}

template <class T> Class* AttachedClassOf()
{
    AttachMembers<T>();
    return ClassOf<T>();
}

template <class T> void Reflector<T>::Attach()
{
    AttachClassMembers(ClassOf<T>(), &Reflector::RegisterMembers);
    if constexpr (requires { typename T::ZzBase; })
        AttachMembers<typename T::ZzBase>();
}

template <class A, void (*Fn)(A*)> void AttributeInitThunk(System::Object* attribute)
{
    Fn(static_cast<A*>(attribute));
}

// Signature of a function or member function pointer.
template <class F> struct FnTraits;
template <class R, class... A> struct FnTraits<R (*)(A...)>
{
    using Return = R;
    using Args = std::tuple<A...>;
    using Object = void;
    static constexpr bool kMember = false;
};
template <class R, class... A> struct FnTraits<R (*)(A...) noexcept> : FnTraits<R (*)(A...)>
{
};
template <class C, class R, class... A> struct FnTraits<R (C::*)(A...)>
{
    using Return = R;
    using Args = std::tuple<A...>;
    using Object = C;
    static constexpr bool kMember = true;
};
template <class C, class R, class... A> struct FnTraits<R (C::*)(A...) const> : FnTraits<R (C::*)(A...)>
{
    using Object = const C;
};
template <class C, class R, class... A> struct FnTraits<R (C::*)(A...) noexcept> : FnTraits<R (C::*)(A...)>
{
};
template <class C, class R, class... A> struct FnTraits<R (C::*)(A...) const noexcept> : FnTraits<R (C::*)(A...)>
{
    using Object = const C;
};

// One argument from its pointer: references and by-reference pointers point at the
// storage; managed references are the object itself; values are read through the pointer.
template <class T> decltype(auto) ArgFrom(void* p)
{
    if constexpr (std::is_lvalue_reference_v<T>)
        return *static_cast<std::remove_reference_t<T>*>(p);
    else if constexpr (std::is_pointer_v<T> && !std::is_void_v<std::remove_pointer_t<T>>)
        return static_cast<T>(p);
    else
        return *static_cast<T*>(p);
}

// One boxing function per result type, shared by the invokers of every method returning it.
template <class R> [[gnu::noinline]] System::Object* BoxResult(const R& value)
{
    return Box(ClassOf<R>(), &value);
}

template <class R> System::Object* ResultToObject(R value)
{
    // Wrappers of managed references (Managed::Enumerator) hand out their object.
    if constexpr (requires { value.ZzObject(); })
        return value.ZzObject();
    else if constexpr (kIsManagedRef<R>)
        return const_cast<System::Object*>(static_cast<const System::Object*>(value));
    else
        return BoxResult<R>(value);
}

template <auto Fn, class Tr, size_t... I>
System::Object* CallWithArgs([[maybe_unused]] void* self, [[maybe_unused]] void** args, std::index_sequence<I...>)
{
    using R = typename Tr::Return;
    using ArgTuple = typename Tr::Args;
    if constexpr (Tr::kMember)
    {
        auto* object = static_cast<typename Tr::Object*>(self);
        if constexpr (std::is_void_v<R>)
        {
            (object->*Fn)(ArgFrom<std::tuple_element_t<I, ArgTuple>>(args[I])...);
            return nullptr;
        }
        else
        {
            return ResultToObject<R>((object->*Fn)(ArgFrom<std::tuple_element_t<I, ArgTuple>>(args[I])...));
        }
    }
    else
    {
        if constexpr (std::is_void_v<R>)
        {
            Fn(ArgFrom<std::tuple_element_t<I, ArgTuple>>(args[I])...);
            return nullptr;
        }
        else
        {
            return ResultToObject<R>(Fn(ArgFrom<std::tuple_element_t<I, ArgTuple>>(args[I])...));
        }
    }
}

template <auto Fn> System::Object* MethodThunk(const Method*, void* self, void** args)
{
    using Tr = FnTraits<decltype(Fn)>;
    return CallWithArgs<Fn, Tr>(self, args, std::make_index_sequence<std::tuple_size_v<typename Tr::Args>>{});
}

template <class Sig> struct SigTraits;
template <class R, class... A> struct SigTraits<R(A...)>
{
    using Return = R;
    using Args = std::tuple<A...>;
};

// Picks one overload: Sig is the function type, e.g. void(int).
template <class C, class Sig> constexpr Sig C::*SelectOverload(Sig C::*member)
{
    return member;
}
template <class C, class Sig> constexpr Sig* SelectOverload(Sig* function)
{
    return function;
}
} // namespace detail

// Primitive types map to the core library's classes.
#define ZZ_PRIMITIVE_CLASS_TRAITS(CppType, Code)                                                                       \
    template <> struct ManagedClassTraits<CppType>                                                                     \
    {                                                                                                                  \
        static Class* Create() { return detail::PrimitiveClass(ElementType::Code); }                                   \
    }
ZZ_PRIMITIVE_CLASS_TRAITS(void, Void);
ZZ_PRIMITIVE_CLASS_TRAITS(bool, Boolean);
ZZ_PRIMITIVE_CLASS_TRAITS(char16_t, Char);
ZZ_PRIMITIVE_CLASS_TRAITS(int8_t, I1);
ZZ_PRIMITIVE_CLASS_TRAITS(uint8_t, U1);
ZZ_PRIMITIVE_CLASS_TRAITS(int16_t, I2);
ZZ_PRIMITIVE_CLASS_TRAITS(uint16_t, U2);
ZZ_PRIMITIVE_CLASS_TRAITS(int32_t, I4);
ZZ_PRIMITIVE_CLASS_TRAITS(uint32_t, U4);
ZZ_PRIMITIVE_CLASS_TRAITS(int64_t, I8);
ZZ_PRIMITIVE_CLASS_TRAITS(uint64_t, U8);
ZZ_PRIMITIVE_CLASS_TRAITS(float, R4);
ZZ_PRIMITIVE_CLASS_TRAITS(double, R8);
ZZ_PRIMITIVE_CLASS_TRAITS(void*, I);
#undef ZZ_PRIMITIVE_CLASS_TRAITS

template <> struct ManagedClassTraits<System::Object>
{
    static Class* Create() { return detail::CoreClass(detail::CoreClassId::Object); }
};
template <> struct ManagedClassTraits<System::String>
{
    static Class* Create() { return detail::CoreClass(detail::CoreClassId::String); }
};
template <> struct ManagedClassTraits<System::Array>
{
    static Class* Create() { return detail::CoreClass(detail::CoreClassId::Array); }
};

// Layout bases (ObjectLayout.h) add fields but no managed class of their own: a class
// deriving from one has System.Object as its managed parent and records the layout
// fields it exposes with ZZ_LAYOUT_FIELD.
template <> struct ManagedClassTraits<EngineObjectData>
{
    static Class* Create() { return ClassOf<System::Object>(); }
};
template <> struct ManagedClassTraits<NativeHandleData>
{
    static Class* Create() { return ClassOf<System::Object>(); }
};

template <class T> Class* ClassOf()
{
    using U = std::remove_cv_t<T>;
    if constexpr (requires { ManagedClassTraits<U>::Create(); })
    {
        static Class* const klass = ManagedClassTraits<U>::Create();
        return klass;
    }
    else if constexpr (std::is_enum_v<U>)
    {
        // Found by argument-dependent lookup; declared with ZZ_ENUM next to the enum.
        return ZzEnumClass(static_cast<U*>(nullptr));
    }
    else
    {
        static_assert(std::is_same_v<typename U::ZzSelf, U>,
                      "a managed class needs its own ZZ_CLASS / ZZ_STRUCT / ZZ_INTERFACE declaration");
        if constexpr (U::kZzCustomClass)
        {
            static Class* const klass = U::ZzCreateClass();
            return klass;
        }
        else
        {
            static Class* const klass = detail::Reflector<U>::Create();
            return klass;
        }
    }
}

template <class T> Class* ClassOfType()
{
    if constexpr (detail::kIsManagedRef<T>)
        return ClassOf<std::remove_cv_t<std::remove_pointer_t<T>>>();
    else
        return ClassOf<T>();
}

template <class T> const Type* TypeOf()
{
    if constexpr (std::is_lvalue_reference_v<T>)
    {
        using U = std::remove_reference_t<T>;
        if constexpr (std::is_const_v<U>)
            return TypeOf<std::remove_const_t<U>>();
        else
            return &ClassOfType<U>()->m_ByRefType;
    }
    else if constexpr (std::is_pointer_v<T> && !detail::kIsManagedRef<T> && !std::is_void_v<std::remove_pointer_t<T>>)
    {
        return &ClassOf<std::remove_cv_t<std::remove_pointer_t<T>>>()->m_ByRefType;
    }
    else
    {
        return &ClassOfType<std::remove_cv_t<T>>()->m_ByValType;
    }
}

template <class T> Class* PrepareClass()
{
    return detail::AttachedClassOf<T>();
}

template <class T> Class* RegisterClass(Image* image)
{
    detail::AttachMembers<T>();
    return RegisterClassInImage(image, ClassOf<T>());
}

namespace detail
{
// Records a method from its result and parameter types: one function per signature, shared by
// every class and method of that signature, rather than code per method.
template <class R, class Args> struct SignatureRecorder;
template <class R, class... A> struct SignatureRecorder<R, std::tuple<A...>>
{
    [[gnu::noinline]] static Method* Add(ClassBuilder& builder, const char* name, uint32_t flags, Invoker invoker)
    {
        AttachValueMembers<R>();
        (AttachValueMembers<A>(), ...);
        return builder.AddMethod(name, TypeOf<R>(), {TypeOf<A>()...}, flags, invoker);
    }
};
} // namespace detail

template <auto Fn> Method* ClassBuilder::AddMethodFrom(const char* name, uint32_t flags)
{
    using Tr = detail::FnTraits<decltype(Fn)>;
    if constexpr (!Tr::kMember)
        flags |= kMethodAttrStatic;
    return detail::SignatureRecorder<typename Tr::Return, typename Tr::Args>::Add(*this, name, flags,
                                                                                  &detail::MethodThunk<Fn>);
}

template <class Sig> Method* ClassBuilder::AddAbstractMethod(const char* name, uint32_t flags)
{
    using Tr = detail::SigTraits<Sig>;
    return detail::SignatureRecorder<typename Tr::Return, typename Tr::Args>::Add(*this, name, flags, nullptr);
}

// Typed helpers for compiled code.
template <class T> T* New()
{
    System::Object* object = NewObject(ClassOf<T>());
    if (object == nullptr)
        RaiseStandard(StandardException::OutOfMemory);
    return static_cast<T*>(object);
}

template <class T> bool IsInstance(const System::Object* object)
{
    return IsInstanceOf(object, ClassOf<T>());
}

// The managed cast: null stays null, a wrong class raises InvalidCastException.
template <class T> T* Cast(System::Object* object)
{
    return static_cast<T*>(CastClass(object, ClassOf<T>()));
}

// The managed "as": null when the object is not a T.
template <class T> T* As(System::Object* object)
{
    return IsInstanceOf(object, ClassOf<T>()) ? static_cast<T*>(object) : nullptr;
}

template <class T> System::Object* BoxValue(const T& value)
{
    return Box(ClassOf<T>(), &value);
}

template <class T> T UnboxValue(System::Object* boxed)
{
    if constexpr (requires { T::kZzNullable; })
        return T::FromBoxed(boxed);
    else
        return *static_cast<T*>(Unbox(boxed, ClassOf<T>()));
}
} // namespace Managed

// ---- Declaration macros ------------------------------------------------------------

#define ZZ_DETAIL_CLASS_COMMON(Self_)                                                                                  \
public:                                                                                                                \
    using ZzSelf = Self_;                                                                                              \
    static constexpr bool kZzCustomClass = false;                                                                      \
    static constexpr int kZzSlotBase = __COUNTER__;                                                                    \
    static void ZzMember(::Managed::detail::NoMemberSlot);                                                             \
    template <class> friend struct ::Managed::detail::Reflector

// A reference class deriving from Base_ (a managed class); flags_ are type attribute flags.
#define ZZ_CLASS_EX(Self_, Base_, flags_)                                                                              \
    ZZ_DETAIL_CLASS_COMMON(Self_);                                                                                     \
    using ZzBase = Base_;                                                                                              \
    static void ZzDescribe(::Managed::ClassDesc& zzDesc)                                                               \
    {                                                                                                                  \
        zzDesc.name = #Self_;                                                                                          \
        zzDesc.nameSpace = kZzManagedNamespace;                                                                        \
        zzDesc.parent = ::Managed::ClassOf<Base_>();                                                                   \
        zzDesc.flags = (flags_);                                                                                       \
        static_assert(std::is_base_of_v<Base_, Self_>, "the C++ base must be the managed base");                       \
    }                                                                                                                  \
                                                                                                                       \
private:                                                                                                               \
    static_assert(true)
#define ZZ_CLASS(Self_, Base_) ZZ_CLASS_EX(Self_, Base_, ::Managed::kTypeAttrPublic)

// A class declared inside a managed class: named "Outer/Inner" in the outer class's namespace
// (its own namespace is empty). Declare it before or after the outer class's members.
#define ZZ_NESTED_CLASS_EX(Self_, Outer_, Base_, flags_)                                                               \
    ZZ_DETAIL_CLASS_COMMON(Self_);                                                                                     \
    using ZzBase = Base_;                                                                                              \
    static void ZzDescribe(::Managed::ClassDesc& zzDesc)                                                               \
    {                                                                                                                  \
        zzDesc.name = #Self_;                                                                                          \
        zzDesc.nameSpace = "";                                                                                         \
        zzDesc.nestingClass = ::Managed::ClassOf<Outer_>();                                                            \
        zzDesc.parent = ::Managed::ClassOf<Base_>();                                                                   \
        zzDesc.flags = (flags_);                                                                                       \
        static_assert(std::is_base_of_v<Base_, Self_>, "the C++ base must be the managed base");                       \
    }                                                                                                                  \
                                                                                                                       \
private:                                                                                                               \
    static_assert(true)

// A value type (plain struct without header); field offsets are from the value's start.
#define ZZ_STRUCT(Self_)                                                                                               \
    ZZ_DETAIL_CLASS_COMMON(Self_);                                                                                     \
    static void ZzDescribe(::Managed::ClassDesc& zzDesc)                                                               \
    {                                                                                                                  \
        zzDesc.name = #Self_;                                                                                          \
        zzDesc.nameSpace = kZzManagedNamespace;                                                                        \
        zzDesc.parent = ::Managed::ClassOf<::System::ValueType>();                                                     \
        zzDesc.kind = ::Managed::ClassKind::ValueType;                                                                 \
        zzDesc.code = ::Managed::ElementType::ValueType;                                                               \
        zzDesc.flags = ::Managed::kTypeAttrPublic | ::Managed::kTypeAttrSealed;                                        \
    }                                                                                                                  \
    static_assert(true)

// An interface: an empty C++ tag; its methods are declared with ZZ_ABSTRACT_METHOD.
#define ZZ_INTERFACE(Self_)                                                                                            \
    ZZ_DETAIL_CLASS_COMMON(Self_);                                                                                     \
    static void ZzDescribe(::Managed::ClassDesc& zzDesc)                                                               \
    {                                                                                                                  \
        zzDesc.name = #Self_;                                                                                          \
        zzDesc.nameSpace = kZzManagedNamespace;                                                                        \
        zzDesc.kind = ::Managed::ClassKind::Interface;                                                                 \
        zzDesc.flags = ::Managed::kTypeAttrPublic | ::Managed::kTypeAttrInterface | ::Managed::kTypeAttrAbstract;      \
        zzDesc.size = 0;                                                                                               \
    }                                                                                                                  \
    static_assert(true)

// An enumeration; at namespace scope, in the enum's own namespace.
#define ZZ_ENUM(Enum_)                                                                                                 \
    inline ::Managed::Class* ZzEnumClass(Enum_*)                                                                       \
    {                                                                                                                  \
        static ::Managed::Class* const zzClass = ::Managed::detail::CreateEnumClass(                                   \
            #Enum_, kZzManagedNamespace, ::Managed::ClassOf<std::underlying_type_t<Enum_>>(), sizeof(Enum_));          \
        return zzClass;                                                                                                \
    }                                                                                                                  \
    static_assert(true)

#define ZZ_DETAIL_SLOT(counter_, ...)                                                                                  \
    static void ZzMember(::Managed::detail::MemberSlot<counter_>, ::Managed::ClassBuilder& zzBuilder)                  \
    {                                                                                                                  \
        __VA_ARGS__;                                                                                                   \
    }                                                                                                                  \
    static_assert(true)

#define ZZ_DETAIL_FIELD(Type_, name_, flags_, counter_)                                                                \
    Type_ name_;                                                                                                       \
    ZZ_DETAIL_SLOT(counter_, ::Managed::detail::AttachValueMembers<Type_>();                                           \
                   ZZ_OFFSETOF_BEGIN zzBuilder.AddField(#name_, ::Managed::TypeOf<Type_>(),                            \
                                                                  offsetof(ZzSelf, name_), (flags_));                  \
                   ZZ_OFFSETOF_END)

// An instance field: declares the member and records it (public / private access flags).
#define ZZ_FIELD(Type_, name_) ZZ_DETAIL_FIELD(Type_, name_, ::Managed::kFieldAttrPublic, __COUNTER__)
#define ZZ_PRIVATE_FIELD(Type_, name_) ZZ_DETAIL_FIELD(Type_, name_, ::Managed::kFieldAttrPrivate, __COUNTER__)
#define ZZ_FIELD_FLAGS(Type_, name_, flags_) ZZ_DETAIL_FIELD(Type_, name_, flags_, __COUNTER__)

// Records a field declared in a layout base (EngineObjectData's m_InstanceID, m_CachedPtr).
#define ZZ_LAYOUT_FIELD(name_, flags_)                                                                                 \
    ZZ_DETAIL_SLOT(__COUNTER__,                                                                                        \
                   ZZ_OFFSETOF_BEGIN zzBuilder.AddField(#name_, ::Managed::TypeOf<decltype(ZzSelf::name_)>(),          \
                                                        offsetof(ZzSelf, name_), (flags_));                            \
                   ZZ_OFFSETOF_END)

// A static field in static storage (scanned by the collector).
#define ZZ_DETAIL_STATIC_FIELD(Type_, name_, counter_)                                                                 \
    static inline Type_ name_{};                                                                                       \
    ZZ_DETAIL_SLOT(counter_, ::Managed::detail::AttachValueMembers<Type_>();                                           \
                   zzBuilder.AddStaticField(#name_, ::Managed::TypeOf<Type_>(), &name_,                                \
                                                      ::Managed::kFieldAttrPublic | ::Managed::kFieldAttrStatic))
#define ZZ_STATIC_FIELD(Type_, name_) ZZ_DETAIL_STATIC_FIELD(Type_, name_, __COUNTER__)

// Records a method declared in the class (static or instance, deduced).
#define ZZ_METHOD(name_) ZZ_DETAIL_SLOT(__COUNTER__, zzBuilder.AddMethodFrom<&ZzSelf::name_>(#name_))
// One overload of an overloaded method; Sig_ is its function type, e.g. void(int32_t).
#define ZZ_METHOD_SIG(name_, Sig_)                                                                                     \
    ZZ_DETAIL_SLOT(__COUNTER__,                                                                                        \
                   zzBuilder.AddMethodFrom<::Managed::detail::SelectOverload<ZzSelf, Sig_>(&ZzSelf::name_)>(#name_))
// A method whose managed name is not a C++ name (".ctor", "op_Equality").
#define ZZ_METHOD_NAMED(managedName_, name_)                                                                           \
    ZZ_DETAIL_SLOT(__COUNTER__, zzBuilder.AddMethodFrom<&ZzSelf::name_>(managedName_))
// A method returning an object whose managed result type is one of its interfaces (a plain
// interface is a C++ tag, so the C++ result is System::Object*); explicit implementations
// such as "System.Collections.IEnumerable.GetEnumerator".
#define ZZ_METHOD_RETURNING(managedName_, name_, Interface_)                                                           \
    ZZ_DETAIL_SLOT(__COUNTER__, zzBuilder.AddMethodFrom<&ZzSelf::name_>(managedName_)->m_ReturnType =                  \
                                    &::Managed::ClassOf<Interface_>()->m_ByValType)
// The parameterless constructor the runtime runs for InvokeDefaultConstructor.
#define ZZ_CONSTRUCTOR(name_) ZZ_METHOD_NAMED(".ctor", name_)
// A method without code (interfaces, abstract methods); Sig_ is its function type.
#define ZZ_ABSTRACT_METHOD(name_, Sig_) ZZ_DETAIL_SLOT(__COUNTER__, zzBuilder.AddAbstractMethod<Sig_>(#name_))

#define ZZ_IMPLEMENTS(Interface_)                                                                                      \
    ZZ_DETAIL_SLOT(__COUNTER__, zzBuilder.AddInterface(::Managed::detail::AttachedClassOf<Interface_>()))
// A custom attribute on the member declared just before (or the class before any member).
#define ZZ_ATTRIBUTE(Attribute_) ZZ_DETAIL_SLOT(__COUNTER__, zzBuilder.AddAttribute(::Managed::ClassOf<Attribute_>()))
// As ZZ_ATTRIBUTE with a function void(Attribute_*) that stores the constructor arguments.
#define ZZ_ATTRIBUTE_INIT(Attribute_, init_)                                                                           \
    ZZ_DETAIL_SLOT(__COUNTER__, zzBuilder.AddAttribute(::Managed::ClassOf<Attribute_>(),                               \
                                                       &::Managed::detail::AttributeInitThunk<Attribute_, init_>))
// A custom attribute on the parameter at position_ (from 0) of the method declared just before.
#define ZZ_PARAMETER_ATTRIBUTE(position_, Attribute_)                                                                  \
    ZZ_DETAIL_SLOT(__COUNTER__, zzBuilder.AddParameterAttribute((position_), ::Managed::ClassOf<Attribute_>()))
#define ZZ_PARAMETER_ATTRIBUTE_INIT(position_, Attribute_, init_)                                                      \
    ZZ_DETAIL_SLOT(__COUNTER__,                                                                                        \
                   zzBuilder.AddParameterAttribute((position_), ::Managed::ClassOf<Attribute_>(),                      \
                                                   &::Managed::detail::AttributeInitThunk<Attribute_, init_>))
// A custom attribute on the class itself, wherever it is written.
#define ZZ_CLASS_ATTRIBUTE(Attribute_)                                                                                 \
    ZZ_DETAIL_SLOT(__COUNTER__, zzBuilder.AddClassAttribute(::Managed::ClassOf<Attribute_>()))
#define ZZ_CLASS_ATTRIBUTE_INIT(Attribute_, init_)                                                                     \
    ZZ_DETAIL_SLOT(__COUNTER__,                                                                                        \
                   zzBuilder.AddClassAttribute(::Managed::ClassOf<Attribute_>(),                                       \
                                               &::Managed::detail::AttributeInitThunk<Attribute_, init_>))
