// Where the app hands its start to the runner. Until the app has screens the
// runner plays its built-in demo scene.
#include "tools/runner/Runner.h"

namespace runner {

void registerApp() {
    // The app's launch goes here, for example:
    //   setAppStarter([] { static AppDelegate app; return app.onLaunch(); });
}

}  // namespace runner
