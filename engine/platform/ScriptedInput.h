// Input scripts in a running game: the script's keys, axes and buttons go
// to the input services, its `click=NAME` events to the user interface.
#pragma once

#include "engine/core/Engine.h"
#include "engine/input/InputScript.h"

namespace dash {

/// Starts playing `script` from the current game time, clicks included.
void PlayInputScript(Engine& engine, InputScript script);

}  // namespace dash
