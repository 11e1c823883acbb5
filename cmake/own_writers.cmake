# The objects of the program that make a writing call of their own (open a
# file for writing, start a process, write settings) rather than through the
# guarded access, each with the call it may make and why. The check of the
# object files' writing calls (tests/check_guarded_writes.cmake) lets these
# through and refuses every other; the build compiles each of these sources
# on its own, never in a batch with others (cmake/vexal.cmake), so the check
# can tell its object from the rest: a writing call in a batch of sources is
# refused whichever of them makes it.
#
# library | source | call (as the check names it) | why
set(VEXAL_OWN_WRITERS
  "vexal_core_common|guarded_files.cpp|open|the guarded access itself: every open refuses a link, a second name and what is no ordinary file"
  "vexal_core_common|guarded_files.cpp|temporary file|the guarded access itself: a race's file as the pass standing wrote it, handed to a reader in a file of no name (made and unlinked at once in the system's temporary folder) where the system makes no file in memory"
  "vexal_core_common|pass_journal.cpp|open|the guarded access's pass journal: opens a race's folder read-only, as a folder, to hand its names to the disk after a file was made or renamed in it (the journal and the race's files it opens through the guarded access)"
  "vexal_core_exchange|gms_table.cpp|sqlite3_open|SQLite opens its database and journals itself: only a working copy in a folder of the program's own, made afresh and private, the guarded access copies the table in and back"
  "vexal_platform|qt_report_printer.cpp|QPrinter::setOutputFileName|Qt's printer writes a report's PDF in a folder of the program's own, and the guarded access copies it beside the report"
  "vexal_platform|qt_settings_store.cpp|QSettings|the user's settings file: refused before it is read and before every write when it is a link, has a second name or is no ordinary file"
  "vexal_platform|sound_player.cpp|QProcess|starts the system's sound player on a sound file: no shell, no redirection"
  "vexal_ui_skicross|weasyprint_converter.cpp|QProcess|starts WeasyPrint on the ladder's page: it writes the PDF in a folder of the program's own, and the guarded access copies it beside the ladder"
  "vexal_platform|mysql_results_writer.cpp|QFile|asks the results database's settings file (config.ini) for its permissions, never opens it"
  "vexal_platform|mysql_results_writer.cpp|std::filebuf::open|reads the results database's settings file (std::ifstream): the text scan keeps it to reading"
  "vexal_platform|sound_player.cpp|QFile|reads the system's list of sound devices (/proc/asound/pcm): the text scan keeps it to reading"
  "vexal_core_skicross|ladder_file.cpp|std::filebuf::open|reads a ladder file (std::ifstream): the text scan keeps it to reading"
  "vexal_core_skicross|ski_cross.cpp|std::filebuf::open|reads the ladder report's page template (std::ifstream): the text scan keeps it to reading"
  "vexal_core_timing|replay.cpp|std::filebuf::open|reads the file of timer lines a replay is given (std::ifstream): the text scan keeps it to reading"
)
