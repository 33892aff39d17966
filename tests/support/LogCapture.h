#pragma once
// Captures everything the console printers write while in scope, so tests can
// assert on exact log texts. Not nestable; main-thread use.

#include <string>
#include <vector>

class LogCapture
{
public:
    // passThrough: also let the text reach the console file.
    explicit LogCapture(bool passThrough = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Everything printed so far, in order.
    std::string Text() const;
    // Each printer call with its console level.
    struct Entry { int level; std::string text; };
    std::vector<Entry> Entries() const;
    bool Contains(const std::string& fragment) const;
    int Count(const std::string& fragment) const;
    void Clear();
};
