#pragma once
// One ski cross ladder in memory for its print-out: 16 heats of four racer
// slots, each heat numbering its racers' display positions by qualification
// rank, and the fill of an HTML template with the ladder's racers.

#include <array>
#include <memory>
#include <string>

namespace vexal {

struct SXHeatSlot {
    std::string name, stat, bib, rank;
    int colour = 0;  // display position 1-4 (Red, Green, Blue, Yellow)
    std::string div, nat;
    int place = 0;
};

class SXHeat {
public:
    void SetHeatNumber(int n) { heatNumber_ = n; }
    void SetDisplayNumber(int n) { displayNumber_ = n; }
    int GetHeatNumber() const { return heatNumber_; }
    int getDisplayNumber() const { return displayNumber_ == 0 ? heatNumber_ : displayNumber_; }
    void SetHeatSet(int n) { heatSet_ = n; }
    int GetHeatSet() const { return heatSet_; }
    void Clear();
    void clearItem(int slot);
    bool IsEmpty() const;
    // Fills stored slot 1-4; a place above 4 (a racer carried on as DNS) is
    // kept as place - 4. Then renumbers the display positions by rank.
    void AddRacer(int position, const std::string& name, const std::string& bib, const std::string& stat,
                  const std::string& rank, const std::string& div, const std::string& nat, int place);

    // Fields of the slot at a display position.
    std::string returnracername(int position) const { return at(position).name; }
    std::string returnracerstat(int position) const { return at(position).stat; }
    std::string returnracerrank(int position) const;
    std::string returnracerbib(int position) const { return at(position).bib; }
    std::string returnracerdiv(int position) const { return at(position).div; }
    std::string returnracernat(int position) const { return at(position).nat; }
    int returnracercolour(int position) const { return at(position).colour; }
    std::string returnracerplace(int position) const;
    // The racer who finished at a place.
    std::string returnFinishBib(int finishPosition) const;
    std::string returnFinishName(int finishPosition) const;
    std::string returnFinishPlace(int finishPosition) const;
    // Empty slots and slots with a status go to the last display positions.
    void MoveEmptyToBottom();

    const SXHeatSlot& slot(int index) const { return slots_[static_cast<size_t>(index)]; }

private:
    void AssignColours();
    int SlotOfPosition(int position) const;
    const SXHeatSlot& at(int position) const { return slots_[static_cast<size_t>(SlotOfPosition(position))]; }

    int heatNumber_ = 0, heatSet_ = 0, displayNumber_ = 0;
    std::array<SXHeatSlot, 5> slots_{};  // 1..4
};

class SXLadder {
public:
    SXLadder();
    // Heat 1-16 (nullptr outside).
    SXHeat* heat(int number);
    const SXHeat* heat(int number) const { return const_cast<SXLadder*>(this)->heat(number); }

    // By slot id "R_HH_P" (HH the ladder's heat number).
    void AddRacer(const std::string& slotId, const std::string& name, const std::string& bib, const std::string& stat,
                  const std::string& rank, const std::string& div, const std::string& nat, int place);
    void AddracerNum(int heat, int position, const std::string& name, const std::string& bib, const std::string& stat,
                     const std::string& rank, const std::string& div, const std::string& nat, int place);

    void ClearHeats();
    void MoveEmptyToBottomAll();
    // Fills the ladder from a ladder file's slots, names and text lines.
    void LoadLadderFile(const std::string& fileName);
    void ReadPrintTexts(const std::string& fileName);
    // The template (32-4, 16-4 or 8-4) that the ladder's first round needs.
    std::string templateName();
    // The template filled with the ladder. Every text from the ladder goes
    // in as HTML text (escaped), never as markup.
    std::string FillLadderTemplate(std::string html, const std::string& cssLocation) const;

    std::array<std::string, 6> HeaderTexts;  // 1..5
    std::array<std::string, 4> FooterTexts;  // 1..3
    std::string VersionText1, VersionText2;
    bool Has8HeatRound = false, Has4HeatRound = false;

private:
    std::array<SXHeat, 17> heats_;  // 1..16
};

// A text as HTML character data: & < > " ' become entities.
std::string htmlEscape(const std::string& text);
// "Red", "Green", "Blue", "Yellow" for 1-4, "" otherwise.
std::string ColourName(int colour);

}  // namespace vexal
