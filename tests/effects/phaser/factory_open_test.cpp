/*
 * Runs the shared factory-open test for the three phaser types, pairing each type number with its
 * editor name.
 */
#include "factory_open_test.h"

using EditorTest::FactoryOpenTest;

INSTANTIATE_TEST_SUITE_P(Phasers, FactoryOpenTest,
                         ::testing::Values(std::pair{65, "Zarn40"}, std::pair{66, "VintagePhaser"},
                                           std::pair{67, "DualPhaser"}));
