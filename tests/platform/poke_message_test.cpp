#include "platform/poke_message.h"

#include <gtest/gtest.h>

#include <string>

namespace marvane::platform {
namespace {

TEST(PokeMessageTest, AWholeMessageGivesItsItemAndTextByteForByte) {
  const std::string text = "?/jobs/a b.pst\nsecond line|\xc3\xa9";
  const PokeRead read = ReadPokeMessage(PokeMessage("DataIn", text));
  ASSERT_EQ(read.state, PokeReadState::kComplete) << read.problem;
  EXPECT_EQ(read.item, "DataIn");
  EXPECT_EQ(read.text, text);
  EXPECT_EQ(ReadPokeMessage(PokeMessage("DataIn", "")).state, PokeReadState::kComplete);
}

TEST(PokeMessageTest, EveryPrefixOfAMessageAsksForMore) {
  const std::string message = PokeMessage("DataIn", "LoadShape|x");
  for (std::size_t size = 0; size < message.size(); ++size) {
    EXPECT_EQ(ReadPokeMessage(message.substr(0, size)).state, PokeReadState::kNeedMore) << size;
  }
}

TEST(PokeMessageTest, WhatIsNoMessageIsRefusedAsSoonAsItShows) {
  const std::string long_item(kPokeItemLimit + 1, 'a');
  const struct {
    std::string received;
    const char* why;
  } cases[] = {
      {"\n3\nEnd", "empty item"},
      {"Data\tIn\n3\nEnd", "control character in the item"},
      {long_item, "item too long, before its line ends"},
      {"DataIn\n\nEnd", "empty length"},
      {"DataIn\n-3\nEnd", "signed length"},
      {"DataIn\n 3\nEnd", "blank in the length"},
      {"DataIn\n0x3\nEnd", "hexadecimal length"},
      {"DataIn\n03\nEnd", "length with a leading zero"},
      {"DataIn\n1234567", "length with too many digits, before its line ends"},
      {"DataIn\n" + std::to_string(kPokeTextLimit + 1) + "\n", "length above the limit"},
      {"DataIn\n3\nEnd|", "bytes after the text"},
  };
  for (const auto& c : cases) {
    const PokeRead read = ReadPokeMessage(c.received);
    EXPECT_EQ(read.state, PokeReadState::kBad) << c.why;
    EXPECT_FALSE(read.problem.empty()) << c.why;
  }
}

}  // namespace
}  // namespace marvane::platform
