/*
 * Runs the end of an import against made-up reports and compares what the user would see. In the
 * table test a report that failed goes to ShowImportRefusal and one that did not goes to
 * ShowImportEnd, with the reader's ImportMessageForm supplying the wording. Both write into the
 * shell and message list of a DrawingSide, from where the test reads the status texts and boxes
 * back. A second test checks the text that counts values which are not numbers.
 */
#include "tessmark/files/import_messages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "drawing_file_fixture.h"

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;

// What each reader shows at the end of an import, both readers in one table: a refusal names the
// place reading stopped in the reader's own word, and the left-out list is titled, shown and
// ended as the reader's form says.
TEST(ImportMessages, EachReaderShowsItsEndInItsOwnForm) {
  struct Case {
    const char* name;
    const ImportMessageForm* form;
    ImportReport report;
    std::vector<std::string> left_out;
    std::vector<std::string> status;
    std::vector<std::string> boxes;
  };
  const auto refused = [](std::int32_t line) {
    ImportReport report;
    report.Error = "End of File reached unexpectedly";
    report.ErrorLine = line;
    return report;
  };
  const auto read = [](std::int32_t zero_length, bool aborted) {
    ImportReport report;
    report.ZeroLengthLines = zero_length;
    report.Aborted = aborted;
    return report;
  };
  // Whole lists are compared, so a missing text matters as much as a present one: an aborted read
  // must give no "Loaded File" status. The IGES list of left-out items also ends in a line break,
  // while the DXF list does not.
  const Case cases[] = {
      {"DXF refused at a line",
       &kDxfImportMessages,
       refused(821),
       {},
       {"End of File reached unexpectedly"},
       {"Error: End of File reached unexpectedly (line 821)\r\nFile [part]"}},
      {"IGES refused at a record",
       &kIgesImportMessages,
       refused(7),
       {},
       {"End of File reached unexpectedly"},
       {"Error: End of File reached unexpectedly (record 7)\r\nFile [part]"}},
      {"refused without a place",
       &kIgesImportMessages,
       refused(0),
       {},
       {"End of File reached unexpectedly"},
       {"Error: End of File reached unexpectedly\r\nFile [part]"}},
      {"DXF read with lines dropped and left out",
       &kDxfImportMessages,
       read(2, false),
       {"3 Unsupported Solid(s) found", "Block Structure too Complex"},
       {"Loaded File [part]"},
       {"Import Information: 2 Zero Length Line(s) Ignored",
        "DXF file MUST be exploded before import: 3 Unsupported Solid(s) found\r\n"
        "Block Structure too Complex"}},
      {"IGES read and stopped by Escape",
       &kIgesImportMessages,
       read(0, true),
       {"143 x 1 - Unknown", "144 x 2 - Trimmed Parametric Surface"},
       {},
       {"The following primitives were not converted!: 143 x 1 - Unknown\r\n"
        "144 x 2 - Trimmed Parametric Surface\r\n"}},
      {"read with nothing left out",
       &kDxfImportMessages,
       read(0, false),
       {},
       {"Loaded File [part]"},
       {}},
  };
  const fs::path temp = testing::MakeTempFolder("import_messages");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new side for each case keeps the status texts and boxes of earlier cases out of the
    // comparison.
    testing::DrawingSide side(temp);
    if (c.report.Failed()) {
      ShowImportRefusal(side.ctx, c.report, "part", *c.form);
    } else {
      ShowImportEnd(side.ctx, c.report, "part", c.left_out, *c.form);
    }
    EXPECT_EQ(side.shell.status, c.status);
    EXPECT_EQ(side.messages.boxes, c.boxes);
  }
  fs::remove_all(temp);
}

TEST(ImportMessages, AFileOfMostlyNotNumbersIsRefusedWithTheCounts) {
  // The total is the sum of the two arguments, 7 + 2 = 9, and the first is the count of values
  // that are not numbers.
  EXPECT_EQ(NotNumbersError(7, 2), "7 of 9 values are not numbers");
}

}  // namespace
}  // namespace marvane::tessmark
