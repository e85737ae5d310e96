// fennory-runner: plays a script against the app (or --demo) with no display.
#include "tools/runner/Runner.h"

int main(int argc, char** argv) {
    runner::registerApp();
    return runner::run(argc, argv);
}
