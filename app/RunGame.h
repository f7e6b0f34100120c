// Runs one game from parsed command-line options: sets the engine up
// (seed, product, language, stored settings, scenes), runs the headless loop
// and writes the run summary when asked.
#pragma once

#include "app/CommandLine.h"

namespace dash {

/// Runs the game as the options say; returns the process exit code.
int RunGame(const PlayOptions& options);

}  // namespace dash
