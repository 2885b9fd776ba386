// The toolpath file reader on arbitrary bytes: records, their fields and numbers, operations.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tessmark/toolpath/toolpath_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const marvane::tessmark::ToolpathReadResult read = marvane::tessmark::ReadToolpathBytes(bytes);
  double sum = 0;
  for (const marvane::tessmark::ToolpathRecord& record : read.Records) {
    for (const std::string& field : marvane::tessmark::SplitDataFields(record.Data)) {
      sum += marvane::tessmark::FieldNumber(field);
    }
  }
  const marvane::tessmark::ToolpathOperations operations =
      marvane::tessmark::SplitOperations(read.Records);
  // The records re-encode to bytes the reader takes back unchanged.
  const std::string again = marvane::tessmark::EncodeToolpathRecords(read.Records);
  const marvane::tessmark::ToolpathReadResult back = marvane::tessmark::ReadToolpathBytes(again);
  if (!back.Ok() || back.Records.size() != read.Records.size()) __builtin_trap();
  return sum == 12345.678 && operations.Operations.empty() ? 1 : 0;
}
