/*
 * Checks the palette, the layer table, the special drawing colours and the text style against
 * settings kept in memory. A map from section and key to text stands in for the store, and its
 * reader and writer are handed to the load and save methods, so a test can plant text, load it,
 * and inspect what was written. The loading tests fix what absent, unreadable and out-of-range
 * text turns into, because the answer differs from setting to setting. Round trips load into a
 * second, fresh object, so a value still held by the first cannot hide one that was never stored.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "tessmark/drawing/layer_table.h"

namespace marvane::tessmark {
namespace {

// A settings store in memory: (section, key) -> value.
class FakeSettings {
 public:
  using Key = std::pair<std::string, std::string>;

  // The returned function holds a pointer to this object, so the settings must outlive it. An
  // absent key gives nullopt, which the loaders must be able to tell from a key stored with empty
  // text.
  SettingsReader Reader() const {
    return [this](std::string_view section, std::string_view key) -> std::optional<std::string> {
      const auto found = values.find({std::string(section), std::string(key)});
      if (found == values.end()) return std::nullopt;
      return found->second;
    };
  }
  SettingsWriter Writer() {
    // Writes land in the same map the reader uses and replace an earlier value under the same key.
    return [this](std::string_view section, std::string_view key, std::string_view value) {
      values[{std::string(section), std::string(key)}] = std::string(value);
    };
  }
  // Returns an optional so that a key never written fails a comparison instead of reading as empty
  // text.
  std::optional<std::string> Get(const std::string& section, const std::string& key) const {
    const auto found = values.find({section, key});
    if (found == values.end()) return std::nullopt;
    return found->second;
  }

  std::map<Key, std::string> values;
};

TEST(PaletteTest, HoldsTheSixteenColours) {
  EXPECT_EQ(PaletteColour(0), 0);
  EXPECT_EQ(PaletteColour(7), Rgb(192, 192, 192));
  EXPECT_EQ(PaletteColour(9), Rgb(0, 0, 255));
  // Red sits in the lowest byte and blue in the third, so pure blue is 255 * 65536 = 16711680,
  // while 255 alone, entry 12, is pure red.
  EXPECT_EQ(PaletteColour(9), 16711680);
  EXPECT_EQ(PaletteColour(12), 255);
  EXPECT_EQ(PaletteColour(15), 16777215);
  // An index outside 0 to 15 gives 0, the same value as black at index 0, so the result alone does
  // not reveal a bad index.
  EXPECT_EQ(PaletteColour(16), 0);
  EXPECT_EQ(PaletteColour(-1), 0);
}

TEST(LayerTableTest, StartsWithEveryLayerVisibleAndDefaultColoursAndNames) {
  LayerTable layers;
  for (int layer = 0; layer <= 9; ++layer) {
    EXPECT_TRUE(layers.IsVisible(layer));
    EXPECT_FALSE(layers.IsUsed(layer));
    // Layer 0 starts with colour 6 and layer 9 with 15, the last palette entry, so the ten
    // defaults just fit the palette.
    EXPECT_EQ(layers.LayerColour(layer), layer + 6);
    EXPECT_EQ(layers.LayerName(layer), "Layer " + std::to_string(layer));
  }
  // Layer 10 is not one of the ten user layers, yet it starts both visible and used. Numbers
  // beyond it on either side simply read as not visible.
  EXPECT_TRUE(layers.IsVisible(10));
  EXPECT_TRUE(layers.IsUsed(10));
  EXPECT_FALSE(layers.IsVisible(11));
  EXPECT_FALSE(layers.IsVisible(-1));
  EXPECT_EQ(layers.CurrentLayer, 0);
  EXPECT_EQ(layers.CurrentColour, 6);
}

TEST(LayerTableTest, LayerTenStaysVisibleAndNewDrawingResetsUserLayers) {
  LayerTable layers;
  // Hiding layer 10 has no effect, whereas the same call for layer 3 does.
  layers.SetVisible(10, false);
  layers.SetVisible(3, false);
  layers.MarkUsed(3);
  layers.MarkUsed(11);  // ignored
  layers.MarkUsed(-1);  // ignored
  EXPECT_TRUE(layers.IsVisible(10));
  EXPECT_FALSE(layers.IsVisible(3));
  EXPECT_TRUE(layers.IsUsed(3));

  // The reset shows layer 3 again and clears its used mark, but layer 10 must keep its own.
  layers.ResetForNewDrawing();
  EXPECT_TRUE(layers.IsVisible(3));
  EXPECT_FALSE(layers.IsUsed(3));
  EXPECT_TRUE(layers.IsUsed(10));
}

TEST(LayerTableTest, CurrentPairFollowsTheChoiceAndReturnsToTheDefaults) {
  LayerTable layers;
  // Choosing a layer brings its colour along: layer 3 still has its default, 3 + 6 = 9.
  layers.SelectLayer(3);
  EXPECT_EQ(layers.CurrentLayer, 3);
  EXPECT_EQ(layers.CurrentColour, 9);
  // A chosen colour is stored as the colour of the selected layer and as the default, not just as
  // the current one.
  layers.SelectColour(12);
  EXPECT_EQ(layers.LayerColour(3), 12);
  EXPECT_EQ(layers.DefaultColour, 12);

  // The toolpath writer draws on layer 10 for its run.
  layers.CurrentLayer = LayerTable::kPathLayer;
  // Assigning the current pair directly leaves the default pair alone, which is what lets
  // RestoreDefaults bring back layer 3 and colour 12.
  layers.CurrentColour = 4;
  layers.RestoreDefaults();
  EXPECT_EQ(layers.CurrentLayer, 3);
  EXPECT_EQ(layers.CurrentColour, 12);

  // Both numbers are one past their range, and neither call may disturb the defaults chosen above.
  layers.SelectLayer(10);  // not a user layer
  layers.SelectColour(16);
  EXPECT_EQ(layers.DefaultLayer, 3);
  EXPECT_EQ(layers.DefaultColour, 12);
}

TEST(LayerTableTest, LoadsNamesColoursAndCurrentLayer) {
  FakeSettings settings;
  settings.values = {
      {{"Layer", "Name0"}, "Outline"}, {{"Layer", "Name1"}, ""},
      {{"Layer", "Colour0"}, "2"},     {{"Layer", "Colour1"}, "99"},
      {{"Layer", "Colour2"}, "-1"},    {{"Layer", "Colour3"}, "not a colour"},
      {{"Layer", "Colour4"}, " 15 "},  {{"Layer", "LayerOn"}, "4"},
      {{"Layer", "AutoLayer"}, "1"},
  };
  LayerTable layers;
  layers.Load(settings.Reader());
  EXPECT_EQ(layers.LayerName(0), "Outline");
  EXPECT_EQ(layers.LayerName(1), "Layer 1");  // empty gives the default
  EXPECT_EQ(layers.LayerName(9), "Layer 9");
  EXPECT_EQ(layers.LayerColour(0), 2);
  EXPECT_EQ(layers.LayerColour(1), 1);  // not a palette colour: the layer number
  // The stored -1 falls back like the 99 above, to the layer number 2 and not to the default 2 + 6
  // = 8.
  EXPECT_EQ(layers.LayerColour(2), 2);
  EXPECT_EQ(layers.LayerColour(3), 9);  // unreadable: the default
  // Spaces around a stored number do not make it unreadable.
  EXPECT_EQ(layers.LayerColour(4), 15);
  EXPECT_EQ(layers.LayerColour(5), 11);
  EXPECT_EQ(layers.CurrentLayer, 4);
  EXPECT_EQ(layers.DefaultLayer, 4);
  // The colour pair follows from the loaded layer: layer 4 is on and its own stored colour is 15.
  EXPECT_EQ(layers.CurrentColour, 15);
  EXPECT_EQ(layers.DefaultColour, 15);
  EXPECT_EQ(layers.AutoLayer, 1);
}

TEST(LayerTableTest, CurrentLayerOutsideTheUserLayersFallsBackToLayerZero) {
  // The value 10 is a real layer but not a user layer, so it is refused here just like a negative
  // or unreadable one.
  for (const char* stored : {"10", "-1", "abc", ""}) {
    SCOPED_TRACE(stored);
    FakeSettings settings;
    settings.values = {{{"Layer", "LayerOn"}, stored}};
    LayerTable layers;
    layers.Load(settings.Reader());
    EXPECT_EQ(layers.CurrentLayer, 0);
    EXPECT_EQ(layers.CurrentColour, 6);
    EXPECT_EQ(layers.AutoLayer, 0);
  }
}

TEST(LayerTableTest, SavesWhatItLoads) {
  FakeSettings settings;
  LayerTable layers;
  layers.SetLayerName(2, "Holes");
  layers.SelectLayer(2);
  layers.SelectColour(13);
  layers.AutoLayer = 1;
  layers.SaveAllNames(settings.Writer());
  layers.SaveLayerColour(2, settings.Writer());
  layers.SaveLayerOn(settings.Writer());
  layers.SaveAutoLayer(settings.Writer());
  // The pen colour has its own key in the Colour section, apart from the colour saved for layer 2.
  layers.SavePen(settings.Writer());
  EXPECT_EQ(settings.Get("Layer", "Name2"), "Holes");
  EXPECT_EQ(settings.Get("Layer", "Colour2"), "13");
  EXPECT_EQ(settings.Get("Layer", "LayerOn"), "2");
  EXPECT_EQ(settings.Get("Colour", "Pen"), "13");

  // A fresh table starts on layer 0 with colour 6, so the values below can only have come from the
  // store.
  LayerTable loaded;
  loaded.Load(settings.Reader());
  EXPECT_EQ(loaded.LayerName(2), "Holes");
  EXPECT_EQ(loaded.CurrentLayer, 2);
  EXPECT_EQ(loaded.CurrentColour, 13);
  EXPECT_EQ(loaded.AutoLayer, 1);
}

TEST(SpecialColoursTest, DefaultsAndTheFixedCyan) {
  const SpecialColours colours;
  struct Case {
    int code;
    ColourValue value;
  };
  // Codes 16 to 24 each have a colour. For example, 65535 is 255 + 255 * 256, red and green
  // together. Code 15 lies below the range and gives 0.
  const Case cases[] = {
      {16, Rgb(0, 192, 192)}, {17, 65535},   {18, 16711935}, {19, 12632256}, {20, 8388863},
      {21, 16776960},         {22, 4227327}, {23, 12615935}, {24, 0},        {15, 0}};
  for (const auto& c : cases) EXPECT_EQ(colours.Value(c.code), c.value) << c.code;
}

TEST(SpecialColoursTest, LoadsStoredValuesWithTheirRules) {
  FakeSettings settings;
  settings.values = {
      {{"Colour", "Chain"}, "0"},            // built-in value
      {{"Colour", "Group"}, "255"},          // stored value
      {{"Colour", "Display"}, "65794"},      // stored plus 1
      {{"Colour", "Rapid"}, ""},             // empty: kept
      {{"Colour", "Feed"}, "blue"},          // unreadable: kept
      {{"Colour", "Plate"}, "-2147483643"},  // a system colour code
                                             // "Taper" absent: default
  };
  SpecialColours colours;
  // These values are set before loading to separate "kept" from "reset": 42 and 43 survive, but 44
  // is replaced by the default because its key is absent.
  colours.SetValue(ColourIndex::kRapid, 42);
  colours.SetValue(ColourIndex::kFeed, 43);
  colours.SetValue(ColourIndex::kTaper, 44);
  colours.Load(settings.Reader());
  EXPECT_EQ(colours.Value(ColourIndex::kChain), Rgb(224, 224, 128));
  EXPECT_EQ(colours.Value(ColourIndex::kGroup), 255);
  // The background is stored one higher than its value, so 65794 loads as 65793, which is Rgb(1,
  // 1, 1).
  EXPECT_EQ(colours.Value(ColourIndex::kDisplay), 65793);
  EXPECT_EQ(colours.Value(ColourIndex::kRapid), 42);
  EXPECT_EQ(colours.Value(ColourIndex::kFeed), 43);
  EXPECT_EQ(colours.Value(ColourIndex::kPlate), -2147483643);
  EXPECT_EQ(colours.Value(ColourIndex::kTaper), Rgb(255, 128, 192));
}

TEST(SpecialColoursTest, StoredZeroBackgroundIsGreyAndBlackSurvivesARoundTrip) {
  FakeSettings settings;
  settings.values = {{{"Colour", "Display"}, "0"}};
  SpecialColours colours;
  colours.Load(settings.Reader());
  EXPECT_EQ(colours.Value(ColourIndex::kDisplay), Rgb(192, 192, 192));

  colours.SetValue(ColourIndex::kDisplay, Rgb(0, 0, 0));
  // Black is 0 and is written as 1. Without the shift it would be stored as 0 and come back as
  // grey.
  colours.Save(ColourIndex::kDisplay, settings.Writer());
  EXPECT_EQ(settings.Get("Colour", "Display"), "1");
  SpecialColours loaded;
  loaded.Load(settings.Reader());
  EXPECT_EQ(loaded.Value(ColourIndex::kDisplay), 0);

  colours.SetValue(ColourIndex::kFixedCyan, 5);  // fixed: no change
  EXPECT_EQ(colours.Value(ColourIndex::kFixedCyan), Rgb(0, 192, 192));
  colours.Save(ColourIndex::kFixedCyan, settings.Writer());
  EXPECT_FALSE(settings.Get("Colour", ""));
}

TEST(TextStyleTest, LoadsHeightPlacesAndFont) {
  struct Case {
    std::optional<std::string> height, places, font;
    double want_height;
    int want_places;
    std::string want_font;
  };
  // A stored height or number of places of 0 counts as no setting and gives the default, 10 or 3,
  // as unreadable text does.
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, 10, 3, "Arial"},
      {"12.5", "2", "Courier New", 12.5, 2, "Courier New"},
      {"0", "0", "", 10, 3, "Arial"},
      {"tall", "many", std::nullopt, 10, 3, "Arial"},
      {"2.5", "2.5", std::nullopt, 2.5, 2, "Arial"},  // places rounded half to even
      {"1e3", "3.5", std::nullopt, 1000, 4, "Arial"},
  };
  for (const auto& c : cases) {
    // Height and places are planted in one store and the font in the other, so a value looked up
    // in the wrong store would come back as its default.
    FakeSettings registry;
    FakeSettings ini;
    if (c.height) registry.values[{"Options", "DimHeight"}] = *c.height;
    if (c.places) registry.values[{"Options", "DimPlaces"}] = *c.places;
    if (c.font) ini.values[{"Options", "FontName"}] = *c.font;
    TextStyle style;
    style.Load(registry.Reader(), ini.Reader());
    EXPECT_EQ(style.TextHeight, c.want_height);
    EXPECT_EQ(style.DecimalPlaces, c.want_places);
    EXPECT_EQ(style.FontName, c.want_font);
  }
}

TEST(TextStyleTest, SavesHeightAndPlacesAsText) {
  FakeSettings registry;
  TextStyle style;
  style.TextHeight = 7.25;
  style.DecimalPlaces = 4;
  style.SaveHeightAndPlaces(registry.Writer());
  EXPECT_EQ(registry.Get("Options", "DimHeight"), "7.25");
  EXPECT_EQ(registry.Get("Options", "DimPlaces"), "4");
}

}  // namespace
}  // namespace marvane::tessmark
