#pragma once
// What a new race has made on disk, from the race choice's file question to
// the new race's end: every file by its exact name, whichever step made it
// (the race file, the racer file, the timing log, the parallel races' list
// and pairing file), and only files that were not there before. Ending the
// new race keeps them; giving it up deletes exactly these and nothing else,
// and a race file that was there empty is left empty again.

#include <string>
#include <vector>

namespace vexal {

class NewRaceFiles {
public:
    // A new race starts: nothing made yet.
    void begin();
    // A new race is being made: its files are recorded and may be given up.
    bool open() const { return open_; }
    // Called before path is written for the new race: recorded as made by
    // it when nothing is there yet. Outside a new race nothing is recorded.
    void aboutToWrite(const std::string& path);
    // Called before the new race's race file is first written: the race
    // file and the race's pass journal, which the race's first pass makes
    // beside it, are recorded as aboutToWrite records a file.
    void aboutToMakeRace(const std::string& raceFile);
    // The race file was there, empty, before the new race wrote it: given
    // up, it is emptied again, never deleted.
    void foundEmpty(const std::string& path);
    // The new race is kept (confirmed, or gone on to its ladder): its files
    // stay and the record ends.
    void keep();
    // The new race is given up: every recorded file is deleted by its exact
    // name and the record ends. What could not be deleted or emptied is
    // returned, one line each.
    std::vector<std::string> discard();

    const std::vector<std::string>& made() const { return made_; }

private:
    bool open_ = false;
    std::vector<std::string> made_;
    std::vector<std::string> foundEmpty_;
};

}  // namespace vexal
