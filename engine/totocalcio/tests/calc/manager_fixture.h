// A calculation manager of the test's own, a scratch folder for its
// documents and the parameter block handed to setCalc.
#ifndef TERNACORE_MANAGER_FIXTURE_H
#define TERNACORE_MANAGER_FIXTURE_H

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "calc/calc_manager.h"
#include "calc_fixture.h"

namespace ternacore::test {

class ManagerFixture : public ::testing::Test {
 protected:
  std::string Path() const { return dir_.File("sys.tcs"); }
  std::array<int32_t, 8> Info() {
    std::array<int32_t, 8> info{};
    EXPECT_EQ(m_->GetCalcInfo(info.data()), 1);
    return info;
  }
  void RunToEnd() {
    ASSERT_EQ(m_->StartCalc(), 1);
    ASSERT_EQ(m_->WaitCalc(), 1);
    EXPECT_EQ(m_->RunningCalc(), 0);
  }

  ScratchDir dir_;
  uint8_t params_[50] = {};
  std::unique_ptr<CCalcManager> m_ = std::make_unique<CCalcManager>();
};

}  // namespace ternacore::test

#endif
