#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "tests/support/shared_corpus.h"
#include "tests/tools/import_dump.h"

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = test_support::SharedCorpusFolder();

struct CorpusCase {
  const char* file;
  const char* report;
};

// Every file of the corpus with what its import reports, read with intelligent import on and
// nested blocks allowed. Broken files end in an error that says where.
const CorpusCase kCases[] = {
    {"dxf/2Ddonuts.dxf", "elements: 36\npassed over ATTDEF: 3\n"},
    {"dxf/AC1003_LINE_Example.dxf", "elements: 22\n"},
    {"dxf/Leica_Disto_S910.dxf", "elements: 21\npassed over TEXT: 11\n"},
    {"dxf/Minimal_DXF_AC1009.dxf", ""},
    {"dxf/POLI-ALL210_12.DXF", "elements: 229\npassed over 3DFACE: 1\n"},
    {"dxf/R12_with_trash_beyond_EOF.dxf", "elements: 1\n"},
    {"dxf/arc1.dxf", "elements: 1\n"},
    {"dxf/array-rotated.dxf", "elements: 6\n"},
    {"dxf/bin_dxf_r12.dxf", "error: Only ASCII DXF files supported\n"},
    {"dxf/blocks1.dxf", "elements: 85\n"},
    {"dxf/cc_dxflib.dxf", "elements: 4\n"},
    {"dxf/clockwise_arcs_hatch.dxf", "passed over HATCH: 1\n"},
    {"dxf/ellipse.dxf", "elements: 124\n"},
    {"dxf/emptyR12.dxf", "elements: 30\npassed over ATTDEF: 3\n"},
    {"dxf/insert_bricscad_level_1.dxf", "elements: 348\npassed over TEXT: 30\n"},
    {"dxf/issue21.dxf", "elements: 12\n"},
    {"dxf/issue42.dxf", "elements: 31\npassed over DIMENSION: 13\n"},
    {"dxf/mtext_columns_R2000.dxf", "passed over MTEXT: 9\n"},
    {"dxf/openscad_export.dxf", "elements: 452\n"},
    {"dxf/polylines.dxf", "elements: 304\n"},
    {"dxf/r12_blocks_with_no_names.dxf", "unnamed blocks: 2\n"},
    {"dxf/splines.dxf", "elements: 12\nunsupported splines: 2\n"},
    {"dxf/square10x10.dxf", "elements: 4\n"},
    {"iges/example-arcs.iges", "elements: 57\nnot converted 126: 1\nnot converted 402: 1\n"},
    {"iges/first_line_82_cols.iges", "error: Record 1 is longer than 80 columns (line 1)\n"},
    {"iges/first_line_without_80_cols.iges", "error: End of File reached unexpectedly (line 5)\n"},
    {"iges/sample.igs", "elements: 4\nnot converted 322: 1\n"},
    {"iges/sample_curves.igs", "elements: 35\nnot converted 126: 1\ncontrol points made: 4\n"},
    // The faces' edges come in through the curves on their surfaces; the axis and profile the
    // writer hid under its surface of revolution stay out.
    {"iges/single_rounded_cube.iges",
     "elements: 30\nnot converted 120: 1\nnot converted 128: 6\nnot converted 142: 7\nnot "
     "converted 144: 7\nnot converted 314: 1\nparameter space curves left out: 37\nhidden "
     "entities left out: 2\n"},
    {"iges/up_to_line_7_of_DE_section.iges", "error: End of File reached unexpectedly (line 12)\n"},
};

class ExchangeCorpus : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kCorpus.empty()) GTEST_SKIP() << "no shared/corpus folder above " << MARVANE_TEST_DATA;
  }
};

TEST_F(ExchangeCorpus, EveryFileImportsWithTheCountsItsReportGives) {
  DxfImportOptions options;
  options.Intelligent = true;
  for (const CorpusCase& c : kCases) {
    const fs::path path = kCorpus / c.file;
    ASSERT_TRUE(fs::exists(path)) << path;
    const tools::DumpedFile dumped = tools::ImportForDump(path.string(), options);
    EXPECT_EQ(dumped.Report, c.report) << c.file;
    // The store holds exactly what the report counts.
    const auto lines =
        static_cast<std::int32_t>(std::count(dumped.Elements.begin(), dumped.Elements.end(), '\n'));
    EXPECT_EQ(lines, dumped.Raw.ElementsAdded) << c.file;
  }
}

TEST_F(ExchangeCorpus, EveryFileOfTheCorpusIsInTheTable) {
  std::set<std::string> listed;
  for (const CorpusCase& c : kCases) listed.insert(c.file);
  for (const char* folder : {"dxf", "iges"}) {
    for (const auto& entry : fs::directory_iterator(kCorpus / folder)) {
      const std::string name = std::string(folder) + "/" + entry.path().filename().string();
      EXPECT_TRUE(listed.count(name)) << name << " has no expected report";
    }
  }
}

// Without intelligent import the same files still read, with blocks drawn where they are
// defined and inserts and bulges reported as left out.
TEST_F(ExchangeCorpus, PlainImportReadsEveryDxfFileToo) {
  for (const CorpusCase& c : kCases) {
    if (std::string(c.file).rfind("dxf/", 0) != 0) continue;
    const tools::DumpedFile dumped = tools::ImportForDump((kCorpus / c.file).string(), {});
    const bool failed_before = std::string(c.report).rfind("error:", 0) == 0;
    EXPECT_EQ(dumped.Raw.Failed(), failed_before) << c.file << "\n" << dumped.Report;
  }
}

}  // namespace
}  // namespace marvane::tessmark
