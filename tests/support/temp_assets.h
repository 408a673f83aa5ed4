// A throw-away assets folder (scenes/, templates/) for tests that write their own files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace sk::test {

class TempAssets {
 public:
  TempAssets() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "skidline-assets-XXXXXX").string();
    root_ = mkdtemp(tmpl.data());
    std::filesystem::create_directories(dir() + "/scenes");
    std::filesystem::create_directories(dir() + "/templates");
  }
  ~TempAssets() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;

  // The assets folder itself; its parent may hold files that must stay out of reach.
  std::string dir() const { return (root_ / "assets").string(); }
  std::string outside() const { return root_.string(); }

  void write(const std::string& relative, const std::string& text) const {
    std::filesystem::path p = std::filesystem::path(dir()) / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  void scene(const std::string& name, const std::string& text) const {
    write("scenes/" + name + ".json", text);
  }
  void templ(const std::string& name, const std::string& text) const {
    write("templates/" + name + ".json", text);
  }

 private:
  std::filesystem::path root_;
};

}  // namespace sk::test
