#pragma once
// Work lists that a call fills and empties again (the objects of a destruction, the awake
// queue of an activation), kept per thread for the next call instead of going back to the
// heap. A call made from inside another one (a message that destroys or activates more)
// takes a list of its own. Work is any movable type with clear(), such as a std::vector; a
// kept one is moved in, so a type whose default constructor reserves pays for that only once.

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
        ~FreeLists() { s_Gone = true; }
    };
    // Null once the thread's lists are gone (the thread ends): work then just goes.
    static FreeLists* Free()
    {
        if (s_Gone)
            return nullptr;
        thread_local FreeLists free;
        return &free;
    }
    static inline thread_local bool s_Gone = false;

    std::optional<Work> m_Work;
};
