#pragma once
// The engine's UTF-16 text: code units with a length, owning its buffer (memory
// label "UTF16String") or borrowing someone else's. Main thread.

#include <cstdint>
#include <vector>

class UTF16String
{
public:
    UTF16String() = default;
    // From UTF-8; illegal UTF-8 gives the empty string, a sequence cut off by the
    // end of the text ends it there.
    explicit UTF16String(const char* utf8);
    // An owned copy of code units.
    UTF16String(const uint16_t* units, int32_t length);
    UTF16String(const UTF16String& other);
    // An owned buffer of the same length takes the copy in place.
    UTF16String& operator=(const UTF16String& other);
    // Takes the other's characters over (owned or borrowed); the other ends empty.
    UTF16String(UTF16String&& other) noexcept;
    UTF16String& operator=(UTF16String&& other) noexcept;
    ~UTF16String();

    // Points at characters owned elsewhere (a script string); they must outlive this.
    static UTF16String Borrow(const uint16_t* units, int32_t length);
    // The UTF-8 text converted as the constructor converts it, into the caller's buffer
    // (its storage kept from call to call), and borrowed from there.
    static UTF16String BorrowConverted(const char* utf8, std::vector<uint16_t>& buffer);

    const uint16_t* text = nullptr;
    int32_t length = 0;
    bool owns = false;

private:
    void CopyFrom(const uint16_t* units, int32_t count);
    void Release();
};
