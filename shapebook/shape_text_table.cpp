#include "shapebook/shape_text_table.h"

#include <utility>

namespace marvane::shapebook {
namespace {

// Blanks at either end belong to the texts: captions are laid out with them.
constexpr std::pair<int, std::string_view> kDefaults[] = {
    {107, "Corner Radius"},
    {316, "  or   Cancel to quit now."},
    {317, " Apolloids "},
    {318, " Create on Layer:"},
    {319, " Crescents "},
    {321, " Notched Shapes "},
    {322, " Pattern Selector "},
    {323, " Regular Polygons "},
    {324, " Rounded Notches "},
    {325, " Skewed Rectangles "},
    {326, " Slots and Rectangles "},
    {328, "all requested data before processing."},
    {329, "Arc Centre cannot be below baseline."},
    {330, "Between Centres"},
    {331, "Chamfer"},
    {332, "Choose Retry to return to Vardena!"},
    {333, "Circle Radius"},
    {335, "Data Entry Incomplete"},
    {336, "Datum in X"},
    {337, "Datum in Y"},
    {338, "End Radius"},
    {339, "Error! "},
    {340, "External Diameter"},
    {341, "Finish Angle"},
    {342, "Height to Circle centre"},
    {343, "Included Angle is too Large"},
    {344, "Included Angle is too Small"},
    {345, "Included Angle"},
    {346, "Inner Radius larger than Outer Radius."},
    {347, "Inner Radius"},
    {348, "Inside Radius"},
    {349, "Insufficient length between centres."},
    {350, "Internal Diameter"},
    {351, "Large End Radius"},
    {352, "Notch cannot be bigger than plate dimensions."},
    {353, "Notch does not intrude into Arc."},
    {354, "Notch Extent"},
    {355, "Notch Radius"},
    {356, "Notch Width"},
    {357, "Notch X Dimension"},
    {358, "Notch Y Dimension"},
    {359, "Number of Sides"},
    {360, "Outer Radius"},
    {361, "Outside Radius"},
    {362, "Plate Width in X"},
    {363, "Plate X Dimension"},
    {364, "Plate Y Dimension"},
    {365, "Radius"},
    {366, "Slot X Dimension"},
    {367, "Slot Y Dimension"},
    {368, "Small End Radius"},
    {369, "Specified Arc is wider than baseline."},
    {370, "Specified Chamfer will not fit."},
    {371, "Specified Corner Radius will not fit."},
    {372, "Specified Notch Radius is too small"},
    {373, "Specified Notch Width will not fit."},
    {376, "Start and End Angles are identical."},
    {377, "Start Angle"},
    {378, "Tab does not extend beyond Arc."},
    {379, "Tab Length"},
    {380, "Tab Width"},
    {381, "Tab X Dimension"},
    {382, "Tab Y Dimension"},
    {383, "Tip-to-tip Diameter"},
    {384, "You must select a Pattern and enter"},
    {385, "Zero Radius Not Permitted."},
};

const std::string kEmpty;

bool InTable(int entry) {
  return entry >= ShapeTextTable::kFirstEntry && entry <= ShapeTextTable::kLastEntry;
}

}  // namespace

ShapeTextTable::ShapeTextTable() {
  for (const auto& [entry, text] : kDefaults) Set(entry, text);
}

const std::string& ShapeTextTable::Get(int entry) const {
  return InTable(entry) ? entries_[static_cast<std::size_t>(entry)] : kEmpty;
}

void ShapeTextTable::Set(int entry, std::string_view text) {
  if (InTable(entry)) entries_[static_cast<std::size_t>(entry)] = std::string(text);
}

settings::LanguageParseSummary ShapeTextTable::ApplyLanguageText(std::string_view bytes) {
  return settings::ParseLanguageFile(
      bytes, settings::kShapebookLanguageLines,
      [this](int entry, std::string_view text) { Set(entry, text); });
}

settings::LanguageFileOutcome ShapeTextTable::ApplyLanguageFile(const std::filesystem::path& path) {
  return settings::ReadLanguageFile(path, settings::kShapebookLanguageLines,
                                    [this](int entry, std::string_view text) { Set(entry, text); });
}

}  // namespace marvane::shapebook
