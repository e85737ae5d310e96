// Desktop entry: runs the engine's frame loop on a PC.
#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/Config.h"
#include "engine/platform/Files.h"
#include "engine/platform/Stage.h"

int main(int argc, char** argv) {
    eng::Config& config = eng::Config::instance();
    config.loadArgs(argc, argv);
    const std::string writable = config.get("writable-dir");
    if (!writable.empty()) eng::files::setWritableDir(writable);

    eng::Stage& stage = eng::Stage::instance();
    stage.setView(std::make_shared<eng::NullView>(eng::Size(750, 1334)));
    stage.setDesignResolution(750, 1334, eng::FitPolicy::FixedWidth);
    stage.runScene(eng::Scene::create());
    const int frames = std::stoi(config.get("frames", "60"));
    for (int i = 0; i < frames; ++i) stage.frame(stage.frameInterval());
    eng::log::debug("ran %d frames headless", frames);
    return 0;
}
