// The one result type of the platform layer: OS errors are turned into it
// once, at the boundary, together with the path they concern and the kind
// of cause a message to the user can name.
#ifndef GAKUFU_PLATFORM_STATUS_H_
#define GAKUFU_PLATFORM_STATUS_H_

#include <string>
#include <utility>

namespace gakufu {

// Why a step failed, in the terms a message to the user needs; the
// system's own code is kept beside it for the causes not named here.
enum class Cause {
  kNone,
  kNotFound,     // no such file, or a folder on the way is missing
  kDenied,       // the system does not allow it
  kFolder,       // a folder stands where a file is wanted
  kNotAFile,     // a pipe, a device or another thing that is not a file
  kTooLarge,     // larger than the program or the system accepts
  kDiskFull,
  kReadOnly,     // a read-only disk or file
  kInUse,        // another program holds the file
  kNameTooLong,
  kNoMemory,
  kReaderGone,   // the program reading a pipe has closed it (`| head`)
  kChanged,      // the file changed while it was read (saved meanwhile)
  kNoProgram,    // no program is associated with the document's type
  kPlayerFailed, // the player ended at once with a failure: code() is its
                 // exit status, or minus the signal that ended it
  kOther,
};

class Status {
 public:
  static Status Ok() { return Status(); }
  // `what` is a short description of the failed step ("cannot create"),
  // `detail` the system's own words for the cause, `code` its number.
  static Status Error(std::string what, std::string path, std::string detail,
                      Cause cause = Cause::kOther, long code = 0) {
    Status s;
    s.ok_ = false;
    s.what_ = std::move(what);
    s.path_ = std::move(path);
    s.detail_ = std::move(detail);
    s.cause_ = cause;
    s.code_ = code;
    return s;
  }

  bool ok() const { return ok_; }
  const std::string& path() const { return path_; }
  Cause cause() const { return cause_; }
  long code() const { return code_; }
  // "cannot create /x/y演奏.mid: Permission denied", for logs and tests;
  // messages to the user are made from cause() and code().
  std::string ToString() const {
    if (ok_) return "OK";
    std::string text = what_ + " " + path_;
    if (!detail_.empty()) text += ": " + detail_;
    return text;
  }

 private:
  bool ok_ = true;
  std::string what_, path_, detail_;
  Cause cause_ = Cause::kNone;
  long code_ = 0;
};

}  // namespace gakufu

#endif  // GAKUFU_PLATFORM_STATUS_H_
