#pragma once
// The general pasteboard: one text shared by the program's views. This layer keeps it in
// the process; nothing reaches the desktop's clipboard. Main thread only.

#include <string>

namespace UIKit
{

class Pasteboard
{
public:
    static Pasteboard& General();
    void SetString(const std::string& text) { m_String = text; }
    const std::string& GetString() const { return m_String; }

private:
    std::string m_String;
};

} // namespace UIKit
