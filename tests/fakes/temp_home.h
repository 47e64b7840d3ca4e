// A throw-away desktop home for tests of the real POSIX services: a
// temporary folder that HOME, XDG_DATA_HOME and XDG_CONFIG_HOME point
// into while the object lives, with helpers to lay files in it.
#ifndef GAKUFU_TESTS_FAKES_TEMP_HOME_H_
#define GAKUFU_TESTS_FAKES_TEMP_HOME_H_

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_service.h"

namespace gakufu {

class TempHome {
 public:
  TempHome() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "gakufu-home-XXXXXX")
            .string();
    root_ = mkdtemp(pattern.data());
    home_ = root_ + "/home";
    data_ = root_ + "/data";
    config_ = root_ + "/config";
    for (const std::string& folder : {home_, data_, config_})
      std::filesystem::create_directories(folder);
    for (const char* name : kVariables) {
      const char* old = std::getenv(name);
      saved_.push_back(old ? std::optional<std::string>(old) : std::nullopt);
    }
    setenv("HOME", home_.c_str(), 1);
    setenv("XDG_DATA_HOME", data_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
  }
  ~TempHome() {
    for (std::size_t i = 0; i < std::size(kVariables); ++i) {
      if (saved_[i])
        setenv(kVariables[i], saved_[i]->c_str(), 1);
      else
        unsetenv(kVariables[i]);
    }
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::string& root() const { return root_; }
  const std::string& home() const { return home_; }
  const std::string& data() const { return data_; }
  const std::string& config() const { return config_; }

  // Writes `bytes` at the absolute `path`, making its folders.
  static void Write(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(
        std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Sets the file's last-change time to `seconds` since the epoch.
  static void SetModified(const std::string& path, double seconds) {
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(seconds);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    utimensat(AT_FDCWD, path.c_str(), times, 0);
  }

 private:
  static constexpr const char* kVariables[] = {"HOME", "XDG_DATA_HOME",
                                                "XDG_CONFIG_HOME"};
  std::string root_, home_, data_, config_;
  std::vector<std::optional<std::string>> saved_;
};

}  // namespace gakufu

#endif  // GAKUFU_TESTS_FAKES_TEMP_HOME_H_
