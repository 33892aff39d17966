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

namespace detail
{
// The parameter types of a function or member function; none known for other callables.
template <class F> struct Params
{
    static constexpr bool known = false;
    static constexpr bool member = false;
    using type = std::tuple<>;
};
template <class R, class... P> struct Params<R (*)(P...)>
{
    static constexpr bool known = true;
    static constexpr bool member = false;
    using type = std::tuple<P...>;
};
template <class R, class... P> struct Params<R (*)(P...) noexcept> : Params<R (*)(P...)>
{
};
#define LANG_FUNCTOR_MEMBER_PARAMS(QUALIFIERS)                                                                       \
    template <class R, class C, class... P> struct Params<R (C::*)(P...) QUALIFIERS>                                 \
    {                                                                                                                \
        static constexpr bool known = true;                                                                          \
        static constexpr bool member = true;                                                                         \
        using type = std::tuple<P...>;                                                                               \
    };
LANG_FUNCTOR_MEMBER_PARAMS()
LANG_FUNCTOR_MEMBER_PARAMS(const)
LANG_FUNCTOR_MEMBER_PARAMS(noexcept)
LANG_FUNCTOR_MEMBER_PARAMS(const noexcept)
#undef LANG_FUNCTOR_MEMBER_PARAMS

// The stored form of one argument for a parameter P: an object argument is kept as it is (it
// owns its state, and is never sliced or narrowed to a view); a pointer, buffer or number
// becomes a plain value of the parameter's type, so a `const std::string&` parameter given a
// char buffer keeps a string of its own.
template <class P, class A> struct StoredArgument
{
    using Parameter = std::remove_cv_t<std::remove_reference_t<P>>;
    using Argument = std::decay_t<A>;
    using type = std::conditional_t<!std::is_class_v<Argument> && std::is_convertible_v<A, Parameter>, Parameter,
                                    Argument>;
};

template <class F, class Parameters, class Arguments, class = void> struct StoredCall;
// Unknown callables, or a count that does not match the target: the arguments as given.
template <class F, class... P, class... A>
struct StoredCall<F, std::tuple<P...>, std::tuple<A...>, std::enable_if_t<sizeof...(P) != sizeof...(A)>>
{
    using type = Func<F, std::decay_t<A>...>;
};
template <class F, class... P, class... A>
struct StoredCall<F, std::tuple<P...>, std::tuple<A...>, std::enable_if_t<sizeof...(P) == sizeof...(A)>>
{
    using type = Func<F, typename StoredArgument<P, A>::type...>;
};

template <class F, class... A> struct Stored
{
    using type = typename StoredCall<F, typename Params<F>::type, std::tuple<A...>>::type;
};
// A member function: the object pointer as given, then its parameters.
template <class F, class O, class... A>
    requires(Params<F>::member)
struct Stored<F, O, A...>
{
    using Rest = typename StoredCall<F, typename Params<F>::type, std::tuple<A...>>::type;
    template <class> struct WithObject;
    template <class... S> struct WithObject<Func<F, S...>>
    {
        using type = Func<F, std::decay_t<O>, S...>;
    };
    using type = typename WithObject<Rest>::type;
};
template <class F> struct Stored<F>
{
    using type = Func<F>;
};

// The free trampoline of a callable object bound alone: Func1<void, void (*)(L&), L>.
template <class L> void callStored(L& callable)
{
    callable();
}
} // namespace detail

class Functor
{
public:
    Functor() = default;
    template <class F, class... A,
              class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Functor>>>
    explicit Functor(F&& function, A&&... values) : m_Call(make(std::forward<F>(function), std::forward<A>(values)...))
    {
    }
    Functor(const Functor& other) : m_Call(other.m_Call ? other.m_Call->clone() : nullptr) {}
    Functor& operator=(const Functor& other)
    {
        if (this != &other)
            m_Call.reset(other.m_Call ? other.m_Call->clone() : nullptr);
        return *this;
    }

    // Runs the bound call; an empty functor throws std::bad_function_call.
    void operator()() const
    {
        if (!m_Call)
            throw std::bad_function_call();
        m_Call->call();
    }

private:
    // A callable object alone is held with a trampoline; functions, members and bound
    // arguments as the target's parameters say.
    template <class F, class... A> static FuncBase* make(F&& function, A&&... values)
    {
        using Target = std::decay_t<F>;
        if constexpr (sizeof...(A) == 0 && std::is_class_v<Target>)
            return new Func1<void, void (*)(Target&), Target>(&detail::callStored<Target>, std::forward<F>(function));
        else
            return new typename detail::Stored<Target, A&&...>::type(std::forward<F>(function),
                                                                     std::forward<A>(values)...);
    }

    std::unique_ptr<FuncBase> m_Call;
};
} // namespace lang
