// Dash Off: a third-person chase through a city. See README.md.
#include "app/CommandLine.h"
#include "app/RunGame.h"

int main(int argc, char** argv) {
    dash::PlayOptions options;
    if (auto exitCode = dash::ParseCommandLine(argc, argv, options)) return *exitCode;
    return dash::RunGame(options);
}
