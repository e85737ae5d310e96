/*
 * Runs the app, or the demo scene, on a desktop and can play a text script of taps, keys and
 * screenshots against it. run reads the options, hooks the log, message box, native call and scene
 * callbacks so that their events are printed through emit, sets up a window or an offscreen view,
 * starts the first scene and then hands over to the window loop or to playScript. playScript
 * drives the stage frame by frame itself, so scripted time moves only as the commands ask. The
 * callbacks and the view have to be in place before the app starts.
 */
#include "tools/runner/Runner.h"

#include <cxxabi.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <typeinfo>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/TextInput.h"
#include "engine/stage/TouchDispatcher.h"
#include "engine/platform/Config.h"
#include "engine/platform/Files.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/NativeCalls.h"
#include "engine/stage/Stage.h"
#include "engine/stage/OffscreenView.h"
#include "engine/stage/WindowView.h"
#include "desktop/JavaSide.h"
#include "start/FennoryApp.h"
#include "tools/runner/DemoScene.h"
#include "tools/runner/Screens.h"

namespace runner {

namespace {

// The time given to one scripted frame. It is independent of how long the frame takes to run, so
// animations advance equally on slow and fast machines.
constexpr float kStep = 1.0f / 60;

// A static inside a function is created on first use, so a starter can be registered even from
// another file's static initialiser. It stays empty until setAppStarter is called.
AppStarter& starter() {
    static AppStarter s;
    return s;
}

std::mutex& outMutex() {
    static std::mutex m;
    return m;
}

// One output line; newlines inside are shown as "\n" so each event stays one line.
void emit(std::ostream& out, const std::string& kind, const std::string& text) {
    std::string flat;
    for (char c : text) {
        if (c == '\n') flat += "\\n";
        else if (c == '\r') flat += "\\r";
        else flat += c;
    }
    // One lock for the whole runner keeps lines from different threads from mixing. The text is
    // flattened before the lock is taken, and endl flushes, so a program reading the output gets
    // each event at once.
    std::lock_guard<std::mutex> lock(outMutex());
    out << kind << ": " << flat << std::endl;
}

// Gives the bare class name, for example "Page" for a Page inside namespace runner. __cxa_demangle
// allocates its result with malloc, hence free as the deleter. If it fails, the compiler's raw
// name is used.
std::string demangled(const std::type_info& t) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
    std::string s = status == 0 && name ? name.get() : t.name();
    const size_t colon = s.rfind("::");
    return colon == std::string::npos ? s : s.substr(colon + 2);
}

// A scene's name: its own, else the class of its first child (screens put
// their layer into a plain scene), else its class.
std::string sceneName(eng::Scene* scene) {
    if (!scene) return "(none)";
    if (!scene->name().empty()) return scene->name();
    if (!scene->children().empty()) {
        const eng::Node& first = *scene->children().front();
        // typeid is applied to a reference and not to the pointer, so that it yields the child's
        // actual class.
        return demangled(typeid(first));
    }
    return demangled(typeid(*scene));
}

// Shot names become file names: letters, digits, '-', '_' and '.' only.
bool validShotName(const std::string& s) {
    // Refusing a leading dot rules out "." and ".."; the loop below rules out slashes, so a shot
    // stays directly in the output directory.
    if (s.empty() || s.size() > 100 || s[0] == '.') return false;
    // unsigned char matters: isalnum is undefined for negative values, which bytes above 127 would
    // be where char is signed.
    for (unsigned char c : s)
        if (!(std::isalnum(c) || c == '-' || c == '_' || c == '.')) return false;
    return true;
}

// Cuts the time into steps of at most 1/60 s. For 0.04 s that gives two full steps and one of
// about 0.0067 s. The 1e-6 limit drops what float rounding leaves over, which would otherwise cost
// an extra tiny frame; 0 seconds runs no frame.
void runFrames(float seconds) {
    eng::Stage& stage = eng::Stage::instance();
    float left = seconds;
    while (left > 1e-6f) {
        const float dt = left < kStep ? left : kStep;
        stage.frame(dt);
        left -= dt;
    }
}

}  // namespace

// Takes effect when run reaches the start of the app, so it must be called before run. A second
// call replaces the first starter.
void setAppStarter(AppStarter s) { starter() = std::move(s); }

// Fills o from the arguments and leaves fields that are not mentioned at their defaults. On false,
// error holds the reason, and options read before the bad one are already set.
bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Returns the text after "--key=", or null when the argument is another one. The pointer
        // leads into argv, so it stays valid after a has gone.
        auto value = [&](const char* key) -> const char* {
            const std::string k = std::string("--") + key + "=";
            return a.compare(0, k.size(), k) == 0 ? argv[i] + k.size() : nullptr;
        };
        if (a == "--demo") {
            o.demo = true;
        } else if (a == "--window") {
            o.window = true;
        } else if (a == "--java") {
            o.java = true;
        } else if (a == "--log") {
            o.printLog = true;
        } else if (const char* v = value("script")) {
            o.script = v;
        } else if (const char* v = value("out")) {
            o.outDir = v;
        } else if (const char* v = value("size")) {
            int w = 0, h = 0;
            char x = 0;
            std::istringstream in(v);
            // Reads a number, one character and a number: "750x1334" gives 750, 'x' and 1334. Both
            // sides must lie in 1 to 8192.
            if (!(in >> w >> x >> h) || x != 'x' || w <= 0 || h <= 0 || w > 8192 || h > 8192) {
                error = "bad --size (use WIDTHxHEIGHT): " + a;
                return false;
            }
            o.width = w;
            o.height = h;
        } else if (a.compare(0, 2, "--") == 0 && a.find('=') != std::string::npos) {
            // Settings (--font=..., --writable-dir=...) go to the config.
        } else if (a.compare(0, 2, "--") != 0 && o.script.empty()) {
            o.script = a;
        } else {
            error = "unknown argument: " + a;
            return false;
        }
    }
    return true;
}

// Plays one command per line and returns how many lines failed. A failed line is reported and
// skipped, and the script goes on.
int playScript(std::istream& in, const Options& o, std::ostream& out) {
    eng::Stage& stage = eng::Stage::instance();
    eng::TouchDispatcher& touches = eng::TouchDispatcher::instance();
    int failures = 0;
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        ++failures;
        emit(out, "error", "line " + std::to_string(number) + ": " + why);
    };
    while (std::getline(in, line)) {
        // Counted before blank lines and comments are skipped, so the numbers in error messages
        // match those in an editor.
        ++number;
        // getline leaves the carriage return of a file with Windows line ends, and it would become
        // part of the last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line.substr(first));
        std::string cmd;
        words >> cmd;
        // Both take seconds, but wait advances the stage's time without sleeping, while idle lets
        // real time pass and the stage's time stand still. "wait 2" runs about 120 frames as fast
        // as they can be drawn; "idle 2" really takes two seconds, which gives work on other
        // threads time to finish.
        if (cmd == "wait" || cmd == "idle") {
            float s = 0;
            if (!(words >> s) || s < 0 || s > 3600) {
                fail("expected: " + cmd + " SECONDS");
                continue;
            }
            if (cmd == "wait") {
                runFrames(s);
            } else {
                const auto end = std::chrono::steady_clock::now() + std::chrono::duration<float>(s);
                while (std::chrono::steady_clock::now() < end) {
                    stage.frame(0);
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            }
        } else if (cmd == "tap") {
            float x, y;
            if (!(words >> x >> y)) {
                fail("expected: tap X Y");
                continue;
            }
            // Press and release come without a frame between them; the frame afterwards lets the
            // result of the tap take effect.
            touches.touchBegan(eng::Vec2(x, y));
            touches.touchEnded(eng::Vec2(x, y));
            stage.frame(kStep);
        } else if (cmd == "drag") {
            float x1, y1, x2, y2;
            if (!(words >> x1 >> y1 >> x2 >> y2)) {
                fail("expected: drag X1 Y1 X2 Y2");
                continue;
            }
            touches.touchBegan(eng::Vec2(x1, y1));
            // The move is spread over ten frames, a sixth of a second, so the scene sees a gradual
            // motion. From x = 100 to 300 the moves arrive at 120, 140 and so on; the last has t =
            // 1 and lands on the end point before the release.
            const int steps = 10;
            for (int i = 1; i <= steps; ++i) {
                stage.frame(kStep);
                const float t = static_cast<float>(i) / steps;
                touches.touchMoved(eng::Vec2(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t));
            }
            touches.touchEnded(eng::Vec2(x2, y2));
            stage.frame(kStep);
        } else if (cmd == "type") {
            std::string rest;
            std::getline(words, rest);
            // Removes just the space that separates the command from its text. Further leading
            // spaces are typed, so "type", two spaces and "a" enters a space and then "a".
            if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
            if (!eng::textinput::typeText(rest)) fail("no text field has the focus");
            stage.applySceneChanges();
            stage.frame(kStep);
        } else if (cmd == "key") {
            std::string name;
            words >> name;
            if (name == "back") {
                touches.keyReleased(eng::Key::Back);
            } else if (name == "backspace") {
                // A focused text field gets the first chance at backspace and enter; the key goes
                // to the scene when no field took it. Back goes to the scene directly.
                if (!eng::textinput::pressBackspace()) touches.keyReleased(eng::Key::Backspace);
            } else if (name == "enter") {
                if (!eng::textinput::pressEnter()) touches.keyReleased(eng::Key::Enter);
            } else {
                fail("unknown key (back, backspace, enter): " + name);
                continue;
            }
            // A key may have asked for another scene. Applying that first means the frame below
            // already runs the new one.
            stage.applySceneChanges();
            stage.frame(kStep);
        } else if (cmd == "open") {
            std::string rest, name;
            std::getline(words, rest);
            ScreenArgs args;
            const auto& table = screenTable();
            if (!parseOpenLine(rest, name, args)) {
                fail("expected: open NAME [ARG...]");
                continue;
            }
            const auto row = table.find(name);
            if (row == table.end()) {
                fail("no screen named " + name);
                continue;
            }
            auto scene = row->second(args);
            if (!scene) {
                fail("screen " + name + " did not build");
                continue;
            }
            // Pushed and not run in place of the current scene, which therefore stays on the stack
            // beneath it.
            stage.pushScene(scene);
            stage.applySceneChanges();
            stage.frame(kStep);
        } else if (cmd == "shot") {
            std::string name;
            words >> name;
            if (!validShotName(name)) {
                fail("bad shot name (letters, digits, - _ . only): " + name);
                continue;
            }
            // Looked up for each shot and not kept, since an app starter may replace the view, as
            // the gallery does. The result is null when the stage draws to another kind of view.
            auto* view = dynamic_cast<eng::OffscreenView*>(stage.view());
            // With an error code the call does not throw. A directory that could not be made shows
            // up as a failed save below.
            std::error_code ec;
            std::filesystem::create_directories(o.outDir, ec);
            const std::string path = o.outDir + "/" + name + ".png";
            if (!view || !view->savePng(path)) {
                fail("cannot write " + path);
                continue;
            }
            emit(out, "shot", path);
        } else {
            fail("unknown command: " + cmd);
        }
    }
    return failures;
}

// Returns 0 on success, 1 when start-up or any script line failed, and 2 for bad options or an
// unreadable script.
int run(int argc, char** argv) {
    Options o;
    std::string error;
    if (!parseOptions(argc, argv, o, error)) {
        std::cerr << error << "\n"
                  << "usage: fennory-runner [--demo] [--window] [--java] [--script=FILE|-] [--out=DIR] [--size=WxH] [--log]"
                     " [--key=value settings]\n";
        return 2;
    }
    eng::Config& config = eng::Config::instance();
    config.loadArgs(argc, argv);
    std::string writable = config.get("writable-dir");
    std::string tempDir;  // removed at the end when the runner made it
    // tempDir is set only for a directory made here, so one named with --writable-dir is kept at
    // the end.
    if (writable.empty()) writable = tempDir = eng::files::makeTempDir("fennory-runner-");
    config.set("writable-dir", writable);
    FennoryApp::applySettings();

    std::ostream& out = std::cout;
    const bool printLog = o.printLog;
    eng::log::setSink([printLog](const std::string& line) {
        if (printLog) emit(std::cout, "log", line);
    });
    eng::msgbox::setHandler([](const std::string& text, const std::string& title) {
        emit(std::cout, "message", title.empty() ? text : title + " | " + text);
    });
    eng::nativecalls::setObserver([](const std::string& call) { emit(std::cout, "native", call); });

    eng::Stage& stage = eng::Stage::instance();
    // Set before the first scene runs, so that scene is reported too.
    stage.setSceneObserver([](const char* what, eng::Scene* scene) {
        emit(std::cout, "scene", std::string(what) + " " + sceneName(scene));
    });
    if (o.window) {
        eng::installWindowFactory();
        if (!stage.openWindow(o.width, o.height, "Fennory")) {
            emit(out, "error", "no window can be opened here");
            return 1;
        }
    } else {
        stage.setView(std::make_shared<eng::OffscreenView>(
            eng::Size(static_cast<float>(o.width), static_cast<float>(o.height))));
    }
    // Needs the view above and comes before any scene is built, so that scenes are laid out in
    // these units and not in pixels.
    stage.setDesignResolution(750, 1334, eng::FitPolicy::FixedWidth);
    if (o.java) desktop::startJavaSide();

    // --demo wins over a registered starter. In the next branch the first pair of brackets fetches
    // the starter and the second calls it.
    if (o.demo || !starter()) {
        if (!o.demo) emit(out, "note", "the runner has no app to start; running the demo scene");
        stage.runScene(makeDemoScene());
    } else if (!starter()()) {
        emit(out, "error", "the app did not start");
        return 1;
    }
    stage.frame(0);
    // The first frame is drawn without waiting for the VM; the script plays
    // with the Java side up, the calls made meanwhile sent in order.
    if (o.java && !desktop::waitForJavaSide()) emit(out, "note", "no Java side: native calls go nowhere");

    int failures = 0;
    // A window run is driven by its own loop and ignores a script. With neither window nor script
    // the run ends after the first frame.
    if (o.window) {
        eng::runWindowLoop();
    } else if (o.script == "-") {
        failures = playScript(std::cin, o, out);
    } else if (!o.script.empty()) {
        std::ifstream in(o.script);
        if (!in) {
            emit(out, "error", "cannot read script " + o.script);
            return 2;
        }
        failures = playScript(in, o, out);
    }
    // The callbacks are taken off before the stage is reset, so messages from the teardown do not
    // appear in the script's output. The temporary directory goes last, when the scenes that may
    // use its files have been dropped.
    eng::log::setSink(nullptr);
    eng::msgbox::setHandler(nullptr);
    eng::nativecalls::setObserver(nullptr);
    stage.reset();
    if (!tempDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempDir, ec);
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace runner
