// The fixture of the tests that see the library as a host does: loaded by
// file name once per suite, each routine bound by its name.
#ifndef TERNACORE_TESTS_LIBRARY_FIXTURE_H
#define TERNACORE_TESTS_LIBRARY_FIXTURE_H

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace ternacore::test {

class Library : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { handle_ = dlopen(TERNACORE_LIBRARY, RTLD_NOW | RTLD_LOCAL); }
  static void TearDownTestSuite() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
  }
  void SetUp() override { ASSERT_NE(handle_, nullptr) << dlerror(); }

  template <class F>
  static F* Bind(const char* name) {
    void* symbol = dlsym(handle_, name);
    EXPECT_NE(symbol, nullptr) << name;
    return reinterpret_cast<F*>(symbol);
  }

  static inline void* handle_ = nullptr;
};

}  // namespace ternacore::test

#endif
