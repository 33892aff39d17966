#pragma once
// What the transfer kinds need to know about a field's C++ type: the type-tree name of
// basic values, containers and their elements, and whether a type can hold object
// references (fields that cannot are skipped by the reference-remapping transfer).

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace serialize_detail
{
template <class T>
struct BasicTypeName
{
    static constexpr const char* kName = nullptr;
};
#define ZZ_BASIC_TYPE_NAME(Type, Name)                                                                     \
    template <>                                                                                            \
    struct BasicTypeName<Type>                                                                             \
    {                                                                                                      \
        static constexpr const char* kName = Name;                                                         \
    };
ZZ_BASIC_TYPE_NAME(bool, "bool")
ZZ_BASIC_TYPE_NAME(char, "char")
ZZ_BASIC_TYPE_NAME(unsigned char, "UInt8")
ZZ_BASIC_TYPE_NAME(signed char, "SInt8")
ZZ_BASIC_TYPE_NAME(unsigned short, "UInt16")
ZZ_BASIC_TYPE_NAME(short, "SInt16")
ZZ_BASIC_TYPE_NAME(int, "int")
ZZ_BASIC_TYPE_NAME(unsigned int, "unsigned int")
ZZ_BASIC_TYPE_NAME(float, "float")
ZZ_BASIC_TYPE_NAME(long, "SInt64")
ZZ_BASIC_TYPE_NAME(long long, "SInt64")
ZZ_BASIC_TYPE_NAME(unsigned long, "UInt64")
ZZ_BASIC_TYPE_NAME(unsigned long long, "UInt64")
ZZ_BASIC_TYPE_NAME(double, "double")
#undef ZZ_BASIC_TYPE_NAME

template <class T>
inline constexpr bool kIsBasic = BasicTypeName<T>::kName != nullptr;

template <class T>
inline constexpr bool kIsString = std::is_same_v<T, std::string>;

template <class T>
struct PairTraits
{
    static constexpr bool kIsPair = false;
};
template <class A, class B>
struct PairTraits<std::pair<A, B>>
{
    static constexpr bool kIsPair = true;
};

enum class ContainerKind
{
    None,
    Vector,
    Set,
    Map,
};

template <class T>
struct ContainerTraits
{
    static constexpr ContainerKind kKind = ContainerKind::None;
};
template <class T, class A>
struct ContainerTraits<std::vector<T, A>>
{
    static constexpr ContainerKind kKind = ContainerKind::Vector;
    static constexpr const char* kName = "vector";
    using Element = T;
};
template <class T, class C, class A>
struct ContainerTraits<std::set<T, C, A>>
{
    static constexpr ContainerKind kKind = ContainerKind::Set;
    static constexpr const char* kName = "set";
    using Element = T;
};
template <class K, class V, class C, class A>
struct ContainerTraits<std::map<K, V, C, A>>
{
    static constexpr ContainerKind kKind = ContainerKind::Map;
    static constexpr const char* kName = "map";
    using Element = std::pair<K, V>;
};

// A multimap reads back in stream order: equal keys keep the order they were written in.
template <class K, class V, class C, class A>
struct ContainerTraits<std::multimap<K, V, C, A>>
{
    static constexpr ContainerKind kKind = ContainerKind::Map;
    static constexpr const char* kName = "map";
    using Element = std::pair<K, V>;
};

template <class T>
inline constexpr bool kIsContainer = ContainerTraits<T>::kKind != ContainerKind::None;

template <class T>
concept HasTypeString = requires {
    { T::GetTypeString() } -> std::convertible_to<const char*>;
};

// Plain values and texts hold no references; containers hold what their elements hold;
// structures may hold any.
template <class T>
constexpr bool MayHoldReferences()
{
    if constexpr (kIsBasic<T> || kIsString<T> || std::is_enum_v<T>)
        return false;
    else if constexpr (PairTraits<T>::kIsPair)
        return MayHoldReferences<typename T::first_type>() || MayHoldReferences<typename T::second_type>();
    else if constexpr (kIsContainer<T>)
        return MayHoldReferences<typename ContainerTraits<T>::Element>();
    else
        return true;
}

// Elements read as one block of bytes.
template <class T>
inline constexpr bool kIsBlockElement = kIsBasic<T> && !std::is_same_v<T, bool>;
} // namespace serialize_detail
