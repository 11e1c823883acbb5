/*
 * Keeps one numbered set of texts per language and looks texts up by id. Sets are parsed from
 * lines of number, tab and text; a lookup tries the set of languageNo_ first, then set 0, and
 * ResText shows a message when neither has the id. The button texts and MsgTable are copies made
 * through ResText, so they keep the language they were loaded in until they are loaded again.
 */
#include "common/texts.h"

#include <algorithm>
#include <charconv>

#include "common/settings_store.h"
#include "common/text_routines.h"
#include "common/ui_port.h"

namespace vexal {

namespace detail {
// Generated from resources/texts (cmake/texts.cmake).
std::map<int, std::string> compiledTextSetFiles();
}  // namespace detail

TextSet parseTextSet(const std::string& content) {
    TextSet set;
    for (const std::string& text : TextLines(content)) {
        const std::string_view line(text);
        if (line.empty() || line.front() == '#') continue;
        size_t tab = line.find('\t');
        if (tab == std::string_view::npos) continue;
        int id = 0;
        auto [p, ec] = std::from_chars(line.data(), line.data() + tab, id);
        // The number must end exactly at the tab: an id such as "12a", or one with a blank before
        // it, drops the line without a message.
        if (ec != std::errc() || p != line.data() + tab) continue;
        // Only the first tab separates, so later ones stay in the text. When an id comes twice,
        // the later line wins.
        set[id] = std::string(line.substr(tab + 1));
    }
    return set;
}

const std::map<int, TextSet>& builtInTextSets() {
    static const std::map<int, TextSet> sets = [] {
        std::map<int, TextSet> out;
        for (const auto& [num, content] : detail::compiledTextSetFiles()) out[num] = parseTextSet(content);
        return out;
    }();
    return sets;
}

std::string replacePlaceholder(std::string text, std::string_view placeholder, std::string_view value) {
    // An empty placeholder is found at every position, so with an empty value the loop would never
    // end.
    if (placeholder.empty()) return text;
    size_t pos = 0;
    while ((pos = text.find(placeholder, pos)) != std::string::npos) {
        text.replace(pos, placeholder.size(), value);
        pos += value.size();  // the value itself is never searched again
    }
    return text;
}

std::string fillPlaceholders(std::string text,
                             std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    // The pairs apply in order, so a later placeholder is also replaced inside a value put in
    // earlier.
    for (const auto& [placeholder, value] : values) text = replacePlaceholder(std::move(text), placeholder, value);
    return text;
}

Texts::Texts(UiPort& ui, SettingsStore& settings) : Texts(ui, settings, builtInTextSets()) {}

Texts::Texts(UiPort& ui, SettingsStore& settings, std::map<int, TextSet> sets)
    : ui_(ui), settings_(settings), sets_(std::move(sets)) {}

const TextSet* Texts::currentSet() const {
    auto it = sets_.find(languageNo_);
    return it == sets_.end() ? nullptr : &it->second;
}

const std::string* Texts::find(int id) const {
    // A language without a set reads set 0, as does an id the set leaves out.
    if (const TextSet* set = currentSet()) {
        auto it = set->find(id);
        if (it != set->end()) return &it->second;
    }
    auto zero = sets_.find(0);
    if (zero != sets_.end()) {
        auto it = zero->second.find(id);
        if (it != zero->second.end()) return &it->second;
    }
    return nullptr;
}

int Texts::resourceNumber(int id) const {
    // Only languages that have a set move the number; any other language reads
    // set 0 (a wild stored language can no longer overflow the number).
    int set = currentSet() ? languageNo_ : 0;
    // Language 2 and id 15 give 20015; when language 2 has no set, the number is 15.
    return set * 10000 + id;
}

bool Texts::hasText(int id) const {
    return find(id) != nullptr;
}

std::string Texts::ResText(int id) const {
    if (const std::string* text = find(id)) return *text;
    ui_.showPlainMessage(ProgramTitle,
                         "Resource File Missing Res # " + std::to_string(resourceNumber(id)) + " Please Add!!");
    return {};
}

bool Texts::CheckLanguage(int id) {
    // find alone would accept a language without a set, because it falls back to set 0.
    if (currentSet() && find(id)) return true;
    ui_.showPlainMessage("Vexal Message", "Requested Language Not Yet Available");
    languageNo_ = 0;
    settings_.saveSetting("Settings", "Language", "0");
    return false;
}

void Texts::LoadButtonTexts() {
    OkayText = ResText(textid::Okay);
    CancelText = ResText(textid::Cancel);
    YesText = ResText(textid::Yes);
    NoText = ResText(textid::No);
    RetryText = ResText(textid::Retry);
    AbortText = ResText(textid::Abort);
    IgnoreText = ResText(textid::Ignore);
}

void Texts::LoadMsgTable() {
    MsgTable.assign(MsgCount + 1, std::string());
    for (int n = 1; n <= MsgCount; ++n) {
        std::string text = ResText(textid::MsgTableBase + n);
        // Cuts or pads to MsgWidth bytes; msgEntry takes the trailing blanks off again.
        text.resize(MsgWidth, ' ');
        MsgTable[n] = std::move(text);
    }
}

std::string Texts::msgEntry(int n) {
    if (n < 1 || n > MsgCount) return {};
    if (MsgTable.size() != MsgCount + 1) LoadMsgTable();
    std::string text = MsgTable[n];
    // For an entry of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so
    // everything is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace vexal
