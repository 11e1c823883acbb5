/*
 * Collects a link's raw bytes in one string and cuts filtered lines out of it. The part before
 * head_ has been handed out already; the readers work on the rest, and consume moves head_ on.
 * Filtering happens on reading, so the rules given with a call also apply to bytes that arrived
 * before it. peekFrom leaves the buffer unchanged, while nextLine, takeFrom and takeAll remove
 * what they return.
 */
#include "devices/line_cutter.h"

#include <algorithm>

namespace vexal {

void LineCutter::push(std::string_view bytes) {
    buf_.append(bytes);
}

bool LineCutter::filterInto(std::string& out, char c, const LineRules& rules) {
    // A plain char may be signed; without the cast, codes above 127 would turn negative and fail
    // the test for 32 and up.
    const int code = static_cast<unsigned char>(c);
    if (code == 0) return false;
    // Tested before the control codes are sorted out, so that a line end such as 13 stays in the
    // line.
    if (rules.eol != 255 && code == rules.eol) {
        out.push_back(c);
        return true;
    }
    if (rules.passAll || code >= 32) {
        out.push_back(c);
    } else if (code == 8) {
        out.push_back(StoredBackspace);
    } else if (code == 5 || code == 7 || (rules.fieldSep > 0 && code == rules.fieldSep)) {
        out.push_back(c);
    } else if (rules.ackMode && (code == 6 || code == 21)) {
        out.push_back(c);
    }
    return false;
}

void LineCutter::consume(std::size_t n) {
    head_ += n;
    if (head_ >= buf_.size()) {
        buf_.clear();
        // Erasing moves the remaining bytes, so the spent front is cut off only when it is over
        // 65536 bytes and more than half of the buffer.
        head_ = 0;
    } else if (head_ > 65536 && head_ > buf_.size() / 2) {
        buf_.erase(0, head_);
        head_ = 0;
    }
}

std::optional<std::string> LineCutter::nextLine(const LineRules& rules) {
    const std::string_view waiting = std::string_view(buf_).substr(head_);
    if (waiting.empty()) return std::nullopt;
    std::string line;
    if (rules.eol != 255) {
        const auto end = waiting.find(static_cast<char>(rules.eol));
        if (end == std::string_view::npos) {
            // Dropping the bytes still gives no line; a partial line of exactly 4096 bytes is
            // kept.
            if (waiting.size() > MaxPartial) consume(waiting.size());
            return std::nullopt;
        }
        // A line of printable characters (the usual one) is kept as it came.
        const std::string_view body = waiting.substr(0, end);
        if (std::all_of(body.begin(), body.end(), [](char c) { return static_cast<unsigned char>(c) >= 32; })) {
            line.assign(waiting.substr(0, end + 1));
        } else {
            line.reserve(end + 1);
            for (std::size_t i = 0; i <= end; ++i) filterInto(line, waiting[i], rules);
        }
        consume(end + 1);
        return line;
    }
    std::size_t n = waiting.size();
    if (rules.fixedLength > 0) {
        // Cut by count, counted on the filtered characters.
        std::size_t i = 0;
        while (i < waiting.size() && line.size() < static_cast<std::size_t>(rules.fixedLength)) {
            filterInto(line, waiting[i], rules);
            ++i;
        }
        // Nothing is consumed here, so the next call filters the same bytes again from the start.
        // With fixedLength 5, four characters and a NUL are still one short.
        if (line.size() < static_cast<std::size_t>(rules.fixedLength)) return std::nullopt;
        consume(i);
        return line;
    }
    // When the filter drops every byte, the result is an empty string, not nullopt.
    for (std::size_t i = 0; i < n; ++i) filterInto(line, waiting[i], rules);
    consume(n);
    return line;
}

std::string LineCutter::peekFrom(std::size_t offset, const LineRules& rules, bool* sawEol) const {
    std::string_view waiting = std::string_view(buf_).substr(head_);
    waiting = waiting.substr(std::min(offset, waiting.size()));
    std::string out;
    bool eol = false;
    for (std::size_t i = 0; i < waiting.size() && !eol; ++i) eol = filterInto(out, waiting[i], rules);
    if (sawEol) *sawEol = eol;
    return out;
}

std::string LineCutter::takeFrom(std::size_t offset, const LineRules& rules, bool* sawEol) {
    const std::string_view waiting = std::string_view(buf_).substr(head_);
    offset = std::min(offset, waiting.size());
    std::string out;
    bool eol = false;
    std::size_t i = offset;
    while (i < waiting.size() && !eol) eol = filterInto(out, waiting[i++], rules);
    if (offset == 0) {
        consume(i);
    } else {
        // The offset counts raw bytes from head_, before filtering. Those in front must stay
        // waiting, so the taken ones are cut out from behind them.
        buf_.erase(head_ + offset, i - offset);
    }
    if (sawEol) *sawEol = eol;
    return out;
}

std::string LineCutter::takeAll(const LineRules& rules) {
    const std::string_view waiting = std::string_view(buf_).substr(head_);
    std::string out;
    for (char c : waiting) filterInto(out, c, rules);
    consume(waiting.size());
    return out;
}

void LineCutter::clear() {
    buf_.clear();
    head_ = 0;
}

}  // namespace vexal
