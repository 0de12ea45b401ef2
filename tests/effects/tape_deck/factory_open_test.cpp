/*
 * Instantiates the shared factory-open tests for TapeDeck with one parameter pair.
 */
#include "factory_open_test.h"

using EditorTest::FactoryOpenTest;

INSTANTIATE_TEST_SUITE_P(TapeDeck, FactoryOpenTest, ::testing::Values(std::pair{57, "Dravo"}));
