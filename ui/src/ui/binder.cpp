/*
 * Loads a shared library from the folder of the running executable and looks up routines in it by
 * name. The library is opened on the first load or resolve and stays open until the object is
 * destroyed. One mutex guards the handle and the last error text.
 */
#include "ui/binder.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace ui {

std::string ProgramFolder() {
  char buf[PATH_MAX];
  // readlink adds no terminator, so the returned count sets the string's length.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string path(buf, size_t(n));
  // /opt/app/prog gives /opt/app, while /prog gives / and not an empty string.
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

Library::Library(std::string fileName) : fileName_(std::move(fileName)) {}

Library::~Library() {
  // Pointers obtained from resolve must not be used after this.
  if (handle_ != nullptr) dlclose(handle_);
}

std::string Library::path() const {
  std::string folder = ProgramFolder();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder + fileName_;
}

bool Library::load() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (handle_ != nullptr) return true;
  // Only a bare name is looked for in the program's folder; a name with a
  // folder in it would let the library come from anywhere.
  if (fileName_.empty() || fileName_.find('/') != std::string::npos) {
    error_ = "invalid library name: " + fileName_;
    return false;
  }
  handle_ = dlopen(path().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* e = dlerror();
    error_ = e != nullptr ? e : "cannot load " + fileName_;
    return false;
  }
  error_.clear();
  return true;
}

bool Library::loaded() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return handle_ != nullptr;
}

void* Library::resolve(const char* routine) {
  if (routine == nullptr || !load()) return nullptr;
  // Locked only once load() has returned, because load() takes the same non-recursive mutex.
  std::lock_guard<std::mutex> lock(mutex_);
  // Clears any older error, so the text read below belongs to this lookup.
  dlerror();
  void* p = dlsym(handle_, routine);
  if (p == nullptr) {
    const char* e = dlerror();
    error_ = e != nullptr ? e : std::string("no routine ") + routine + " in " + fileName_;
  }
  return p;
}

std::string Library::lastError() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return error_;
}

}  // namespace ui
