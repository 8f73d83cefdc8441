/*
 * Checks late binding against a small real library and against names that cannot be loaded. A
 * routine is looked up at its first call; if that fails, the call returns the failure value given
 * at construction, or does nothing for a void routine.
 */
#include "ui/binder.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The test library is built beside the tests, in the program's folder.
constexpr char kTestLibrary[] = "libqsbindertest.so";

TEST(Binder, LoadsFromTheProgramsFolderAndBindsEachRoutineAtItsFirstCall) {
  EXPECT_TRUE(QFileInfo(QString::fromStdString(ui::ProgramFolder())).isDir());
  ui::Library lib(kTestLibrary);
  EXPECT_EQ(lib.path(), ui::ProgramFolder() + "/" + kTestLibrary);
  ui::Routine<int32_t(int32_t, int32_t)> add(lib, "BinderAdd", -1);
  ui::Routine<void(int32_t)> bump(lib, "BinderBump");
  ui::Routine<int32_t()> counter(lib, "BinderCounter", -1);
  EXPECT_FALSE(lib.loaded());
  EXPECT_FALSE(add.bound());

  EXPECT_EQ(add(2, 40), 42);
  EXPECT_TRUE(lib.loaded());
  EXPECT_TRUE(add.bound());
  EXPECT_FALSE(bump.bound());  // not called yet
  bump(5);
  bump(2);
  // 5 + 2 on a counter that starts at 0 inside the library, so a bump from another test in the
  // same process could upset it.
  EXPECT_EQ(counter(), 7);
}

TEST(Binder, AMissingRoutineAnswersItsFailureValueAndTheOthersStillWork) {
  ui::Library lib(kTestLibrary);
  ui::Routine<int32_t(int32_t)> missing(lib, "NoSuchRoutine", 0);
  ui::Routine<void(int32_t)> missingVoid(lib, "NoSuchVoidRoutine");
  EXPECT_EQ(missing(3), 0);
  missingVoid(1);  // does nothing
  EXPECT_FALSE(missing.bind());
  EXPECT_NE(lib.lastError().find("NoSuchRoutine"), std::string::npos);
  ui::Routine<int32_t(int32_t, int32_t)> add(lib, "BinderAdd", -1);
  EXPECT_EQ(add(1, 1), 2);
}

TEST(Binder, AMissingLibraryAnswersEveryCallWithItsFailureValue) {
  // The second name ends in the real library's file name but carries a folder part, and must fail
  // as well.
  for (const char* name : {"libnosuchlibrary.so", "../bin/libqsbindertest.so", ""}) {
    ui::Library lib(name);
    ui::Routine<int32_t(int32_t, int32_t)> add(lib, "BinderAdd", -7);
    EXPECT_EQ(add(1, 2), -7) << name;
    EXPECT_FALSE(add.bind());
    EXPECT_FALSE(lib.loaded());
    EXPECT_FALSE(lib.lastError().empty());
  }
}

}  // namespace
