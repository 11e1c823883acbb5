/*
 * Lists the CUPS destinations under names the program can offer, and takes such a name back to
 * send bytes as a job of one document. A job goes through a fixed order of calls: create, start
 * document, write, finish.
 */
#include "platform/cups_printer.h"

#include <cups/cups.h>

namespace vexal {

std::vector<std::string> CupsPrinter::installedPrinters(std::string& defaultName) {
    defaultName.clear();
    cups_dest_t* dests = nullptr;
    int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        std::string name = dests[i].name ? dests[i].name : "";
        // Instance "draft" of queue "Laser" is listed as "Laser/draft"; printRawJob cuts the
        // instance off again.
        if (dests[i].instance) name += std::string("/") + dests[i].instance;
        if (dests[i].is_default) defaultName = name;
        names.push_back(name);
    }
    cupsFreeDests(count, dests);
    return names;
}

bool CupsPrinter::printRawJob(const std::string& deviceName, const std::string& documentName,
                              const std::string& bytes) {
    if (deviceName.empty()) return false;
    // A name "printer/instance" names the printer before the "/".
    std::string queue = deviceName.substr(0, deviceName.find('/'));
    int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.c_str(), documentName.c_str(), 0, nullptr);
    if (job <= 0) return false;
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.c_str(), job, documentName.c_str(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
        // The job already exists here; without the cancel it would stay queued with no document.
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.c_str(), job, 0);
        return false;
    }
    bool written =
        bytes.empty() || cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
    // Runs after a failed write too, because finishing ends the request.
    bool finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.c_str()) == IPP_STATUS_OK;
    return written && finished;
}

}  // namespace vexal
