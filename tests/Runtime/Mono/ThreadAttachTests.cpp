// Native threads that attach to the runtime, allocate and collect concurrently, then detach.

#include "Runtime/Mono/ScriptingAPI.h"
#include "tests/Runtime/Mono/MonoTestSupport.h"

#include <atomic>
#include <thread>
#include <vector>

namespace
{
// Runs six native threads that attach, fill a managed list, collect and detach while the main
// thread also allocates and collects. The threads report through two atomic counters, which are
// checked after all of them have been joined.
class ThreadAttachTest : public BridgeTest
{
};

using ObjectList = System::Collections::Generic::List<System::Object*>;

TEST_F(ThreadAttachTest, AttachedThreadsKeepTheirObjectsThroughCollections)
{
    constexpr int kThreads = 6;
    constexpr int kObjects = 3000;
    std::atomic<int> failures{0};
    std::atomic<int> attachedInside{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]()
            {
                // A fresh thread must start unattached. Leaving early also keeps attachedInside
                // below kThreads, so both final checks fail.
                if (scripting_thread_is_attached() || !scripting_thread_attach(scripting_domain_get()))
                {
                    ++failures;
                    return;
                }
                attachedInside += scripting_thread_is_attached() ? 1 : 0;
                {
                    // The list is referenced only from this thread's stack, so its survival
                    // depends on the collector scanning attached threads.
                    ObjectList* list = Managed::New<ObjectList>();
                    for (int i = 0; i < kObjects; ++i)
                    {
                        // Values are unique across threads: thread 2 at index 5 stores 6005.
                        list->Add(Managed::BoxValue<int32_t>(t * kObjects + i));
                        // Threads 0, 2 and 4 collect at indexes 0, 1000 and 2000, while the others
                        // are still allocating.
                        if (i % 1000 == 0 && t % 2 == 0)
                            scripting_gc_collect();
                    }
                    scripting_gc_collect();
                    for (int i = 0; i < kObjects; ++i)
                    {
                        if (Managed::UnboxValue<int32_t>(list->Get(i)) != t * kObjects + i)
                            ++failures;
                    }
                }
                // Detaching comes after the last use of the list.
                scripting_thread_detach();
                if (scripting_thread_is_attached())
                    ++failures;
            });
    }
    // The main thread keeps allocating and collecting meanwhile.
    for (int i = 0; i < 5; ++i)
    {
        for (int j = 0; j < 2000; ++j)
            scripting_object_new(GetMonoManager().GetCommonClasses().engineObject);
        scripting_gc_collect();
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(attachedInside.load(), kThreads);
}
} // namespace
