// A program with one deliberate fault of the kind named on its command line. The sanitizer build
// runs it expecting failure: if a finding only printed a report and the run went on, this program
// would exit 0 and its test would fail, so the sanitizer settings themselves are under test.
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "overflow") == 0) {
    volatile int big = INT_MAX;
    const int sum = big + argc;  // signed overflow
    std::printf("%d\n", sum);
  } else if (argc > 1 && std::strcmp(argv[1], "heap") == 0) {
    auto values = std::make_unique<int[]>(4);
    volatile int index = 4;
    std::printf("%d\n", values[index]);  // one past the end
  }
  return 0;
}
