#include "tessmark/shell/main_menus.h"

#include "tessmark/drawing/text_table.h"

namespace marvane::tessmark {

namespace {

MenuEntry Item(std::string_view name, int text) {
  return MenuEntry{name, text, {}, false, false};
}
MenuEntry Fixed(std::string_view name, std::string_view caption, bool hidden = false) {
  return MenuEntry{name, -1, caption, hidden, false};
}
MenuEntry Hidden(std::string_view name, int text) {
  return MenuEntry{name, text, {}, true, false};
}
MenuEntry Check(std::string_view name, int text) {
  return MenuEntry{name, text, {}, false, true};
}
MenuEntry Heading(std::string_view name, int text, int children) {
  return MenuEntry{name, text, {}, false, false, children};
}
MenuEntry Separator(std::string_view name = {}, bool hidden = false) {
  return MenuEntry{name, -1, "-", hidden, false};
}

std::vector<MenuDefinition> BuildMenus() {
  std::vector<MenuDefinition> menus;
  menus.push_back({"mnuFile",
                   146,
                   {},
                   {Item("mnuFNew", 164),
                    Item("mnuFBrowse", 1170),
                    Separator("mnuFBrowseBar"),
                    Item("mnuFOpen", 167),
                    Item("mnuFImport", 509),
                    Item("mnuFSave", 176),
                    Item("mnuFSaveAs", 176),
                    Item("mnuFExport", 144),
                    Separator(),
                    Fixed("mnuFToolpath", "Too&lpath..."),
                    Fixed("mnuFBackplot", "&Backplot..."),
                    Separator(),
                    Item("mnuFPrint", 778),
                    Item("mnuFPrinters", 781),
                    Separator(),
                    Item("mnuFChain", 130),
                    Fixed("mnuFFilter", "&Filter", true),
                    Fixed("mnuFMacro", "&Macro", true),
                    Separator("mnuFMacroBar", true),
                    Fixed("mnuFRecent0", "", true),
                    Fixed("mnuFRecent1", "", true),
                    Fixed("mnuFRecent2", "", true),
                    Fixed("mnuFRecent3", "", true),
                    Fixed("mnuFRecent4", "", true),
                    Fixed("mnuFRecent5", "", true),
                    Fixed("mnuFRecent6", "", true),
                    Fixed("mnuFRecent7", "", true),
                    Separator(),
                    Item("mnuFExit", 416)}});
  menus.push_back(
      {"mnuPoints",
       171,
       {},
       {Item("mnuPValues", 190), Item("mnuPSketch", 182), Item("mnuPEndPoint", 415),
        Item("mnuPMidPoint", 160), Item("mnuPCentre", 129), Item("mnuPLineLine", 157),
        Item("mnuPLineArc", 568), Item("mnuPArcArc", 202), Item("mnuPOnCentres", 166),
        Hidden("mnuPAlongChain", 216), Item("mnuPPolarPoint", 773), Item("mnuPOnPCD", 662),
        Item("mnuPOnLine", 661), Separator(), Item("mnuPDelete", 680), Item("mnuPUnDelete", 679)}});
  menus.push_back({"mnuLines",
                   158,
                   {},
                   {Item("mnuLValues", 1014),
                    Item("mnuLPointPoint", 170),
                    Item("mnuLPointAngle", 765),
                    Item("mnuLPointArc", 678),
                    Item("mnuLArcAngle", 234),
                    Item("mnuLArcArc", 202),
                    Heading("mnuLRectangle", 807, 2),
                    Item("mnuLRectPoints", 272),
                    Item("mnuLRectValues", 273),
                    Item("mnuLPerpendicular", 690),
                    Item("mnuLHorizontal", 155),
                    Item("mnuLVertical", 191),
                    Item("mnuLOffset", 654),
                    Item("mnuLChamfer", 132),
                    Separator(),
                    Heading("mnuLSpline", 1158, 6),
                    Fixed("mnuLBspline", "&Natural..."),
                    Fixed("mnuLBiCubic", "&Cubic..."),
                    Fixed("mnuLBezier", "&Bezier..."),
                    Fixed("mnuLTSpline", "&Tension..."),
                    Fixed("mnuLClosed", "Clo&sed..."),
                    Fixed("mnuLSplineLines", "Splines to &Lines"),
                    Separator("mnuLSplineBar"),
                    Fixed("mnuLSplineFilter", "Spline &Filter", true),
                    Item("mnuLDelete", 538),
                    Item("mnuLUnDelete", 539)}});
  menus.push_back({"mnuCircles",
                   133,
                   {},
                   {Item("mnuCValues", 190), Item("mnuCCorner", 655), Item("mnuCCentrePoint", 128),
                    Item("mnuCTwoPoints", 943), Item("mnuCThreePoints", 942),
                    Item("mnuCPointArc", 169), Item("mnuCArcArc", 119), Item("mnuCLineLine", 157),
                    Item("mnuCLineArc", 537), Item("mnuCLinePoint", 574), Item("mnuCOffset", 654),
                    Separator(), Item("mnuCDelete", 280), Item("mnuCUnDelete", 281)}});
  menus.push_back(
      {"mnuDimension",
       138,
       {},
       {Item("mnuDPoints", 171), Item("mnuDElement", 141), Item("mnuDAngle", 118),
        Item("mnuDAnalyse", 217), Item("mnuDDistance", 139), Separator(), Item("mnuDHatch", 153),
        Item("mnuDHatchToLines", 503), Separator(), Item("mnuDDimFont", 179),
        Item("mnuDAnnotate", 201), Item("mnuDMarvaneFonts", 159),
        Fixed("mnuDDrawingSheet", "Drawing &Sheet...")}});
  menus.push_back(
      {"mnuTransform",
       193,
       {},
       {Item("mnuMRotationCentre", 127), Item("mnuMMirrorChain", 161), Item("mnuMXformChain", 187),
        Item("mnuMSetDatum", 883), Item("mnuMOffsetChain", 165), Item("mnuMMove", 1156),
        Item("mnuMReverseChain", 175), Item("mnuMSwapZandY", 185)}});
  menus.push_back({"mnuModify",
                   162,
                   {},
                   {Item("mnuMTrimOrExtend", 188),
                    Item("mnuMFilletChain", 147),
                    Item("mnuMBreakAtPoint", 124),
                    Item("mnuMBreakAtMiddle", 265),
                    Separator(),
                    Heading("mnuMWindowChain", 347, 7),
                    Item("mnuMChainAllElements", 211),
                    Item("mnuMChainArcsOnly", 240),
                    Item("mnuMChainLinesOnly", 579),
                    Item("mnuMChainPointsOnly", 770),
                    Item("mnuMChainLinesArcs", 578),
                    Item("mnuMChainByColour", 324),
                    Item("mnuMChainNotColour", 645),
                    Item("mnuMModifyWindowChain", 614),
                    Item("mnuMUndoChain", 189),
                    Item("mnuMWindowToFileChain", 497),
                    Separator(),
                    Item("mnuWLineStyle", 970),
                    Item("mnuWChangeColour", 302),
                    Item("mnuWChangeLayer", 303),
                    Item("mnuMChangeTaper", 887),
                    Item("mnuMStop", 886),
                    Separator(),
                    Heading("mnuMDeleteDuplicateVectors", 359, 2),
                    Item("mnuMDeleteSimilarDuplicate", 1111),
                    Item("mnuDeleteExactDuplicate", 1112),
                    Item("mnuMDeleteChain", 137)}});
  menus.push_back({"mnuWindow",
                   178,
                   {},
                   {Item("mnuWRedraw", 173),
                    Separator("mnuWRotateBar", true),
                    Hidden("mnuWRotate", 837),
                    Separator(),
                    Heading("mnuZoomZoom", 194, 5),
                    Item("mnuWZoomFit", 148),
                    Item("mnuWZoomHalf", 152),
                    Item("mnuWZoomDouble", 140),
                    Item("mnuWZoomLast", 156),
                    Item("mnuWZoomWindow", 192),
                    Item("mnuWSize", 903),
                    Separator(),
                    Check("mnuWAutoFit", 120),
                    Item("mnuWScreenCentre", 177),
                    Check("mnuWAxis", 121),
                    Check("mnuWEndpoints", 142),
                    Separator(),
                    Heading("mnuWColor", 134, 6),
                    Item("mnuWGeomColour", 150),
                    Item("mnuWScreenColour", 122),
                    Item("mnuWGoupColour", 488),
                    Item("mnuWChainColour", 131),
                    Item("mnuWRapidColour", 172),
                    Item("mnuWFeedColour", 145),
                    Item("mnuWTaper", 186),
                    Separator(),
                    Item("mnuWGridValue", 151)}});
  menus.push_back({"mnuUser", -1, "&User", {Fixed("mnuUserCurrent", "&Login")}, true});
  menus.push_back(
      {"mnuHelp",
       154,
       {},
       {Item("mnuHContents", 135), Item("mnuHGeometryTutorial", 149), Item("mnuHSettings", 181),
        Separator(), Item("mnuHelpUpdate", 1149), Item("mnuHAbout", 117)}});
  menus.push_back(
      {"mnuPopup",
       -1,
       "Popup",
       {Item("mnuPopUpCancel", 143), Item("mnuPopUpContinue", 136), Item("mnuPopUpRedraw", 173),
        Separator("mnuPopupRotateBar", true), Hidden("mnuPopUpRotate", 837), Separator(),
        Check("mnuPopupISO", 1019), Check("mnuPopupXY", 1020)},
       true});
  return menus;
}

}  // namespace

const std::vector<MenuDefinition>& MainMenuDefinitions() {
  static const std::vector<MenuDefinition> menus = BuildMenus();
  return menus;
}

std::string MenuCaption(const TextTable& texts, std::string_view name, int text,
                        std::string_view fixed_caption) {
  if (text < 0) return std::string(fixed_caption);
  const std::string& caption = texts.Text(text);
  if (name == "mnuFSave") {
    // "&" and the first word of "Save &As...": "&Save".
    std::string word = caption.substr(0, caption.find(' '));
    std::erase(word, '&');
    return "&" + word;
  }
  return caption;
}

const std::vector<ControlTip>& MainWindowTooltips() {
  static const std::vector<ControlTip> tips = {
      {"ColourBar", 355, {}},
      {"MouseBox", 617, {}},
      {"IconPanel", 617, {}},
      {"optISO", 1019, {}},
      {"optXY", 1020, {}},
      {"chkSpindle", 916, {}},
      {"chkCool", 335, {}},
      {"tbFunctionButton(0)", 616, {}},
      {"tbFunctionButton(1)", 245, {}},
      {"tbFunctionButton(2)", 776, {}},
      {"tbFunctionButton(3)", 321, {}},
      {"tbFunctionButton(4)", 322, {}},
      {"tbFunctionButton(5)", 899, {}},
      {"tbButton(0)", 445, {}},
      {"tbButton(1)", 406, {}},
      {"tbButton(2)", 963, {}},
      {"tbButton(3)", 605, {}},
      {"tbButton(4)", 764, {}},
      {"tbButton(5)", 919, {}},
      {"tbButton(6)", 501, {}},
      {"tbButton(7)", -1, "DozoVire"},
      {"tbButton(10)", 487, {}},
      {"MessageBox", -1, "Message Box"},
      {"cmdToolpath", 984, {}},
      {"cmdBackplot", 254, {}},
      {"cmdChain", 297, {}},
      {"cmdLayer", 542, {}},
  };
  return tips;
}

}  // namespace marvane::tessmark
