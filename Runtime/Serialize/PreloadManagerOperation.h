#pragma once
// An operation the preload queue runs: Perform on the loading thread, then, when it
// asks for it, CompleteOnMainThread on the main thread. Done flag, progress and
// priority are the base's fields; progress is written before the done flag, so a
// reader that sees done sees the final progress.

#include "Runtime/Serialize/AsyncOperation.h"

class PreloadManagerOperation : public AsyncOperation
{
public:
    bool IsDone() const override { return m_Done.load(std::memory_order_acquire); }
    float GetProgress() const override { return m_Progress.load(std::memory_order_acquire); }
    int GetPriority() const override { return m_Priority.load(std::memory_order_acquire); }
    void SetPriority(int priority) override { m_Priority.store(priority, std::memory_order_release); }

    // Loading thread, with the queue's loading lock held.
    virtual void Perform() = 0;
    // Main thread.
    virtual void CompleteOnMainThread() = 0;
    virtual bool NeedsMainThreadCompletion() const = 0;
    // Whether the main thread must wait for the queue in the coming frame.
    virtual bool MustCompleteNextFrame() const = 0;

protected:
    // Progress first, then (after a full barrier) the done flag.
    void MarkDone(float progress)
    {
        m_Progress.store(progress, std::memory_order_seq_cst);
        m_Done.store(true, std::memory_order_seq_cst);
    }
};
