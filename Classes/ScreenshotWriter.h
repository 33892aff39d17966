#pragma once
// Writes captured frames as PNG files on threads of its own, so the frame that captured one
// goes on while it is encoded. Every member is main thread only; the threads start with the
// first shot and stop in Finish.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ScreenshotWriter
{
public:
    explicit ScreenshotWriter(int threadCount = 2, size_t maxQueued = 8);
    // Finishes (see Finish).
    ~ScreenshotWriter();
    ScreenshotWriter(const ScreenshotWriter&) = delete;
    ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;

    // Queues a frame of RGBA bytes, rows bottom first, for the file at path; it is written
    // as RGB, without its alpha. Waits while maxQueued shots are still unwritten.
    void Submit(std::string path, int width, int height, std::vector<uint8_t> pixels);
    // A buffer of that many bytes for the next shot's pixels: one a written shot left when
    // there is one (its bytes are the old shot's), else a new one.
    std::vector<uint8_t> TakeBuffer(size_t bytes);
    // The paths whose files could not be written since the last call, in the order queued.
    std::vector<std::string> TakeFailures();
    // Returns once every queued shot is written or has failed, with the threads stopped.
    void Finish();

private:
    struct Shot
    {
        size_t order;
        std::string path;
        int width;
        int height;
        std::vector<uint8_t> pixels;
    };
    struct Failure
    {
        size_t order;
        std::string path;
    };

    void WriterLoop();

    const int m_ThreadCount;
    const size_t m_MaxQueued;
    std::vector<std::thread> m_Threads;
    std::mutex m_Mutex;
    std::condition_variable m_Work;
    std::condition_variable m_Done;
    std::deque<Shot> m_Queue;
    std::vector<Failure> m_Failures;
    std::vector<std::vector<uint8_t>> m_Spare; // written shots' pixel buffers
    size_t m_Unwritten = 0; // queued or being written
    size_t m_Submitted = 0;
    bool m_Stopping = false;
};
