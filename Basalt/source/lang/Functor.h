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

// One variadic template stands for the fixed arities: F is a free function, a member
// function (the first bound value is the object pointer) or a callable object.
template <class F, class... A> class Func : public FuncBase
{
public:
    explicit Func(F function, A... values) : m_Function(std::move(function)), m_Values(std::move(values)...) {}
    void call() override { std::apply(m_Function, m_Values); }
    FuncBase* clone() const override { return new Func(*this); }

private:
    F m_Function;
    std::tuple<A...> m_Values;
};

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
