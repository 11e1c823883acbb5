#pragma once
// Turns the bytes a timer sends into lines. Bytes are kept as they arrive;
// a line is handed out only once its end-of-line character has come, so a
// line split by the link (a TCP segment, a slow serial port) is never read
// as a shorter line. Characters are filtered as they are handed out.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vexal {

// How the bytes of one link are cut and filtered.
struct LineRules {
    int eol = 13;          // code that ends a line; 255 = no end character
    int fieldSep = 0;      // separator code that passes the filter (0 = none)
    bool passAll = false;  // every character but NUL passes (learning a line end)
    bool ackMode = false;  // ACK and NAK pass (answers to framed commands)
    // With no end character, lines of this many characters (0: everything
    // waiting is one piece).
    int fixedLength = 0;
};

// Code a backspace is stored as when it passes the filter.
inline constexpr char StoredBackspace = 29;

class LineCutter {
public:
    // A partial line longer than this without its end is noise: dropped.
    static constexpr std::size_t MaxPartial = 4096;

    void push(std::string_view bytes);

    // The next complete line, filtered, ending with its end-of-line
    // character; nothing while the line is incomplete. With no end
    // character (eol 255) a fixed-length piece, or everything waiting.
    std::optional<std::string> nextLine(const LineRules& rules);

    // The waiting bytes from the offset-th on, filtered, up to and including
    // the first end of line; taken even without their end (the answer to a
    // command, not a timer line). Bytes before the offset stay waiting.
    std::string takeFrom(std::size_t offset, const LineRules& rules, bool* sawEol = nullptr);
    // The same without taking them.
    std::string peekFrom(std::size_t offset, const LineRules& rules, bool* sawEol = nullptr) const;

    // Everything waiting, filtered, without cutting.
    std::string takeAll(const LineRules& rules);

    void clear();
    bool empty() const { return head_ >= buf_.size(); }
    std::size_t pendingBytes() const { return buf_.size() - head_; }

private:
    // Appends c to out if it passes the filter; true when c is the line end.
    static bool filterInto(std::string& out, char c, const LineRules& rules);
    void consume(std::size_t n);

    std::string buf_;
    std::size_t head_ = 0;
};

}  // namespace vexal
