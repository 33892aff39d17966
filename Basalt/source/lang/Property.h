#pragma once
// A value that announces its changes. Every property of one value type shares one CHANGED
// event; its handlers get the property that changed and the value it had before. The
// event is called at once, on the thread that sets the value.

#include "Basalt/source/lang/Event.h"

#include <string>
#include <utility>
#include <vector>

namespace lang
{
// Keeps the value and tells whether a new one differs from it.
template <class T> class ValueAccessorModifier
{
public:
    ValueAccessorModifier() = default;
    explicit ValueAccessorModifier(T value) : m_Value(std::move(value)) {}

    const T& get() const { return m_Value; }
    // Stores value; false when it equals the stored one (nothing is stored then).
    bool set(const T& value)
    {
        if (m_Value == value)
            return false;
        m_Value = value;
        return true;
    }

private:
    T m_Value{};
};

template <class T, class Modifier = ValueAccessorModifier<T>> class Property
{
public:
    using ChangedEvent = event::Event<void(Property*, const T&)>;
    static const ChangedEvent CHANGED;

    Property() = default;
    explicit Property(T value) : m_Modifier(std::move(value)) {}
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

    const T& get() const { return m_Modifier.get(); }
    operator const T&() const { return get(); }

    // Stores value and, when it differs from the old one, calls CHANGED with the old one.
    void set(const T& value)
    {
        T previous = m_Modifier.get();
        if (m_Modifier.set(value))
            event::call(CHANGED, this, previous);
    }
    Property& operator=(const T& value)
    {
        set(value);
        return *this;
    }

private:
    Modifier m_Modifier;
};

template <class T, class Modifier> const typename Property<T, Modifier>::ChangedEvent Property<T, Modifier>::CHANGED;

// The value types whose CHANGED events exist from static initialisation on.
extern template class Property<bool>;
extern template class Property<char>;
extern template class Property<signed char>;
extern template class Property<unsigned char>;
extern template class Property<short>;
extern template class Property<unsigned short>;
extern template class Property<int>;
extern template class Property<unsigned int>;
extern template class Property<long>;
extern template class Property<unsigned long>;
extern template class Property<long long>;
extern template class Property<unsigned long long>;
extern template class Property<float>;
extern template class Property<double>;
extern template class Property<long double>;
extern template class Property<std::string>;
extern template class Property<std::vector<std::string>>;
} // namespace lang
