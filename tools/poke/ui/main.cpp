// marvane-poke [--application NAME] [--topic NAME] [--item NAME] [--timeout MS] TEXT
//
// Pokes TEXT into the item of a running program's link: by default Tessmark's DataIn item
// (application "Marvane V5", topic "Status"), e.g. `marvane-poke 'LoadShape|'`.
// Exit status: 0 handed over, 1 nothing listens or the text could not be handed over, 2 bad usage.

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/qt/poke_link.h"

namespace {

// Writes to stderr even for --help, which leaves stdout empty.
void Usage() {
  std::fputs(
      "usage: marvane-poke [--application NAME] [--topic NAME] [--item NAME] [--timeout MS] "
      "TEXT\n"
      "Hands TEXT to the item of a running program's link (default: Tessmark's DataIn item,\n"
      "application \"Marvane V5\", topic \"Status\").\n",
      stderr);
}

}  // namespace

int main(int argc, char** argv) {
  // Built before the loop because Qt takes argc by reference and removes the options it knows
  // itself.
  QCoreApplication app(argc, argv);
  std::string application = "Marvane V5";
  std::string topic = "Status";
  std::string item = "DataIn";
  int timeout_ms = 1000;
  std::string text;
  bool have_text = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    // An option given as the last word has no value, skips the branch below and is reported as
    // unknown.
    const bool has_value = i + 1 < argc;
    if (word == "--help" || word == "-h") {
      Usage();
      return 0;
    }
    if ((word == "--application" || word == "--topic" || word == "--item" || word == "--timeout") &&
        has_value) {
      // The next word is taken as the value whatever it looks like; a repeated option overrides
      // the earlier one.
      const std::string value = argv[++i];
      if (word == "--application") application = value;
      if (word == "--topic") topic = value;
      if (word == "--item") item = value;
      if (word == "--timeout") {
        char* end = nullptr;
        const long parsed = std::strtol(value.c_str(), &end, 10);
        // The whole word must be a number: "250" passes, "250ms" stops at the m and is refused. An
        // overflowing number is clamped by strtol and fails the range check.
        if (end == value.c_str() || *end != '\0' || parsed < 1 || parsed > 60000) {
          std::fprintf(stderr, "marvane-poke: --timeout takes 1 to 60000 milliseconds\n");
          return 2;
        }
        timeout_ms = static_cast<int>(parsed);
      }
      continue;
    }
    if (word.starts_with("--") && word != "--") {
      std::fprintf(stderr, "marvane-poke: unknown option %s\n", argv[i]);
      Usage();
      return 2;
    }
    // Lets a text begin with dashes: "-- --flat" sends "--flat". A "--" in last place is itself
    // the text.
    if (word == "--" && i + 1 < argc) ++i;
    // Only one text is accepted, so a text with spaces must be quoted.
    if (have_text || i >= argc) {
      Usage();
      return 2;
    }
    text = argv[i];
    have_text = true;
  }
  // A separate flag, because an empty text is still a given text.
  if (!have_text) {
    Usage();
    return 2;
  }
  if (item.empty() || item.size() > marvane::platform::kPokeItemLimit ||
      text.size() > marvane::platform::kPokeTextLimit) {
    std::fprintf(stderr, "marvane-poke: the item name or the text is too long\n");
    return 2;
  }
  if (!marvane::platform::PokeText(application, topic, item, text, timeout_ms)) {
    // Worked out only for the message; it can come back empty.
    const auto path = marvane::platform::PokeSocketPath(application, topic);
    std::fprintf(stderr, "marvane-poke: nothing listens at %s\n",
                 path ? path->c_str() : "(no private folder for link sockets)");
    return 1;
  }
  return 0;
}
