#pragma once
// Loading the racers of one category from a racer file the operator picks:
// the sibling product's race file (both record versions and its oldest
// variant), fixed-column text, comma-separated text with the wizard's field
// numbers or under the standard heading line, and Special Olympics GMS files
// (whose lines also go into the category's GMS table). For each racer of the
// file whose bib lies in the category the racer's identity fields are
// written into his record; the times already in the record stay.

#include <array>
#include <optional>
#include <string>

#include "common/boxes.h"
#include "common/settings_store.h"
#include "exchange/import_text.h"

namespace vexal {

struct RaceSettings;

// The load wizard's window, which a load hides (false) and shows again
// (true) around the live offer and while the roster goes out.
class LoadWizardWindow {
public:
    virtual ~LoadWizardWindow() = default;
    virtual void setFormVisible(bool visible) = 0;
};

// What the import needs of the program around it.
class ImportServices {
public:
    virtual ~ImportServices() = default;
    // The open-file dialog: the chosen path, nullopt when cancelled. The
    // filter is written "Description (*.csv)|*.csv|...".
    virtual std::optional<std::string> openFile(const std::string& title, const std::string& filter,
                                                const std::string& folder) = 0;
    // Sends the category's roster to the live-timing manager, the wizard's
    // window hidden while it goes; true when sent. Offered only while the
    // race's live link is on.
    virtual bool transmitRoster(int category, LoadWizardWindow& wizard) = 0;
};

// The progress of a long load, shown with a Cancel.
class ImportProgress {
public:
    virtual ~ImportProgress() = default;
    // Shows, or moves on, the progress to done of total lines or records;
    // false once the operator has cancelled.
    virtual bool showProgress(int done, int total) = 0;
    virtual void closeProgress() = 0;
};

// Files of at least this many lines or records show their progress.
inline constexpr int ProgressFromLines = 20000;

// The racer-load wizard's field numbers of a comma-separated file: name,
// bib and club, as the operator typed them (read by their leading number).
using ImportFieldEntries = std::array<std::string, 3>;

class RacerImport {
public:
    RacerImport(RaceSettings& race, Boxes& boxes, SettingsStore& settings, ImportServices& services,
                ImportProgress& progress);

    // Loads one category. folder: where the dialog opens, replaced by the
    // chosen file's folder. format: as importformat, 0 on return when the
    // file was refused. The racers' records are written when the whole file
    // has been read; a load cancelled at its progress writes none. wizard:
    // the window of the wizard the load was asked from.
    void LoadRacers(std::string& folder, int category, int& format, const ImportFieldEntries& entries,
                    LoadWizardWindow& wizard);

    // The GMS database of the last GMS load.
    std::string GmsDbPath;
    // Names loaded by the last call: every line given to a racer of the
    // category counts, also a bib named again.
    int loadedCount() const { return loaded_; }
    ImportServices& services() const { return services_; }

private:
    RaceSettings& race_;
    Boxes& boxes_;
    SettingsStore& settings_;
    ImportServices& services_;
    ImportProgress& progress_;
    int loaded_ = 0;
};

// A GMS name "SURNAME  given names" as the racer list shows it: the part
// before the first two blanks in capitals, one blank, the rest in proper
// case ("Smith  mary-ann" -> "SMITH Mary-Ann"). A name without two blanks
// in a row is kept as it is.
std::string gmsRacerName(const std::string& name);

}  // namespace vexal
