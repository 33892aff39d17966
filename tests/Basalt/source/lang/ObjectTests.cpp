// Reference counting: deletion on the last release, assignment order, weak blocks, and
// bound calls that keep their own copies.

#include "Basalt/source/lang/Functor.h"
#include "Basalt/source/lang/Object.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A Ptr is one pointer, so handler lists and queues of them hold plain pointer-sized slots;
// a weak block is its count, then its object.
static_assert(sizeof(lang::Ptr<lang::Object>) == sizeof(void*));
static_assert(offsetof(lang::WeakBlock, count) == 0 && offsetof(lang::WeakBlock, object) >= sizeof(int32_t));

struct Tracked : lang::Object
{
    explicit Tracked(std::vector<std::string>& journal, std::string name) : journal(journal), name(std::move(name)) {}
    ~Tracked() override { journal.push_back(name); }
    std::vector<std::string>& journal;
    std::string name;
    // An object this one owns.
    lang::Ptr<Tracked> child;
};

struct Derived : Tracked
{
    using Tracked::Tracked;
    ~Derived() override { journal.push_back("derived"); }
};

TEST(PtrTest, LastReleaseDeletesOnceThroughTheMostDerivedDestructor)
{
    std::vector<std::string> journal;
    {
        lang::Ptr<lang::Object> first(new Derived(journal, "base"));
        lang::Ptr<lang::Object> second = first;
        first = nullptr;
        EXPECT_TRUE(journal.empty());
    }
    EXPECT_EQ((std::vector<std::string>{"derived", "base"}), journal);
}

TEST(PtrTest, SelfAssignmentKeepsTheObjectAndItsCount)
{
    std::vector<std::string> journal;
    lang::Ptr<Tracked> held(new Tracked(journal, "a"));
    lang::Ptr<Tracked>& alias = held;
    held = alias;
    held = held.get();
    EXPECT_TRUE(journal.empty());
    // Still exactly one reference: the one release deletes it.
    held = nullptr;
    EXPECT_EQ((std::vector<std::string>{"a"}), journal);
}

TEST(PtrTest, AssignmentTakesTheNewTargetBeforeDeletingTheOld)
{
    std::vector<std::string> journal;
    lang::Ptr<Tracked> holder(new Tracked(journal, "a"));
    holder->child = new Tracked(journal, "b");
    // A's death releases its own reference to B; B lives on as the holder's new target.
    holder = holder->child.get();
    EXPECT_EQ((std::vector<std::string>{"a"}), journal);
    EXPECT_EQ("b", holder->name);
    holder = nullptr;
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), journal);
}

TEST(PtrTest, CountsStayExactWhenCopiedOnManyThreads)
{
    std::vector<std::string> journal;
    lang::Ptr<Tracked> shared(new Tracked(journal, "shared"));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([shared] {
            for (int i = 0; i < 20000; ++i)
            {
                lang::Ptr<Tracked> copy = shared;
                copy = nullptr;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_TRUE(journal.empty());
    shared = nullptr;
    EXPECT_EQ((std::vector<std::string>{"shared"}), journal);
}

TEST(WeakPtrTest, BlockOutlivesItsObjectWhileWeakHoldersRemain)
{
    std::vector<std::string> journal;
    lang::WeakPtr<Tracked> weak;
    {
        lang::Ptr<Tracked> strong(new Tracked(journal, "a"));
        weak.reset(strong.get());
        lang::WeakPtr<Tracked> other = weak;
        EXPECT_EQ(strong.get(), other.get());
        EXPECT_EQ(strong.get(), weak.lock().get());
    }
    EXPECT_EQ(1u, journal.size());
    EXPECT_EQ(nullptr, weak.get());
    EXPECT_FALSE(weak.lock());

    // The object's death detaches it from the block and drops only its own count.
    lang::WeakBlock* block = nullptr;
    {
        lang::Ptr<Tracked> strong(new Tracked(journal, "b"));
        block = strong->acquireWeakBlock();
        ASSERT_EQ(2, block->count.load());
        EXPECT_EQ(strong.get(), block->object.load());
    }
    EXPECT_EQ(2u, journal.size());
    EXPECT_EQ(nullptr, block->object.load());
    EXPECT_EQ(1, block->count.load());
    delete block;
}

struct Recorder
{
    void take(const std::string& text) { seen.push_back(text); }
    std::vector<std::string> seen;
};

TEST(FunctorTest, BoundArgumentsAreCopiesAndCopiesAreIndependent)
{
    Recorder recorder;
    std::string text = "before";
    lang::Functor original(&Recorder::take, &recorder, text);
    text = "after";
    lang::Functor* copy = new lang::Functor(original);
    original = lang::Functor();
    (*copy)();
    delete copy;
    EXPECT_EQ((std::vector<std::string>{"before"}), recorder.seen);
    EXPECT_THROW(original(), std::bad_function_call);

    // A char buffer given for a const std::string& parameter is bound as a string of its own,
    // for a member and for a free function alike.
    char buffer[] = "first";
    lang::Functor member(&Recorder::take, &recorder, buffer);
    static std::vector<std::string> freeSeen;
    lang::Functor free(+[](const std::string& text) { freeSeen.push_back(text); }, buffer);
    buffer[0] = 'X';
    member();
    free();
    EXPECT_EQ((std::vector<std::string>{"before", "first"}), recorder.seen);
    EXPECT_EQ((std::vector<std::string>{"first"}), freeSeen);

    int total = 0;
    auto add = [&total](int a, int b) { total += a + b; };
    lang::Functor lambda(add, 2, 3);
    lang::Functor again = lambda;
    lambda();
    again();
    EXPECT_EQ(10, total);

    // Handing a functor on from a temporary copies it too: the one it came from keeps its call.
    lang::Functor handed(std::move(again));
    again();
    handed();
    EXPECT_EQ(20, total);
}
} // namespace
