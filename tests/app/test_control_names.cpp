// The control names jobs know and the table of docs/channels.md agree, name for
// name and id for id (scripts/control-table --check keeps that table and
// resources/ResourceIds.h in step).
#include <gtest/gtest.h>

#include <sstream>

#include "ProgramRun.h"
#include "app/jobs/ControlNames.h"
#include "resources/ResourceIds.h"

namespace {

// Reads the control table out of the docs, turns its rows into window, name and id entries, and
// checks them against the lookup that jobs use. DocumentedControls does the parsing and expands
// channel rows, so the first test can compare entry by entry and then by count. The second test
// pins a few lookups by hand, without the docs.
struct DocumentedControl {
  std::string window, name;
  int id;
};

std::string Trimmed(std::string s) {
  std::size_t a = s.find_first_not_of(" `"), b = s.find_last_not_of(" `");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The table's rows, with each channel row's "1071 + r" and "row-button-r" made
// one entry per row.
std::vector<DocumentedControl> DocumentedControls() {
  std::string doc = FileText(std::string(BLENDCRAFT_SOURCE_DIR) + "/docs/channels.md");
  std::size_t begin = doc.find("<!-- control table"), end = doc.find("<!-- end of control table -->");
  EXPECT_NE(begin, std::string::npos);
  EXPECT_NE(end, std::string::npos);
  std::vector<DocumentedControl> out;
  if (begin == std::string::npos || end == std::string::npos) return out;
  std::istringstream lines(doc.substr(begin, end - begin));
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, '|');) cells.push_back(Trimmed(cell));
    // A row starts with a bar, so cells[0] is empty and the window is cells[1]. Lines with fewer
    // than five cells, such as the opening marker, are skipped before any cell is read.
    if (cells.size() < 5 || cells[1] == "Window" || cells[1].rfind("---", 0) == 0) continue;
    const std::string& window = cells[1];
    const std::string& ids = cells[2];
    const std::string& name = cells[3];
    std::size_t plus = ids.find('+');
    if (plus == std::string::npos) {
      out.push_back({window, name, std::stoi(ids)});
      continue;
    }
    int first = std::stoi(ids.substr(0, plus));
    std::string step = Trimmed(ids.substr(plus + 1));
    // stoi stops at the first non-digit, so a step of "2r" gives 2, and row 3 of "1071 + 2r" would
    // be 1071 + 6 = 1077.
    int each = step == "r" ? 1 : std::stoi(step);
    EXPECT_EQ(name.substr(name.size() - 2), "-r") << line;
    for (int r = 0; r < kChannelRows; ++r)
      out.push_back({window, name.substr(0, name.size() - 1) + std::to_string(r), first + each * r});
  }
  return out;
}

TEST(ControlNames, EveryNameInTheDocsNamesItsControlAndNoOtherIsKnown) {
  std::vector<DocumentedControl> documented = DocumentedControls();
  ASSERT_FALSE(documented.empty());
  for (const DocumentedControl& c : documented)
    EXPECT_EQ(ControlIdNamed(c.window, c.name), c.id) << c.name << " of " << c.window;
  // The loop only shows that documented names are known; equal counts catch a known name the table
  // lacks.
  EXPECT_EQ(documented.size(), ControlNames().size()) << "every name jobs know is in the table";
}

TEST(ControlNames, ANameBelongsToItsWindow) {
  EXPECT_EQ(ControlIdNamed("Set Keys", "targeted-list"), IDC_TARGETED_LIST);
  EXPECT_EQ(ControlIdNamed("Load Blendcraft Animation Data", "current-list"), IDC_CURRENT_LIST);
  // An id of 0 means the window has no control of that name.
  EXPECT_EQ(ControlIdNamed("Parameters", "pick-target"), 0);
  EXPECT_EQ(ControlIdNamed("Channel Settings", "Pick Morph Target"), 0) << "tooltips are found in the window, not here";
}

}  // namespace
