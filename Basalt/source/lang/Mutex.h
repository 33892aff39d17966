#pragma once
// lang::Mutex: a recursive mutex shared by its copies; lang::Mutex::Lock holds it for a scope.

#include "Basalt/source/lang/Object.h"

namespace lang
{
class Mutex
{
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex& other);
    Mutex& operator=(const Mutex& other);

    void lock();
    // True when the mutex was taken without blocking (also when this thread holds it).
    bool tryLock();
    void unlock();

    class Lock
    {
    public:
        explicit Lock(Mutex& mutex) : m_Mutex(&mutex) { m_Mutex->lock(); }
        ~Lock() { m_Mutex->unlock(); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        Mutex* m_Mutex;
    };

    class MutexImpl;

private:
    Ptr<MutexImpl> m_Impl;
};
} // namespace lang
