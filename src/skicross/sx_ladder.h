#pragma once
// One ski cross ladder in memory for its print-out: SXHeat is a heat of four
// racer slots shown in colour order (by qualification rank), SXLadder the 16
// heats of a ladder with the texts of the print's header and footer.

#include <array>
#include <string>

namespace vexal {

struct SXHeatSlot {
    std::string name;  // empty: an empty slot
    std::string stat;
    std::string bib;
    std::string rank;  // "??" no rank; "????" moved to the bottom
    int colour = 0;    // display position 1-4 (1 Red, 2 Green, 3 Blue, 4 Yellow)
    std::string div;
    std::string nat;
    int place = 0;
};

class SXHeat {
public:
    void SetHeatNumber(int n) { heat_ = n; }
    void SetDisplayNumber(int n) { display_ = n; }
    int GetHeatNumber() const { return heat_; }
    // The display number, or the heat number when none was set.
    int getDisplayNumber() const { return display_ != 0 ? display_ : heat_; }
    void SetHeatSet(int n) { set_ = n; }
    int GetHeatSet() const { return set_; }
    void Clear();
    void clearItem(int index);
    bool IsEmpty() const;
    // Fills stored slot `position` (1-4); places above 4 are kept less 4.
    void AddRacer(int position, const std::string& name, const std::string& bib, const std::string& stat,
                  const std::string& rank, const std::string& div, const std::string& nat, int place);

    // By display position 1-4.
    std::string returnracername(int p) const { return at(p).name; }
    std::string returnracerstat(int p) const { return at(p).stat; }
    std::string returnracerrank(int p) const;
    std::string returnracerbib(int p) const { return at(p).bib; }
    std::string returnracerdiv(int p) const { return at(p).div; }
    std::string returnracernat(int p) const { return at(p).nat; }
    int returnracercolour(int p) const { return at(p).colour; }
    std::string returnracerplace(int p) const;
    // The racer who finished at a place.
    std::string returnFinishBib(int place) const;
    std::string returnFinishName(int place) const;
    std::string returnFinishPlace(int place) const;
    // Empty slots and slots with a status to the last display positions.
    void MoveEmptyToBottom();

    const SXHeatSlot& slot(int index) const { return slots_[static_cast<std::size_t>(index)]; }

private:
    void AssignColours();
    int SlotOfPosition(int p) const;
    const SXHeatSlot& at(int p) const { return slots_[static_cast<std::size_t>(SlotOfPosition(p))]; }

    int heat_ = 0;
    int set_ = 0;
    int display_ = 0;
    std::array<SXHeatSlot, 5> slots_{};  // 1-4
};

class SXLadder {
public:
    SXLadder();
    // Heat 1-16; nullptr for any other number.
    SXHeat* heat(int n);
    const SXHeat* heat(int n) const;
    // By slot id R_HH_P (HH the ladder's heat number).
    void AddRacer(const std::string& slotId, const std::string& name, const std::string& bib, const std::string& stat,
                  const std::string& rank, const std::string& div, const std::string& nat, int place);
    void AddracerNum(int heat, int position, const std::string& name, const std::string& bib, const std::string& stat,
                     const std::string& rank, const std::string& div, const std::string& nat, int place);
    void ClearHeats();
    void MoveEmptyToBottomAll();

    std::array<std::string, 6> HeaderTexts{};  // 1-5
    std::array<std::string, 4> FooterTexts{};  // 1-3
    std::string VersionText1, VersionText2;
    bool Has8HeatRound = false;
    bool Has4HeatRound = false;

private:
    std::array<SXHeat, 17> heats_{};  // 1-16
};

}  // namespace vexal
