#include "tessmark/files/thumbnails.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <system_error>

#include "platform/windows_paths.h"
#include "tessmark/files/thumbnail_names.h"

namespace marvane::tessmark {

namespace fs = std::filesystem;

namespace {

constexpr double kFill = 0.95;
constexpr double kSmallestScale = 1e-4;
constexpr double kLargestScale = 95400;
constexpr int kMargin = 4;
constexpr float kDefaultScale = 2.0f;

}  // namespace

DrawingExtents ElementExtents(DrawingDatabase& db, const ViewState& view, std::int32_t first,
                              std::int32_t last) {
  DrawingExtents extents;
  const auto widen = [&](double x, double y, double z) {
    double vx = x, vy = y;
    if (view.Rotated()) RotateIntoView(vx, vy, z, view.ViewAngle1, view.ViewAngle2);
    extents.Widen(vx, vy);
  };
  const ElementStore& store = db.Store;
  last = std::min(last, store.Allocated());
  for (std::int32_t index = std::max(first, 1); index <= last; ++index) {
    const ElementRecord& r = store[index];
    const std::int16_t type = store.TypeAt(index);
    if (type < 0 || !db.Layers.IsVisible(store.LayerAt(index))) continue;
    const auto& d = r.D;
    switch (type) {
      case ElementType::kArc:
      case ElementType::kPathArc: {
        const double radius = std::fabs(d[4]);
        const auto at = [&](double degrees) {
          const double a = degrees * std::numbers::pi / 180;
          widen(d[1] + radius * std::cos(a), d[2] + radius * std::sin(a), d[3]);
        };
        at(d[5]);
        at(d[6]);
        for (int angle = 0; angle <= 720; angle += 90) {
          if (angle > d[5] && angle < d[6]) at(angle);
        }
        break;
      }
      case ElementType::kLine:
      case ElementType::kPathLine:
      case ElementType::kHatchLine:
      case ElementType::kDimension:
      case ElementType::kAngleDimension:
        widen(d[1], d[2], d[3]);
        widen(d[4], d[5], type == ElementType::kPathLine ? d[3] : d[6]);
        break;
      default:
        widen(d[1], d[2], d[3]);
        break;
    }
  }
  return extents;
}

bool FitViewToBox(ViewState& view, int view_index, const DrawingExtents& box, int width,
                  int height) {
  const auto at = static_cast<std::size_t>(view_index);
  if (box.Empty()) {
    view.ViewScale[at] = kDefaultScale;
    view.ViewOriginX[at] = width / 2.0;
    view.ViewOriginY[at] = height / 2.0;
    return true;
  }
  const double dx = std::max(box.MaxX - box.MinX, 1e-9);
  const double dy = std::max(box.MaxY - box.MinY, 1e-9);
  const double wanted = std::min(width * kFill / dx, height * kFill / dy);
  const double scale = std::clamp(wanted, kSmallestScale, kLargestScale);
  view.ViewScale[at] = static_cast<float>(scale);
  const double cx = (box.MinX + box.MaxX) / 2;
  const double cy = (box.MinY + box.MaxY) / 2 * view.YSign;
  view.ViewOriginX[at] = width / 2.0 - cx * scale;
  view.ViewOriginY[at] = height / 2.0 + cy * scale;
  view.PickAperture[at] = static_cast<float>(8.0 / scale);
  return wanted >= kSmallestScale && wanted <= kLargestScale;
}

void ThumbnailMaker::Draw(const std::optional<DrawingExtents>& extents) {
  DrawingContext& rc = render_.Context;
  DrawingDatabase& db = ctx_.db;
  ViewState& view = ctx_.view;
  const ColourValue background = db.Colours.Value(ColourIndex::kDisplay);
  const bool endpoints = view.ShowEndpoints;
  const std::int16_t current_view = view.CurrentView;
  db.Colours.SetValue(ColourIndex::kDisplay, kBlackColour);
  view.CurrentView = kThumbnailView;
  view.ShowEndpoints = false;
  DrawingSurface* surface = rc.surfaces[kThumbnailView];
  const int width = surface != nullptr ? surface->InnerWidth() - kMargin : 100;
  const int height = surface != nullptr ? surface->InnerHeight() - kMargin : 100;
  // The drawing size of the thumbnail view is its inner size less 4 pixels each way.
  view.TargetWidth = width;
  view.TargetHeight = height;
  const DrawingExtents box = extents.value_or(view.Extents);
  if (!FitViewToBox(view, kThumbnailView, box, width, height) && !extents) {
    FitViewToBox(view, kThumbnailView,
                 ElementExtents(db, view, db.Store.FirstDrawnIndex(), db.Store.LastDrawnIndex()),
                 width, height);
  }
  const bool thumbnail_mode = rc.render.ThumbnailForSaving;
  rc.render.ThumbnailForSaving = true;
  if (surface != nullptr) render_.Elements.RedrawAll();
  rc.render.ThumbnailForSaving = thumbnail_mode;
  db.Colours.SetValue(ColourIndex::kDisplay, background);
  view.ShowEndpoints = endpoints;
  view.CurrentView = current_view;
  rc.TakeTargetSize();  // the main view's drawing size back
}

void ThumbnailMaker::SaveThumbnail(const std::string& path) {
  SaveFitted(path, std::nullopt);
}

void ThumbnailMaker::SaveFitted(const std::string& path,
                                const std::optional<DrawingExtents>& extents) {
  Draw(extents);
  const ThumbnailName name = ThumbnailPathForSave(path, ctx_.options.GeometryFolder);
  const fs::path file = platform::ResolvePath(name.Path);
  std::error_code error;
  if (!fs::is_directory(file.parent_path(), error)) {
    fs::create_directories(platform::ResolvePath(name.Subfolder), error);
  }
  if (std::optional<std::string> failed = picture_.SaveBitmap(file)) {
    ctx_.Message(*failed, "SaveMVI", MessageIcon::kInformation);
    ctx_.Shell().SetAbort();
  }
  // Windows hides the subfolder by its attribute; here "tmb" and "mvi" stay as they are named,
  // since a leading dot would change the name every reader looks for.
}

void ThumbnailMaker::MakeThumbnail(const std::string& drawing_path,
                                   const std::string& thumbnail_path) {
  DrawingDatabase& db = ctx_.db;
  ViewState& view = ctx_.view;
  DrawingFileHost& shell = ctx_.Shell();
  shell.SetBusyPointer(true);

  ElementStore& store = db.Store;
  const std::int32_t count = store.Count;
  const std::int32_t saved_count = store.SavedCount;
  const std::int32_t preview_base = store.PreviewBase;
  const ElementCounters counters = db.Counters;
  const LayerTable layers = db.Layers;
  const ViewState saved_view = view;
  const TextStyle style = db.Style;
  const bool changed = db.Flags.DrawingChanged;
  const CurrentElement current = db.Current;

  // The drawing goes after the current elements; only what is read is drawn.
  store.SavedCount = 0;
  store.PreviewBase = count - ElementStore::kEmptyCount;
  db.Current.Group = 0;
  view.CurrentView = kThumbnailView;
  DrawingReader reader(ctx_);
  const LoadResult result = reader.Load(drawing_path, LoadMode{true, true});
  if (result.LayerVisibility) {
    for (int layer = 0; layer < LayerTable::kUserLayers; ++layer) {
      db.Layers.SetVisible(layer, (*result.LayerVisibility)[static_cast<std::size_t>(layer)]);
    }
  }
  const DrawingExtents extents = ElementExtents(db, view, count + 1, store.Count);
  SaveFitted(thumbnail_path.empty() ? drawing_path : thumbnail_path, extents);

  store.Count = count;
  store.SavedCount = saved_count;
  store.PreviewBase = preview_base;
  db.Counters = counters;
  db.Layers = layers;
  view = saved_view;
  db.Style = style;
  db.Flags.DrawingChanged = changed;
  db.Current = current;
  shell.SetBusyPointer(false);
}

}  // namespace marvane::tessmark
