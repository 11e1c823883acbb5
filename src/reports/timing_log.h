#pragma once
// The race's timing log: a text file beside the race file (extension "log"),
// one line per timing event, each ended by CR LF, in Windows-1252. The set-up
// of a new race creates it empty; everything else only appends to it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "racefiles/file_result.h"

namespace vexal {

struct RaceSettings;

// The log of a race file: its sibling with the extension "log", whatever its
// letter case (see raceSiblingPath).
std::string timingLogPath(const std::string& raceFilePath);

// Creates the race's log empty; a log of that name left from before is emptied.
FileStatus createEmptyTimingLog(const std::string& raceFilePath);

// Appends one line: line feeds, carriage returns and the timer's end-of-line
// character (timerEol > 0) are removed, an empty text logs one blank, and the
// line is written in Windows-1252 followed by CR LF. A missing log is created
// with this line. The line lands whole or not at all (a full disk leaves the
// log as it was); the failure names the line that is missing from the log.
FileStatus LogLine(const std::string& raceFilePath, const std::string& text, int timerEol = 0);
// The same on the log of the race open in s, which the race holds open for
// appending between lines.
FileStatus LogLine(const RaceSettings& s, const std::string& text, int timerEol = 0);

// Appends several lines, each as LogLine writes it, in one write to the log
// of the race open in s: all of them land or none (the failure names them).
FileStatus LogLines(const RaceSettings& s, const std::vector<std::string>& texts, int timerEol = 0);

// The newest lines of the race's log, oldest first, each without its CR LF
// and in UTF-8: the lines that end in the last maxBytes of the file (a line
// cut by that limit is left out). A log that is missing or cannot be read
// gives none; why it cannot be read is in error when one is passed.
std::vector<std::string> newestLogLines(const std::string& raceFilePath, std::size_t maxBytes,
                                        std::string* error = nullptr);

// Reads the race's log on from byte `offset` as a stream: the whole lines
// after it (each ended by CR LF) are handed to take, oldest first, a run of
// them at a time: one piece of the log's Windows-1252 bytes (see
// cp1252ToUtf8) holding each line with its CR LF, which stands only while
// take runs; offset moves past it. A last line not ended yet is left for a
// later read. Only a part of the log is held at a time (a megabyte, or the
// longest line). False with why in error when the log is missing or cannot
// be read; size: the log's size in bytes, as it was read. A log shorter
// than offset (made anew since) is not read.
bool readLogLinesFrom(const std::string& raceFilePath, std::uint64_t& offset,
                      const std::function<void(std::string_view)>& take, std::uint64_t* size = nullptr,
                      std::string* error = nullptr);

// Where the CR LF that ends the line beginning at byte `from` of the log's
// bytes stands (a lone CR or LF is in the line); npos when the bytes end
// before it.
std::size_t lineEndAt(std::string_view bytes, std::size_t from);
// How many lines the log's bytes end (their CR LFs).
std::uint64_t logLineCount(std::string_view bytes);

// The text as it becomes a log line: an empty text is one blank; line feeds,
// carriage returns and the timer's end-of-line character (timerEol > 0) go.
std::string cleanLogText(const std::string& text, int timerEol);

}  // namespace vexal
