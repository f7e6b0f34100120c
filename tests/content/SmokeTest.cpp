/*
 * Builds an engine and runs one frame without a scene; getting through is the test.
 */
#include <gtest/gtest.h>
#include "engine/core/Engine.h"
TEST(Smoke, EngineRuns) { dash::Engine e; e.RunFrame(1.0/60); SUCCEED(); }
