#pragma once
// The racer load wizard over a race file written with its defaults, as the
// operator opens it from the main menu.

#include <gtest/gtest.h>

#include "exchange/import_fixture.h"
#include "exchange/ui/frm_racer_load.h"
#include "racefiles/race_file.h"
#include "support_qt/qt_app.h"

namespace vexal::test {

class RacerLoadWindow : public ImportTest {
protected:
    void SetUp() override {
        testQtApp("test_exchange_ui");
        ImportTest::SetUp();
        ASSERT_TRUE(SaveRaceHdr(race, Course::Blue).ok());
    }
};

}  // namespace vexal::test
