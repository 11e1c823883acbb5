#pragma once
// The bib a timing-screen row shows for a racer (his bib less his category's
// bib pad, in the race's bib width) and his category, kept from tick to tick
// so that a racer who stays on the screen is not read from the racer file
// on every tick. His category is the one field of his record the texts come
// from, and only the operator's commands and the set-up change it (a pulse
// never does): the timing session forgets every kept text whenever one of
// them may have run. A change of his category's pad or of the bib width is
// seen here and the text worked out again.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ranking/ranking.h"

namespace vexal {

class RowBibTexts {
public:
    explicit RowBibTexts(Ranking& ranking, const RaceSettings& race) : ranking_(ranking), race_(race) {}

    struct Entry {
        std::string text;  // as Ranking::RowBibText gives it
        int category = 0;
        int width = 0;  // the bib width and his category's pad it was worked out with
        int pad = 0;
    };

    // Whether an entry kept elsewhere still holds: the bib width and his
    // category's pad are what they were.
    bool holds(const Entry& e) const { return e.width == ranking_.BibWidth() && e.pad == padOf(e.category); }

    // The row text of the bib in the first 4 characters of a racer text;
    // reads the racer when he is not kept (and throws as RowBibText does).
    const Entry& of(std::string_view bibField) {
        const int width = ranking_.BibWidth();
        const std::uint64_t key = keyOf(bibField);
        for (Kept& k : kept_) {
            if (k.key != key || (key == kLongField && k.bibField != bibField) || k.entry.width != width ||
                k.entry.pad != padOf(k.entry.category))
                continue;
            k.used = ++uses_;
            return k.entry;
        }
        Entry e;
        e.text = ranking_.RowBibText(std::string(bibField), e.category);
        e.width = width;
        e.pad = padOf(e.category);
        Kept* slot = nullptr;
        if (kept_.size() < kKept) {
            slot = &kept_.emplace_back();
        } else {
            slot = &kept_.front();
            for (Kept& k : kept_)
                if (k.used < slot->used) slot = &k;
        }
        slot->bibField.assign(bibField);
        slot->key = key;
        slot->entry = std::move(e);
        slot->used = ++uses_;
        return slot->entry;
    }

    // Every kept text is worked out afresh when next asked for.
    void forget() {
        kept_.clear();
        ++generation_;
    }
    // Counts the forgets: a text kept elsewhere from an earlier generation
    // is to be asked for again.
    unsigned long long generation() const { return generation_; }

private:
    // More racers than the screen shows at once (on course and finished).
    static constexpr std::size_t kKept = 48;
    // A field of up to 7 characters packed with its length into one number,
    // so that the kept fields are told apart without comparing texts.
    static constexpr std::uint64_t kLongField = ~std::uint64_t{0};
    static std::uint64_t keyOf(std::string_view field) {
        if (field.size() > 7) return kLongField;
        std::uint64_t key = field.size();
        for (char c : field) key = key << 8 | static_cast<unsigned char>(c);
        return key;
    }
    struct Kept {
        std::uint64_t key = 0;
        std::string bibField;
        Entry entry;
        unsigned long long used = 0;
    };
    int padOf(int category) const {
        return category >= 1 && category <= race_.catTableBound() ? race_.cat(category).CatBibPad : 0;
    }

    Ranking& ranking_;
    const RaceSettings& race_;
    std::vector<Kept> kept_;
    unsigned long long uses_ = 0;
    unsigned long long generation_ = 1;
};

}  // namespace vexal
