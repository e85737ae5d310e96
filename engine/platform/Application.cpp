/*
 * Tracks the newest Application in one process-wide pointer; a destructor clears it only if still
 * its own, so destroying a replaced instance leaves the newer one current.
 */
#include "engine/platform/Application.h"

#include "engine/core/Log.h"

namespace eng {

namespace {
Application* g_instance = nullptr;
}

Application::Application() {
    if (g_instance) log::write("application: a second instance replaces the first");
    g_instance = this;
}

Application::~Application() {
    if (g_instance == this) g_instance = nullptr;
}

Application* Application::current() { return g_instance; }

}  // namespace eng
