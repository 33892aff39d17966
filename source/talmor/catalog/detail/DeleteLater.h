#pragma once
// The fields of a catalog's implementation, and what it does when its handle goes: nothing
// is delivered from then on, and when it has workers or queued jobs a detached thread stops
// them and drops what they posted meanwhile. The jobs and deliveries share the
// implementation, so it goes with the last of them and the handle's thread never waits.

#include "Basalt/source/lang/Mutex.h"
#include "source/talmor/core/Callbacks.h"
#include "source/talmor/catalog/Product.h"
#include "source/talmor/core/TaskDispatcher.h"
#include "source/talmor/core/Worker.h"

#include <atomic>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace bml
{
class IdentityBase;
}

namespace bml::catalog
{

// The fields both catalogs' implementations hold, in their order.
struct ImplFields
{
    // Readers get a copy taken under the lock: a worker may be replacing the list.
    std::vector<PaymentProduct> copyProducts()
    {
        lang::Mutex::Lock lock(mutex);
        return products;
    }

    IdentityBase* identity = nullptr;
    std::string clientBundleId;
    std::vector<PaymentProduct> products;
    std::unique_ptr<TaskDispatcher> dispatcher{new TaskDispatcher(true, false, 3, 1)};
    std::atomic<bool> destroyed{false};
    lang::Mutex mutex;
};

template <class Impl> void deleteLater(const std::shared_ptr<Impl>& impl)
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
    impl->destroyed.store(true);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    cancelCallbacks(impl.get());
    if (impl->dispatcher->getThreadCount() == 0 && impl->dispatcher->getQueueSize() == 0)
        return;
    auto stop = [impl] {
        impl->dispatcher->stop();
        cancelCallbacks(impl.get());
    };
    try
    {
        runDetached(stop);
    }
    catch (const std::exception&)
    {
        // No thread to wait on: the workers are stopped here.
        stop();
    }
}

} // namespace bml::catalog
