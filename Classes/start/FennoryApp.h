#pragma once
// The application object: configures the stage, picks the first screen
// (welcome pages on the first launch of an installation, the launch page
// afterwards) and tells the Java side to initialise. Going to the background
// pauses the frame loop; coming back resumes it.
#include "engine/platform/Application.h"

class FennoryApp : public eng::Application {
public:
    // The design canvas every screen lays itself out on.
    static constexpr int kDesignWidth = 750;
    static constexpr int kDesignHeight = 1334;
    // The stored setting that marks an installation that has launched before.
    static constexpr const char* kFirstLaunchKey = "isHaveSaveFileXml";

    eng::ContextAttributes contextAttributes() const override;
    bool onLaunch() override;
    void onBackground() override;
    void onForeground() override;

    // True when the installation has launched before; otherwise marks it as
    // launched (stored and flushed at once) and gives false.
    bool isHaveSaveFile();

    // Applies the loaded settings before the launch: "writable-dir" (the
    // settings and picture cache), "res-dir" (the package's files), the
    // service URL and CA file (HttpConnect::loadSettings), and the picture
    // limits ("picture-max-bytes", "picture-max-side", "picture-max-pixels"). The desktop takes
    // them from its config file and command line, a phone from its host app.
    static void applySettings();
};
