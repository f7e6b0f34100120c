/*
 * Routes a script's named clicks to the user interface, setting the handler before playback starts
 * so that no click precedes it.
 */
#include "engine/platform/ScriptedInput.h"

#include "engine/ui/PointerEvents.h"

namespace dash {

void PlayInputScript(Engine& engine, InputScript script) {
    engine.System<UiSystem>();
    InputScriptPlayer& player = engine.System<InputScriptPlayer>();
    player.SetClickHandler([](std::string_view name) { return UiInput::ClickNamed(name); });
    player.Play(std::move(script));
}

}  // namespace dash
