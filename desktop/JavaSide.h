#pragma once
// The Java side on a PC: a VM in this process running the bridge with the
// desktop host as its handler ("jar" and "host-config" settings). The one
// start of the desktop entry and of the headless runner's --java.

namespace desktop {

// Starts the VM and registers the app's native callbacks; false (said on
// standard error) when there is no Java side: native calls then go nowhere.
bool startJavaSide();

}  // namespace desktop
