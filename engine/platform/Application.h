#pragma once
// The application base. The platform start-up creates one instance, asks it
// for its context attributes, then calls the launch hook once; background
// and foreground hooks follow the app's visibility.

namespace eng {

struct ContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one instance, or nullptr.
    static Application* current();

    virtual ContextAttributes contextAttributes() const { return {}; }
    // Returns false when the app cannot start.
    virtual bool onLaunch() = 0;
    virtual void onBackground() {}
    virtual void onForeground() {}
};

}  // namespace eng
