/*
 * Encodes captured RGBA frames to PNG files on background threads. Submit queues a shot and a
 * WriterLoop thread takes it, converts it to RGB and writes it with the mutex released, then hands
 * back its pixel buffer for TakeBuffer and any failed path for TakeFailures. One mutex guards the
 * queue, the spare buffers, the failures and the counters; m_Work wakes the writers, and m_Done
 * wakes a caller waiting in Submit or Finish.
 */
#include "Classes/ScreenshotWriter.h"

#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/PNGImage.h"
#include "Runtime/Image/TextureFormat.h"

#include <algorithm>

// Both values are raised to at least 1: with no threads nothing would drain the queue, and with a
// limit of 0 the wait in Submit could not end.
ScreenshotWriter::ScreenshotWriter(int threadCount, size_t maxQueued)
    : m_ThreadCount(std::max(threadCount, 1)), m_MaxQueued(std::max<size_t>(maxQueued, 1))
{
}

ScreenshotWriter::~ScreenshotWriter()
{
    Finish();
}

void ScreenshotWriter::Submit(std::string path, int width, int height, std::vector<uint8_t> pixels)
{
    std::unique_lock lock(m_Mutex);
    // Finish empties m_Threads, so a Submit after it starts a new set; m_Stopping must be cleared
    // first or the new threads would leave as soon as the queue is empty.
    if (m_Threads.empty())
    {
        m_Stopping = false;
        for (int i = 0; i < m_ThreadCount; ++i)
            m_Threads.emplace_back([this] { WriterLoop(); });
    }
    // Shots being encoded count too, so with a limit of 8, two in the writers and six queued make
    // the caller wait.
    m_Done.wait(lock, [this] { return m_Unwritten < m_MaxQueued; });
    m_Queue.push_back(Shot{m_Submitted++, std::move(path), width, height, std::move(pixels)});
    ++m_Unwritten;
    m_Work.notify_one();
}

std::vector<uint8_t> ScreenshotWriter::TakeBuffer(size_t bytes)
{
    std::vector<uint8_t> buffer;
    {
        std::lock_guard lock(m_Mutex);
        // Only an exact size match is reused, so the caller never has to resize what it gets.
        for (size_t i = 0; i < m_Spare.size(); ++i)
            if (m_Spare[i].size() == bytes)
            {
                buffer.swap(m_Spare[i]);
                m_Spare.erase(m_Spare.begin() + ptrdiff_t(i));
                return buffer;
            }
    }
    buffer.resize(bytes);
    return buffer;
}

std::vector<std::string> ScreenshotWriter::TakeFailures()
{
    std::vector<Failure> failures;
    {
        std::lock_guard lock(m_Mutex);
        failures.swap(m_Failures);
    }
    // Several writers can finish out of turn; the submission number restores the queue order.
    std::sort(failures.begin(), failures.end(), [](const Failure& a, const Failure& b) { return a.order < b.order; });
    std::vector<std::string> paths;
    paths.reserve(failures.size());
    for (Failure& failure : failures)
        paths.push_back(std::move(failure.path));
    return paths;
}

void ScreenshotWriter::Finish()
{
    std::vector<std::thread> threads;
    {
        std::unique_lock lock(m_Mutex);
        m_Done.wait(lock, [this] { return m_Unwritten == 0; });
        m_Stopping = true;
        // The threads are joined from a local list with the mutex released, since each needs it to
        // wake and see m_Stopping. A second Finish finds no threads and returns.
        threads.swap(m_Threads);
    }
    m_Work.notify_all();
    for (std::thread& thread : threads)
        thread.join();
}

void ScreenshotWriter::WriterLoop()
{
    std::unique_lock lock(m_Mutex);
    for (;;)
    {
        m_Work.wait(lock, [this] { return m_Stopping || !m_Queue.empty(); });
        // An empty queue here means m_Stopping is set; queued shots are taken before a thread
        // leaves.
        if (m_Queue.empty())
            return;
        Shot shot = std::move(m_Queue.front());
        m_Queue.pop_front();
        lock.unlock();

        bool written = false;
        // A frame of 100 by 50 must hold exactly 20000 bytes; any other size, or a side of 0 or
        // less, is reported as a failure without reading the pixels.
        if (shot.width > 0 && shot.height > 0 && shot.pixels.size() == size_t(shot.width) * size_t(shot.height) * 4)
        {
            // The screen has no transparency: the file holds the colour channels only.
            const ImageReference captured(shot.width, shot.height, shot.width * 4, TextureFormat::RGBA32,
                                          shot.pixels.data());
            Image image(shot.width, shot.height, TextureFormat::RGB24);
            image.BlitImage(captured, 0);
            written = image.HasData() && ConvertImageToPNGFile(image, shot.path);
        }
        lock.lock();
        // Kept for the next shots: one a writer thread.
        if (m_Spare.size() < size_t(m_ThreadCount))
            m_Spare.push_back(std::move(shot.pixels));
        shot.pixels = {};
        if (!written)
            m_Failures.push_back(Failure{shot.order, std::move(shot.path)});
        // Counted down only after the failure is recorded, so TakeFailures called after Finish
        // sees every failed shot.
        --m_Unwritten;
        m_Done.notify_all();
    }
}
