#pragma once
// Bound member-function callbacks: an object pointer and a member-function pointer, empty
// when both are null. Copyable values; calling an empty delegate is the caller's fault.

#include <functional>

template <class A1, class A2, class R> class FastDelegate2
{
public:
    FastDelegate2() = default;
    template <class T> FastDelegate2(T* object, R (T::*method)(A1, A2))
    {
        if (object != nullptr && method != nullptr)
            m_Call = [object, method](A1 a1, A2 a2) { return (object->*method)(a1, a2); };
    }
    bool empty() const { return !m_Call; }
    R operator()(A1 a1, A2 a2) const { return m_Call(a1, a2); }

private:
    std::function<R(A1, A2)> m_Call;
};

template <class A1, class A2, class A3, class A4, class R> class FastDelegate4
{
public:
    FastDelegate4() = default;
    template <class T> FastDelegate4(T* object, R (T::*method)(A1, A2, A3, A4))
    {
        if (object != nullptr && method != nullptr)
            m_Call = [object, method](A1 a1, A2 a2, A3 a3, A4 a4) { return (object->*method)(a1, a2, a3, a4); };
    }
    bool empty() const { return !m_Call; }
    R operator()(A1 a1, A2 a2, A3 a3, A4 a4) const { return m_Call(a1, a2, a3, a4); }

private:
    std::function<R(A1, A2, A3, A4)> m_Call;
};
