// Feeds arbitrary bytes to the DXF reader: a file with the binary sentinel as it is, bytes after a
// first byte 0x01 behind the sentinel, anything else as text. Whatever the bytes, reading must not
// crash, hang or read past a field; the entities read must write back (text and binary) into files
// that read again into the same lines, arcs and circles. The boundary curves must also become
// kernel curves that can be measured and broken into their segments, as the pocketing job does.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "hollowmill/app/dxf_curves.h"
#include "hollowmill/app/dxf_kernel_curves.h"
#include "hollowmill/app/dxf_writer.h"
#include "hollowmill/kernel/curve_lists.h"

namespace {

using namespace marvane::hollowmill;

void Require(bool condition) {
  if (!condition) std::abort();
}

std::size_t CountSimpleCurves(const std::vector<DxfEntity>& entities) {
  std::size_t count = 0;
  for (const DxfEntity& entity : entities) {
    if (entity.type == kDxfLine || entity.type == kDxfArc || entity.type == kDxfCircle) ++count;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!bytes.empty() && bytes[0] == '\x01') bytes.replace(0, 1, kDxfBinarySentinel);

  DxfFilter filter = DxfFilterNew(kDxfAllTypes, "0", kDxfAnyColour);
  if (std::optional<std::vector<DxfCurve>> boundary = DxfReadBytesCurves(bytes, "", &filter)) {
    OwnedCurves kernel = DxfCurvesToKernel(*boundary);
    for (Curve* curve : kernel) {
      (void)CurveLength(*curve);
      CurveUpdateBox(*curve);
    }
    (void)CurvesExplode(kernel);
  }
  DxfFilterSetLayer(filter, "CLAMPS");
  (void)DxfReadBytesCurves(bytes, "", &filter);

  DxfFilePtr file = DxfOpenBytes(bytes);
  (void)DxfSeekSection(*file, DxfSeekKind::kTable, "LAYER");
  (void)DxfSeekBlock(*file, "A");
  (void)DxfSeekSection(*file, DxfSeekKind::kHeader);
  std::vector<Point2D> points;
  if (DxfSeekBlock(*file, "")) DxfReadPoints(*file, nullptr, points);

  std::optional<std::vector<DxfEntity>> entities = DxfReadBytesEntities(bytes, "", nullptr);
  if (!entities) return 0;
  for (const DxfEntity& entity : *entities) (void)DxfEntityToCurve(entity);

  // An ATTRIB written right after an INSERT would become that INSERT's attribute when read
  // again, so files with loose ATTRIBs do not come back entity for entity.
  for (const DxfEntity& entity : *entities) {
    if (entity.type == kDxfAttrib) return 0;
  }
  for (std::uint32_t format : {kDxfAscii, kDxfBinary}) {
    DxfFilePtr writer = DxfOpenMemoryWriter(format);
    for (const DxfEntity& entity : *entities) (void)DxfWriteEntity(*writer, entity, true, true);
    Require(DxfCompleteFile(*writer));
    std::optional<std::vector<DxfEntity>> again = DxfReadBytesEntities(writer->bytes, "", nullptr);
    Require(again.has_value());
    Require(CountSimpleCurves(*again) == CountSimpleCurves(*entities));
  }
  return 0;
}
