#pragma once
// The headless runner: runs the app (or the built-in demo) in an offscreen
// view under a manual clock and plays a script of user actions, printing
// every message box, native call and scene change, one per line.
//
// Script lines ('#' starts a comment; coordinates are design units with the
// origin at the lower-left corner, as the screens place their nodes):
//   wait SECONDS          run frames of 1/60 s until SECONDS have passed
//   idle SECONDS          run frames in real time (replies from other threads land)
//   tap X Y               press and release at (X, Y)
//   drag X1 Y1 X2 Y2      press, move in 10 steps (one frame each), release
//   type TEXT             type TEXT (the rest of the line) into the focused field
//   key NAME              back, backspace or enter
//   shot NAME             write the frame as OUT/NAME.png
//   open NAME [ARG...]    push a screen by name (Screens.h)
// --java starts the Java side with the desktop host, as the desktop entry does.
// With --window the scene is shown in a desktop window instead, in real time.
#include <functional>
#include <iosfwd>
#include <string>

namespace runner {

// Starts the app: builds and runs its first scene. False when it cannot start.
using AppStarter = std::function<bool()>;
void setAppStarter(AppStarter starter);
// Sets the app's starter, if the runner is built with the app (AppStart.cpp).
void registerApp();

struct Options {
    int width = 750;
    int height = 1334;
    std::string outDir = ".";
    std::string script;  // "-" reads standard input
    bool demo = false;
    bool printLog = false;
    bool java = false;  // start the Java side (desktop host)
    // Shows the scene in a desktop window instead (no script, until closed).
    bool window = false;
};

// Parses the runner's own arguments; false (with a message in `error`) on a bad one.
bool parseOptions(int argc, char** argv, Options& out, std::string& error);

// Plays a script; gives the number of lines that failed.
int playScript(std::istream& in, const Options& options, std::ostream& out);

// The whole program: set-up, start, script. Gives the exit status.
int run(int argc, char** argv);

}  // namespace runner
