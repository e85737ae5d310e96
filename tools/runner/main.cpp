// fennory-runner: plays a script against the app (or --demo) with no display.
#include <cstring>
#include <vector>

#include "tools/runner/GalleryScene.h"
#include "tools/runner/Runner.h"

int main(int argc, char** argv) {
    runner::registerApp();
    // --gallery: the shared widgets' gallery instead of the app.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--gallery") == 0)
            runner::setAppStarter(runner::startGallery);
        else
            args.push_back(argv[i]);
    }
    args.push_back(nullptr);
    return runner::run(static_cast<int>(args.size()) - 1, args.data());
}
