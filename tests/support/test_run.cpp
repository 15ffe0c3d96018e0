// The program status of a finished GoogleTest run.
#include "tests/support/test_run.h"

#include <gtest/gtest.h>

int testRunStatus(int runStatus) {
    if (runStatus != 0) return runStatus;
    return testing::UnitTest::GetInstance()->skipped_test_count() > 0 ? kSkippedRunStatus : 0;
}
