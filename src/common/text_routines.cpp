#include "common/text_routines.h"

namespace vexal {
std::string STRNUM(double, int, int, const MessageSink&) { return {}; }
std::string StrNumRight(double, int, int) { return {}; }
std::vector<std::string> strNumTooLargeMessages(double, double) { return {}; }
double LeadingNumber(std::string_view) { return 0; }
double SafeVal(std::string_view, int*) { return 0; }
std::string numberText(double) { return {}; }
std::string NextField(int&, std::string_view, std::string&, std::string_view) { return {}; }
std::string NextToken(std::string&, std::string_view) { return {}; }
std::string CsvField(std::string_view, std::string_view, std::string_view, int) { return {}; }
TextTable::TextTable(int, int) {}
void TextTable::swapRows(int, int) {}
void SortByColumns(TextTable&, std::string_view) {}
std::string PutField(std::string_view l, std::string_view, int, int) { return std::string(l); }
std::string PutRight(std::string_view l, std::string_view, int) { return std::string(l); }
std::string TrimStr(std::string_view t) { return std::string(t); }
std::string CenterText(std::string_view t, int, int) { return std::string(t); }
int CountOf(std::string_view, std::string_view) { return 0; }
bool IsNumText(std::string_view, bool, bool) { return false; }
bool IsEven(int n) { return n % 2 == 0; }
bool IsRecRaceCode(std::string_view) { return false; }
std::string StripCrLf(std::string_view t) { return std::string(t); }
std::string StripEol(std::string_view t, int) { return std::string(t); }
std::string StripEolFlag(std::string_view t, int, int& found) { found = 0; return std::string(t); }
std::string StripHotKeys(std::string_view t) { return std::string(t); }
std::string StripLeadZeros(std::string_view t) { return std::string(t); }
std::string StripTrailZeros(std::string_view t) { return std::string(t); }
int InStrLast(std::string_view, std::string_view) { return 0; }
std::string TextBeforeDot(std::string_view t) { return std::string(t); }
std::string ProperCase(std::string_view t) { return std::string(t); }
int ComboFind(const std::vector<std::string>&, std::string_view) { return -1; }
std::string upperAscii(std::string_view t) { return std::string(t); }
std::string lowerAscii(std::string_view t) { return std::string(t); }
}  // namespace vexal
