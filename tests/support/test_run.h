#pragma once
// How a test program ends: the status ctest reads, with a run that skipped
// cases and failed none told apart from one that ran everything.

// ctest's SKIP_RETURN_CODE for every test program: the run passed, but some
// case skipped (its reason is in the output; scripts/test lists them). The
// number is CMakeLists.txt's, which gives it to ctest too.
constexpr int kSkippedRunStatus = ANAGLYPH_SKIPPED_STATUS;

// runStatus as RUN_ALL_TESTS returned it, turned into the program's status:
// a failure stays a failure even when other cases skipped.
int testRunStatus(int runStatus);
