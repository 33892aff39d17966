#pragma once
// lang::Functor: a copyable bound call. Every argument is stored by value (a parameter
// taken by const reference keeps its own copy); copies clone the bound call, so a copy
// handed to another thread shares nothing with the original.

#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

namespace lang
{
class FuncBase
{
public:
    virtual void call() = 0;
    virtual FuncBase* clone() const = 0;
    virtual ~FuncBase() = default;
};

// Calls a member function on an object with stored arguments (references to the stored
// copies, or copies for by-value parameters).
template <class R, class C, class M, class O, class... A> R callFunc(M C::*member, O* object, A&... arguments)
{
    return static_cast<R>((object->*member)(arguments...));
}

// One variadic template stands for the fixed arities: F is a free function, a member
// function (the first bound value is the object pointer) or a callable object.
template <class F, class... A> class Func : public FuncBase
{
public:
    explicit Func(F function, A... values) : m_Function(std::move(function)), m_Values(std::move(values)...) {}
    void call() override
    {
        if constexpr (std::is_member_function_pointer_v<F>)
            std::apply([this](auto& object, auto&... arguments) { callFunc<void>(m_Function, object, arguments...); },
                       m_Values);
        else
            std::apply(m_Function, m_Values);
    }
    FuncBase* clone() const override { return new Func(*this); }

private:
    F m_Function;
    std::tuple<A...> m_Values;
};

// The bound-call forms by arity: R is the target's result, F the function or member
// pointer, then the stored values (the object pointer first for a member).
template <class R, class F, class A1> using Func1 = Func<F, A1>;
template <class R, class F, class A1, class A2> using Func2 = Func<F, A1, A2>;
template <class R, class F, class A1, class A2, class A3> using Func3 = Func<F, A1, A2, A3>;
template <class R, class F, class A1, class A2, class A3, class A4> using Func4 = Func<F, A1, A2, A3, A4>;
template <class R, class F, class A1, class A2, class A3, class A4, class A5>
using Func5 = Func<F, A1, A2, A3, A4, A5>;
template <class R, class F, class A1, class A2, class A3, class A4, class A5, class A6>
using Func6 = Func<F, A1, A2, A3, A4, A5, A6>;
template <class R, class F, class A1, class A2, class A3, class A4, class A5, class A6, class A7>
using Func7 = Func<F, A1, A2, A3, A4, A5, A6, A7>;

class Functor
{
public:
    Functor() = default;
    template <class F, class... A,
              class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Functor>>>
    explicit Functor(F&& function, A&&... values)
        : m_Call(new Func<std::decay_t<F>, std::decay_t<A>...>(std::forward<F>(function),
                                                                 std::forward<A>(values)...))
    {
    }
    Functor(const Functor& other) : m_Call(other.m_Call ? other.m_Call->clone() : nullptr) {}
    Functor(Functor&& other) noexcept = default;
    Functor& operator=(const Functor& other)
    {
        if (this != &other)
            m_Call.reset(other.m_Call ? other.m_Call->clone() : nullptr);
        return *this;
    }
    Functor& operator=(Functor&& other) noexcept = default;

    // Runs the bound call; an empty functor throws std::bad_function_call.
    void operator()() const
    {
        if (!m_Call)
            throw std::bad_function_call();
        m_Call->call();
    }
    bool empty() const { return !m_Call; }

private:
    std::unique_ptr<FuncBase> m_Call;
};
} // namespace lang
