#pragma once
// The Java side on a PC: a VM in this process running the bridge with the
// desktop host as its handler ("jar" and "host-config" settings). The one
// start of the desktop entry and of the headless runner's --java.

namespace desktop {

// Starts making the VM on a thread of its own and returns at once, so the
// first frame does not wait for it; native calls made meanwhile wait in
// order and go once it is up (dropped if it cannot start, said on standard
// error). Once a process; main thread.
void startJavaSide();

// Waits until the start has ended and the waiting calls have gone; whether
// the Java side is up. False when it was never started. Main thread.
bool waitForJavaSide();

}  // namespace desktop
