#pragma once
// The timing log's line of a heat decided after a DNS in a parallel race:
// the opponent of the racer DNS'd races the ghost racer, or gets a bye at a
// time of day, or the DNS is reversed and the racer goes back in his gate.
// The DNS pass writes it with the DNS's own lines; a continued run reads it
// back to put the ghost racer (whom no file keeps) or the racer of a
// reversed DNS back in his gate, and to tell a bye from a finish.

#include <optional>
#include <string>

#include "common/texts.h"
#include "courses/course.h"

namespace vexal {

struct DnsHeatLine {
    Course course = Course::Blue;  // the DNS'd racer's
    int bib = 0;                   // the DNS'd racer
    int opponent = 0;              // the racer in the other gate (0 the ghost racer)
    bool bye = false;              // else the opponent races the ghost racer
    double byeTime = -1;           // a bye's time of day, in whole units
    bool reverse = false;          // the DNS reversed (no opponent, no bye)
};

std::string dnsHeatLineText(const Texts& texts, const DnsHeatLine& heat);

// The heat a log line says; nothing when the line is no such line.
std::optional<DnsHeatLine> readDnsHeatLine(const Texts& texts, const std::string& line);

}  // namespace vexal
