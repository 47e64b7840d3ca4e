// The one result type of the platform layer: OS errors are turned into it
// once, at the boundary, together with the path they concern.
#ifndef GAKUFU_PLATFORM_STATUS_H_
#define GAKUFU_PLATFORM_STATUS_H_

#include <string>
#include <utility>

namespace gakufu {

class Status {
 public:
  static Status Ok() { return Status(); }
  // `what` is a short description of the failed step ("cannot create"),
  // `detail` the system's own words for the cause.
  static Status Error(std::string what, std::string path, std::string detail) {
    Status s;
    s.ok_ = false;
    s.what_ = std::move(what);
    s.path_ = std::move(path);
    s.detail_ = std::move(detail);
    return s;
  }

  bool ok() const { return ok_; }
  const std::string& path() const { return path_; }
  // "cannot create /x/y演奏.mid: Permission denied"
  std::string ToString() const {
    if (ok_) return "OK";
    std::string text = what_ + " " + path_;
    if (!detail_.empty()) text += ": " + detail_;
    return text;
  }

 private:
  bool ok_ = true;
  std::string what_, path_, detail_;
};

}  // namespace gakufu

#endif  // GAKUFU_PLATFORM_STATUS_H_
