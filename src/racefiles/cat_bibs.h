#pragma once
// Walking a category's bib list ("1-75,80"): items separated by ",", each a bib
// or a range "a-b". A walk is a value: any number of walks can run at once.

#include <string>

namespace vexal {

struct RaceSettings;

class BibListCursor {
public:
    BibListCursor() = default;  // an empty list
    explicit BibListCursor(std::string bibList);

    // The next bib of the list, 0 when none is left (an item without digits
    // also ends the walk; an item reading 0, a parallel round's ghost, is
    // stepped over).
    int next();
    // Back to the start of the list.
    void restart();
    // Whether a walk over the whole list, ended at the first bib below 1
    // it gives, gives the bib (the walk starts again from the start).
    bool gives(int bib);

private:
    // The next item of the list as a range of bibs (a single bib: from ==
    // to); false at the list's end. Empty items and ghosts are stepped over.
    bool nextItem(long& from, long& to);
    std::string list_;
    int Phase = 1;          // 1 take the next item, 3 step through a range
    long long ListPos = 1;  // 1-based position of the next item; below 1 when used up
    long RangeFrom = 0;
    long RangeTo = 0;
    long CurBib = 0;  // the bib last given
};

// A walk over category c's bib list (an empty walk for a category outside the tables).
BibListCursor catBibWalk(const RaceSettings& s, int cat);

// Steps a walk: the next bib or 0.
inline int NextCatBib(BibListCursor& walk) {
    return walk.next();
}

// The first category (1..NumCats) whose list gives `bib`; 0 when none does.
int CategoryOfBib(const RaceSettings& s, int bib);

// Lowest and highest bib of category cat's bib list: items cut at ",",
// each a bib or a range "a-b" whose parts are not put in order (200-100 gives
// 200 and 100). Both 0 for a category outside the tables or with an empty list.
void CatBibRange(const RaceSettings& race, int cat, int& lowest, int& highest);
// The highest bib of cat, or of the category before it when cat's list is
// empty; 0 for category 0 and a category outside the tables.
int CatHighBib(const RaceSettings& race, int cat);

// Reads a number from the start of a text as the bib lists do: spaces ignored,
// stops at the first character that cannot belong to a number, rounded.
long leadingBibValue(const std::string& text);

}  // namespace vexal
