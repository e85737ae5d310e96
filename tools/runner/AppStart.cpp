// Where the app hands its start to the runner: the runner has already made
// the offscreen view, so the launch opens no window and runs the first screen.
#include "start/FennoryApp.h"
#include "tools/runner/Runner.h"

namespace runner {

void registerApp() {
    setAppStarter([] { static FennoryApp app; return app.onLaunch(); });
}

}  // namespace runner
