// Entry of every unit and end-to-end test: GoogleTest's own, except that a
// run with skipped cases ends with the status ctest counts as Skipped.
#include <gtest/gtest.h>

#include "tests/support/test_run.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return testRunStatus(RUN_ALL_TESTS());
}
