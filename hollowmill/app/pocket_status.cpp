#include "hollowmill/app/pocket_status.h"

#include "hollowmill/app/pocket_exchange_files.h"

namespace marvane::hollowmill {

std::string_view PocketStatusText(PocketStatus status) {
  switch (status) {
    case PocketStatus::kAccepted:
      return "0";
    case PocketStatus::kClosed:
      return "97";
    case PocketStatus::kBoundaryMissing:
      return "99";
  }
  return "99";
}

platform::FileError WritePocketStatus(const std::filesystem::path& folder, PocketStatus status) {
  return platform::ReplaceFile(ExchangePath(folder, kStatusFileName), PocketStatusText(status));
}

}  // namespace marvane::hollowmill
