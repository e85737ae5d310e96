#pragma once
// Points the app's requests at a test server, and back to the configured
// default, through the same setting the desktop uses.
#include <string>

#include "shell/HttpConnect.h"
#include "engine/platform/Config.h"

inline void useServiceUrl(const std::string& url) {
    eng::Config::instance().set(HttpConnect::kServiceUrlKey, url);
    HttpConnect::loadSettings();
}

inline void resetServiceUrl() {
    eng::Config::instance().clear();
    HttpConnect::loadSettings();
}
