#pragma once
// What a catalog's implementation does when its handle goes: nothing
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

// Readers get a copy taken under the lock: a worker may be replacing the list.
template <class Impl> std::vector<PaymentProduct> copyProducts(Impl& impl)
{
    lang::Mutex::Lock lock(impl.mutex);
    return impl.products;
}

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
