/*
 * Turns a finished import report into status-line prompts and message boxes; the report is only
 * read, and the form supplies what differs between the two readers.
 */
#include "tessmark/files/import_messages.h"

namespace marvane::tessmark {

std::string NotNumbersError(std::int64_t bad, std::int64_t good) {
  return std::to_string(bad) + " of " + std::to_string(bad + good) + " values are not numbers";
}

void ShowImportRefusal(DrawingFileContext& ctx, const ImportReport& report, const std::string& name,
                       const ImportMessageForm& form) {
  DrawingDatabase& db = ctx.db;
  ctx.Shell().ShowStatus(report.Error);
  std::string text = report.Error;
  // A count of 0 means no known place, so the brackets are omitted; the status line above never
  // shows the place.
  if (report.ErrorLine > 0) {
    text += " (" + std::string(form.StopPlace) + " " + std::to_string(report.ErrorLine) + ")";
  }
  ctx.Message(text + "\r\n" + db.Text(464) + name + "]", db.Text(437), MessageIcon::kError);
}

void ShowImportEnd(DrawingFileContext& ctx, const ImportReport& report, const std::string& name,
                   const std::vector<std::string>& left_out, const ImportMessageForm& form) {
  DrawingDatabase& db = ctx.db;
  // An aborted reading skips only this prompt; the boxes below still appear.
  if (!report.Aborted) ctx.Shell().ShowStatus(db.Text(583) + name + "]");
  if (report.ZeroLengthLines > 0) {
    ctx.Message(std::to_string(report.ZeroLengthLines) + db.Text(113), db.Text(511),
                MessageIcon::kWarning);
  }
  if (left_out.empty()) return;
  std::string text;
  for (const std::string& line : left_out) {
    // Lines "a" and "b" give "a\r\nb" here, or "a\r\nb\r\n" when EndEveryLine is set.
    if (!form.EndEveryLine && !text.empty()) text += "\r\n";
    text += line;
    if (form.EndEveryLine) text += "\r\n";
  }
  ctx.Message(text, db.Text(form.LeftOutTitle), form.LeftOutIcon);
}

}  // namespace marvane::tessmark
