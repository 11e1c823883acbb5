#!/usr/bin/env python3
"""Writes the ladder print-out's HTML templates (resources/SXRpt): one page,
landscape, a column per round, each heat a small table of four racers, the
finals with their finish order. The program fills the {...} placeholders."""
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "SXRpt")

def heat_table(heat, heat_set):
    sid = lambda p: "%d_%02d_%d" % (heat_set, heat, p)
    rows = "".join(
        '<tr class="{Colour%s}"><td class="rank">{Rank%s}</td><td class="bib">{BIB%s}</td>'
        '<td class="name">{Racer%s}</td><td class="nat">{Nat%s}</td><td class="place">{Place%s}</td></tr>\n'
        % ((sid(p),) * 6) for p in range(1, 5))
    return ('<table class="heat"><tr><th colspan="5">Heat {HEAT%d}</th></tr>\n%s</table>\n' % (heat, rows))

def finals_table(heat, title):
    rows = "".join(
        '<tr><td class="place">{FinishRank%d_1_%d}</td><td class="bib">{FinishBIB%d_1_%d}</td>'
        '<td class="name">{FinishName%d_1_%d}</td></tr>\n' % (k, heat, k, heat, k, heat) for k in range(1, 5))
    return '<table class="finish"><tr><th colspan="3">%s</th></tr>\n%s</table>\n' % (title, rows)

def page(first_round_set):
    rounds = []
    heats_of = {8: (range(1, 9), 8), 4: (range(9, 13), 4), 2: (range(13, 15), 2)}
    for s in (8, 4, 2):
        if s > first_round_set:
            continue
        heats, hs = heats_of[s]
        rounds.append('<td class="round">' + "".join(heat_table(h, hs) for h in heats) + "</td>\n")
    finals = ('<td class="round"><p class="title">Final</p>' + heat_table(16, 1) + finals_table(16, "Final") +
              '<p class="title">Small Final</p>' + heat_table(15, 1) + finals_table(15, "Small Final") + "</td>\n")
    return ("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
            "<link rel=\"stylesheet\" type=\"text/css\" href=\"{CSSFILELOCATION}\">\n"
            "<title>{HDR2}</title></head><body>\n"
            "<div class=\"header\"><p class=\"h1\">{HDR1}</p><p class=\"h2\">{HDR2}</p><p>{HDR3}</p>"
            "<p>{HDR4}</p><p>{HDR5}</p></div>\n"
            "<table class=\"ladder\"><tr>\n" + "".join(rounds) + finals + "</tr></table>\n"
            "<div class=\"footer\"><p>{FT1}</p><p>{FT2}</p><p>{FT3}</p>"
            "<p class=\"version\">{VERSION} {VERSION2}</p></div>\n</body></html>")

CSS = """body { font-family: Arial, Helvetica, sans-serif; font-size: 8pt; }
.header p, .footer p { margin: 0; text-align: center; }
.header .h1 { font-size: 13pt; font-weight: bold; }
.header .h2 { font-size: 11pt; font-weight: bold; }
.footer { margin-top: 6px; }
.version { font-size: 6pt; color: #555; }
table.ladder { width: 100%; border-collapse: collapse; table-layout: fixed; }
td.round { vertical-align: middle; padding: 0 4px; }
table.heat, table.finish { width: 100%; border-collapse: collapse; margin: 3px 0; }
table.heat th, table.finish th { background: #ddd; font-size: 7pt; text-align: left; }
table.heat td, table.finish td { border: 1px solid #999; padding: 1px 2px; height: 11px; white-space: nowrap; overflow: hidden; }
td.rank, td.bib, td.place { width: 1.6em; text-align: right; }
td.name { width: 100%; }
tr.Red td.rank { border-left: 6px solid #d22; }
tr.Green td.rank { border-left: 6px solid #2a2; }
tr.Blue td.rank { border-left: 6px solid #24d; }
tr.Yellow td.rank { border-left: 6px solid #ec0; }
.title { font-weight: bold; margin: 4px 0 0 0; }
"""

if __name__ == "__main__":
    os.makedirs(os.path.join(ROOT, "CSS"), exist_ok=True)
    for name, first in (("32-4.html", 8), ("16-4.html", 4), ("8-4.html", 2)):
        with open(os.path.join(ROOT, name), "w", newline="\r\n") as f:
            f.write(page(first))
    with open(os.path.join(ROOT, "CSS", "SkierCross.css"), "w", newline="\r\n") as f:
        f.write(CSS)
