/*
 * Runs the shared factory-open test for each compressor effect type paired with its editor class
 * name.
 */
#include "factory_open_test.h"

using EditorTest::FactoryOpenTest;

INSTANTIATE_TEST_SUITE_P(Compressors, FactoryOpenTest,
                         ::testing::Values(std::pair{52, "SSComp"}, std::pair{53, "SSCompSingle"}, std::pair{54, "DBX160"},
                                           std::pair{55, "DBX160s"}));
