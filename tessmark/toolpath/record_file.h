#pragma once
// The operation's record file "Marvane V5.ln$" in the temp folder, into which an operation's
// toolpath records are written before they are accepted into the toolpath file. Every write is
// checked: a record that cannot be written is an error the operation must stop on, so that an
// incomplete operation is never accepted.

#include <filesystem>
#include <string>
#include <string_view>

namespace marvane::tessmark {

inline constexpr std::string_view kRecordFileName = "Marvane V5.ln$";

// Makes the temp folder when it is missing, readable and writable by the user only (0700). An
// existing folder is kept as it is. Empty on success, else the reason.
std::string PrepareScratchFolder(const std::filesystem::path& folder);

class RecordFile {
 public:
  RecordFile() = default;
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Creates (or, with append, continues) the file, never through a link, owner-only for a new
  // file. False with Error() set when it cannot be opened.
  bool Open(const std::filesystem::path& path, bool append = false);
  bool IsOpen() const { return fd_ >= 0; }
  // One record: the code line and the data line, each with CR LF, the data in the file's code
  // page. False, with Error() set, when the file is not open or the write failed; after a
  // failure every further write fails too.
  bool WriteRecord(int code, std::string_view data);
  // Closes the file; false when the file had failed or the close failed.
  bool Close();

  const std::string& Error() const { return error_; }
  const std::filesystem::path& Path() const { return path_; }

 private:
  bool WriteAll(std::string_view bytes);

  int fd_ = -1;
  bool failed_ = false;
  std::string error_;
  std::filesystem::path path_;
};

}  // namespace marvane::tessmark
