// Drawings and chain files cut short at every byte: a cut inside a record is damage, never a whole
// drawing with a broken last element; a cut that falls on a line end leaves whole records only.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "tessmark/files/drawing_file_loader.h"
#include "tessmark/geometry/chain_block_sink.h"
#include "tests/tessmark/files/drawing_file_fixture.h"

namespace marvane::tessmark {
namespace {

namespace fs = std::filesystem;
using testing::DrawingSide;
using testing::MakeTempFolder;
using testing::ReadText;
using testing::WriteText;

// Chain records kept in memory by chain slot, as the chain files would hold them.
class MemoryChains : public ChainBlockSink {
 public:
  int NewChainSlot() override { return ++slots; }
  bool SlotFree(int slot) const override { return slot > slots; }
  void ClaimSlot(int slot, double, double, double) override { slots = std::max(slots, slot); }
  bool StartChainFile(int slot, double, double, double) override {
    open = slot;
    return true;
  }
  void WriteRecord(const ChainRecordValues& record) override {
    files[open] += FormatChainRecord(record) + "\n";
  }
  void EndChain() override { open = 0; }
  int slots = 0;
  int open = 0;
  std::map<int, std::string> files;
};

// What one reading left: the elements, the chain records and the reader's answer.
struct Reading {
  LoadResult result;
  std::string elements;
  std::map<int, std::string> chains;
};

// One drawing side for every reading: making its store anew for each of a thousand cuts would
// take most of the test's time. Each reading starts from an empty drawing.
class Reader {
 public:
  explicit Reader(const fs::path& folder) : side_(folder) { side_.ctx.chains = &chains_; }
  Reading Read(std::string_view bytes, const std::string& name) {
    side_.db.ClearForNewDrawing(true);
    side_.db.Style = TextStyle{};
    side_.db.Layers = LayerTable{};
    side_.db.Current = CurrentElement{};
    side_.view = ViewState{};
    chains_ = MemoryChains{};
    Reading reading;
    reading.result = side_.reader.ReadBytes(bytes, name, LoadMode{});
    reading.elements = testing::DumpElements(side_.db);
    reading.chains = chains_.files;
    return reading;
  }

 private:
  DrawingSide side_;
  MemoryChains chains_;
};

// The lines a prefix of the file holds whole: one for each line end in it, CR LF counting once.
int WholeLines(std::string_view bytes) {
  int lines = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) {
      ++lines;
    }
  }
  return lines;
}

// For every cut, reading the cut file gives exactly what reading it up to its last line end
// gives; the cut is a stop at the line it fell in unless it fell on a line end.
void CheckEveryCut(const std::string& whole, const std::string& name, int whole_elements) {
  const fs::path temp = MakeTempFolder("cut_" + name);
  Reader reader(temp);
  const Reading complete = reader.Read(whole, name);
  ASSERT_TRUE(complete.result.Complete) << complete.result.StopReason;
  ASSERT_EQ(complete.result.ElementsAdded, whole_elements);
  std::map<std::size_t, Reading> references;  // by the length read
  int damaged = 0;
  for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
    const std::string_view prefix = std::string_view(whole).substr(0, cut);
    const std::size_t last_end = prefix.find_last_of("\r\n");
    const std::size_t kept = last_end == std::string_view::npos ? 0 : last_end + 1;
    if (!references.contains(kept)) references[kept] = reader.Read(prefix.substr(0, kept), name);
    const Reading& reference = references[kept];
    const Reading reading = reader.Read(prefix, name);
    ASSERT_TRUE(reference.result.Complete) << name << " cut at " << kept;
    EXPECT_EQ(reading.elements, reference.elements) << name << " cut at " << cut;
    EXPECT_EQ(reading.result.ElementsAdded, reference.result.ElementsAdded) << cut;
    EXPECT_EQ(reading.chains, reference.chains) << name << " cut at " << cut;
    const bool on_line_end = kept == cut;
    EXPECT_EQ(reading.result.Complete, on_line_end) << name << " cut at " << cut;
    if (on_line_end) continue;
    ++damaged;
    EXPECT_FALSE(reading.result.Aborted) << cut;
    EXPECT_EQ(reading.result.StoppedAtLine, WholeLines(prefix) + 1) << cut;
    EXPECT_EQ(reading.result.StopReason, "the file ends inside that line: it was cut short");
  }
  // Most cuts fall inside a record.
  EXPECT_GT(damaged, static_cast<int>(whole.size()) * 9 / 10);
  fs::remove_all(temp);
}

TEST(DrawingCutShort, ADrawingCutAtAnyByteKeepsItsWholeRecordsAndSaysWhereItWasCut) {
  const fs::path temp = MakeTempFolder("cut_source");
  std::string whole;
  {
    DrawingSide side(temp);
    testing::FillEveryType(side);
    whole = side.writer.FormatDrawing();
  }
  fs::remove_all(temp);
  CheckEveryCut(whole, "part.geo", 12);
}

TEST(DrawingCutShort, AChainFileCutAtAnyByteKeepsItsWholeRecordsAndChains) {
  const std::string whole = ReadText(fs::path(MARVANE_TEST_DATA) / "drawings" / "chain_blocks.chn");
  CheckEveryCut(whole, "chains.chn", 3);
}

// Line ends of other programs count as line ends. A last line that begins no record (blanks, the
// end-of-file mark of old editors, junk the reader skips) loses nothing when its end is missing;
// one that begins a record, or the first letters of its word, was cut.
TEST(DrawingCutShort, OnlyALastLineThatBeginsARecordIsCut) {
  const fs::path temp = MakeTempFolder("cut_ends");
  const std::string line = "LINE 0,0,0,1,0,0,3,0,1,0";
  struct Case {
    std::string bytes;
    bool complete;
    int elements;
  };
  const Case cases[] = {
      {line + "\n" + line + "\n", true, 2},
      {line + "\r" + line + "\r", true, 2},
      {line + "\r\n" + line + "\r\n\x1a", true, 2},
      {line + "\r\n" + line + "\r\n  \t", true, 2},
      {line + "\r\n" + line + "\r\nnot a record", true, 2},
      {line + "\r\n" + line, false, 1},
      {line + "\n" + line + " ", false, 1},
      {line + "\r\n  LI", false, 1},
      {line + "\r\nC", false, 1},
      {line + "\r\nWINDOW## 0,1", false, 1},
      {line + "\r\nLAYER    11", false, 1},
  };
  Reader reader(temp);
  for (const Case& c : cases) {
    const Reading reading = reader.Read(c.bytes, "part.geo");
    EXPECT_EQ(reading.result.Complete, c.complete) << c.bytes;
    EXPECT_EQ(reading.result.ElementsAdded, c.elements) << c.bytes;
  }
  fs::remove_all(temp);
}

// A cut drawing opens unnamed, so that File Save cannot write the loss over the file; the count
// line of the header is only an upper bound of the records and decides nothing.
TEST(DrawingCutShort, ACutDrawingOpensUnnamedAndTheCountLineDecidesNothing) {
  const fs::path temp = MakeTempFolder("cut_loader");
  const std::string header =
      "WINDOW##  0, 10, 0, 10, 0, 0, 2, 0 , 0 , 0 , 0 , 5.165\r\nELEMENTS 40 \r\n"
      "FONTS,Arial, 5, 2\r\nLAYER    1111111111,0,1,2,3,4,5,6,7,8,9,0,1,2,3,4,5,6,7,8,9\r\n";
  const std::string line = "LINE     0, 0, 0, 10, 0, 0, 3, 0, 1, 0\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    bool named;
    int elements;
  };
  const Case cases[] = {
      {"whole.Geo", header + line + line, true, 2},
      {"cut.Geo", header + line + line.substr(0, 20), false, 1},
      {"cut_before_lf.Geo", header + line + line.substr(0, line.size() - 1), true, 2},
      {"count_above.Geo", header + line, true, 1},
      {"count_below.Geo",
       "WINDOW##  0, 10, 0, 10, 0, 0, 2, 0 , 0 , 0 , 0 , 5.165\r\nELEMENTS 11 \r\n" + line + line +
           line,
       true, 3},
  };
  for (const Case& c : cases) {
    DrawingSide side(temp);
    DrawingFileLoader loader(side.ctx);
    const fs::path file = temp / c.name;
    WriteText(file, c.bytes);
    loader.ImportDrawing(file.string());
    EXPECT_EQ(side.ctx.flags.DrawingNamed, c.named) << c.name;
    EXPECT_EQ(side.db.Flags.CurrentDrawingName, c.named ? file.string() : "New File.Geo") << c.name;
    EXPECT_EQ(loader.LastResult().ElementsAdded, c.elements) << c.name;
    if (c.named) {
      EXPECT_TRUE(side.messages.boxes.empty()) << c.name;
    } else {
      EXPECT_EQ(side.messages.boxes,
                std::vector<std::string>{"Error: Reading of [" + file.string() +
                                         "] stopped at line 6: the file ends inside that line: "
                                         "it was cut short. The drawing holds only the elements "
                                         "before that line."});
    }
  }
  fs::remove_all(temp);
}

}  // namespace
}  // namespace marvane::tessmark
