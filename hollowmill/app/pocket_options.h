#pragma once
// The options file "Marvane Options.dat": one line of five numbers separated by commas. Tessmark
// writes tool diameter, step, angle in degrees, edge allowance and finish allowance; Hollowmill
// reads them into its edits and writes the line back after every recompute with its state code
// in place of the finish allowance.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_io.h"

namespace marvane::hollowmill {

// The five fields as the dialog's edits show them: "%lf" text cut (not rounded) after four
// decimals, one for the angle.
struct PocketOptionTexts {
  std::string diameter;
  std::string step;
  std::string angle;
  std::string edge_allowance;
  std::string finish_allowance;
};

// The "%lf" text of the value up to the decimal point and `decimals` characters after it.
std::string CutDecimals(double value, int decimals);

// The five numbers of an options text: the first at its start, each further one after the first
// comma from the text's second character on; when there is no further comma the last number is
// read again.
struct PocketOptionValues {
  double diameter = 0.0;
  double step = 0.0;
  double angle = 0.0;
  double edge_allowance = 0.0;
  double finish_allowance = 0.0;
};
PocketOptionValues ParseOptionsText(std::string_view text);
PocketOptionTexts OptionTextsFrom(const PocketOptionValues& values);

// Reads "Marvane Options.dat" in the folder; none when it cannot be read.
std::optional<PocketOptionValues> ReadOptionsFile(const std::filesystem::path& folder);

// The name of the first field that is not a finite number ("tool diameter", "step", "angle",
// "edge allowance", "finish allowance"); none when every field is finite.
std::optional<std::string_view> NotFiniteField(const PocketOptionValues& values);

// What makes the values unfit to show and write back, for the user: a field that is not a finite
// number ("nan", "inf", "1e400"); empty when every field is finite.
std::string OptionsProblem(const PocketOptionValues& values);

// State codes written in field 5.
inline constexpr int kPocketStateAccepted = 0;
inline constexpr int kPocketStateStarting = 1;
inline constexpr int kPocketStateStrategy = 2;
inline constexpr int kPocketStateAbandoned = 99;

// The line as Hollowmill writes it: "%f, %f, %f, %f, %d" and CR LF.
struct PocketOptionsLine {
  double diameter = 0.0;
  double step = 0.0;
  double angle = 0.0;
  double edge_allowance = 0.0;
  int state = kPocketStateStrategy;
};
std::string FormatOptionsLine(const PocketOptionsLine& line);

// The line for the values of a recompute: the edge allowance raised to the finish allowance when
// it is not above it, step 0 when the step or the diameter is 0 (or the step is 32767), edge
// allowance 99 in state 99.
PocketOptionsLine OptionsLineFor(double diameter, double step, double angle, double edge_allowance,
                                 double finish_allowance, int state);

platform::FileError WriteOptionsFile(const std::filesystem::path& folder,
                                     const PocketOptionsLine& line);

// When the options file cannot be read the program must end, but Tessmark waits for the options
// file and then reads the status: writes the status "99" and an options line in state 99 so that
// it abandons the pocket instead of waiting forever. Returns the exit code, 1.
int AbandonForMissingOptions(const std::filesystem::path& folder);

}  // namespace marvane::hollowmill
