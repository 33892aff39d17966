#pragma once
// Work lists that a call fills and empties again (the objects of a destruction, the awake
// queue of an activation), kept per thread for the next call instead of going back to the
// heap. A call made from inside another one (a message that destroys or activates more)
// takes a list of its own. Work is any movable type with clear(), such as a std::vector; a
// kept one is moved in, so a type whose default constructor reserves pays for that only once.

#include "foundation/Allocator/ThreadKept.h"

#include <cstddef>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

template <typename Work>
class KeptWork
{
public:
    KeptWork()
    {
        if (FreeLists* free = Free(); free != nullptr && !free->lists.empty())
        {
            m_Work.emplace(std::move(free->lists.back()));
            free->lists.pop_back();
        }
        else
            m_Work.emplace();
    }
    ~KeptWork()
    {
        m_Work->clear();
        if (FreeLists* free = Free())
            free->lists.push_back(std::move(*m_Work));
    }
    KeptWork(const KeptWork&) = delete;
    KeptWork& operator=(const KeptWork&) = delete;

    Work& operator*() { return *m_Work; }
    Work* operator->() { return &*m_Work; }

private:
    struct FreeLists
    {
        std::vector<Work> lists;
    };
    // Null once the thread's lists are gone (the thread ends): work then just goes.
    static FreeLists* Free()
    {
        return ThreadKept<FreeLists>();
    }

    std::optional<Work> m_Work;
};

// Emptied containers of destroyed objects (a game object's component list, a renderer's
// material list), kept per thread for the next object of the kind made on that thread to
// take with their room. Containers with less room than kLeastRoom are let go; at most kMost
// wait on a thread. Past kSpillAt on the giving thread they wait on a list the threads
// share (at most kMost), which a thread whose own list is empty takes from: the loading
// thread makes a level's objects, the main thread destroys the level before's.
template <typename Container, size_t kLeastRoom = 1, size_t kMost = 2048>
class KeptStorage
{
public:
    // Gives an empty container the room a kept one has (none when none waits).
    static void Take(Container& container)
    {
        if (container.capacity() != 0)
            return;
        Lists* lists = Get();
        if (lists == nullptr)
            return;
        if (!lists->kept.empty())
        {
            container = std::move(lists->kept.back());
            lists->kept.pop_back();
            return;
        }
        if (Shared* shared = GetShared())
        {
            std::lock_guard<std::mutex> guard(shared->lock);
            if (shared->kept.empty())
                return;
            container = std::move(shared->kept.back());
            shared->kept.pop_back();
        }
    }
    // Empties the container and keeps its room for the next Take.
    static void Give(Container& container)
    {
        container.clear();
        Lists* lists = Get();
        if (lists == nullptr || container.capacity() < kLeastRoom)
            return;
        if (lists->kept.size() >= kSpillAt)
            if (Shared* shared = GetShared())
            {
                std::lock_guard<std::mutex> guard(shared->lock);
                if (shared->kept.size() < kMost)
                {
                    shared->kept.push_back(std::move(container));
                    return;
                }
            }
        if (lists->kept.size() < kMost)
            lists->kept.push_back(std::move(container));
    }

private:
    static constexpr size_t kSpillAt = kMost < 64 ? kMost : 64;
    struct Lists
    {
        std::vector<Container> kept;
    };
    struct Shared
    {
        std::mutex lock;
        std::vector<Container> kept;
    };
    static Lists* Get()
    {
        return ThreadKept<Lists>();
    }
    // Made once and never destroyed: a thread may give back during the process's exit.
    static Shared* GetShared()
    {
        if constexpr (!kKeepFreedBlocks)
            return nullptr;
        static Shared* shared = new Shared();
        return shared;
    }
};
