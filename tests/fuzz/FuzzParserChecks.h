#pragma once
// The checks of the parsers of outside input: the picture decoder, the
// settings store file, the config file, the routing of service replies to
// their screens, and the upload reply. Included by FuzzChecks.h.
//
// Input layouts:
//   image    the whole input is the picture's bytes
//   store    the whole input is the settings file; then each of its lines is
//            taken apart at its first '=' into a key and value stored anew
//   config   the whole input is the config file
//   routing  byte 0: bits 0-1 the outcome (0 success, 1 HTTP error, 2 time-out,
//            3 refused), bit 2 the screen closes before the reply, bit 3 a
//            second screen observes the same tag, bit 4 a failure callback;
//            byte 1 % 32: tag length, the tag; the rest the reply body
//   upload   byte 0 % 16 + 1: the reply limit in KiB; then pieces, each a
//            length byte and its bytes, as the transfer delivers them
#include <cstdint>
#include <string>
#include <vector>

#include "shell/HttpConnect.h"
#include "shell/uploadFile.h"
#include "engine/net/ReplyLimit.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/platform/Config.h"
#include "engine/platform/Files.h"
#include "engine/platform/Image.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/Store.h"

namespace fuzzchecks {

// ---- image ------------------------------------------------------------------------

inline std::string checkImage(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const eng::ImageLimits limits = eng::Image::limits();
    const auto img = eng::Image::decode(bytes);
    const size_t peak = eng::Image::lastDecodePeakBytes();
    // At most the decoder's surface (up to 4 bytes a pixel, rows padded) and
    // the image's own pixels, both bounded by the pixel limit.
    const size_t bound = static_cast<size_t>(limits.maxPixels) * 4 * 2 + static_cast<size_t>(limits.maxSide) * 8;
    if (peak > bound) return "the decoder allocated " + std::to_string(peak) + " bytes";
    int w = 0, h = 0;
    const bool header = eng::Image::peekSize(bytes, w, h);
    if (!img) return "";
    if (!header) return "a picture decoded without a header the bounds could read";
    if (img->width != w || img->height != h) return "the picture's size differs from its header's";
    if (w <= 0 || h <= 0 || w > limits.maxSide || h > limits.maxSide ||
        static_cast<int64_t>(w) * h > limits.maxPixels)
        return "a picture over the bounds decoded: " + std::to_string(w) + " x " + std::to_string(h);
    if (img->rgba.size() != static_cast<size_t>(w) * h * 4) return "the pixels do not fill the picture";
    return "";
}

// ---- store ------------------------------------------------------------------------

// The settings store reads any file without failing, and whatever it is given
// to keep (keys and values of any bytes) reads back after a flush and reload.
// A write or flush that fails fails the check: nothing was tried.
inline std::string checkStore(const uint8_t* data, size_t size, const std::string& dir) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::files::setWritableDir(dir);
    eng::Store& store = eng::Store::instance();
    if (!eng::files::writeAtomic(store.path(), text)) return "the store file could not be written";
    store.reload();
    (void)store.getString("name");
    (void)store.getBool("isHaveSaveFileXml");

    std::vector<std::pair<std::string, std::string>> kept;
    size_t pos = 0;
    while (pos < text.size() && kept.size() < 16) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        kept.emplace_back(line.substr(0, eq), line.substr(eq + 1) + "\n=%\r");
    }
    store.reload();
    for (const auto& [k, v] : kept) store.setString(k, v);
    if (!store.flush()) return "the store could not flush what it was given";
    store.reload();
    std::string failure;
    for (auto it = kept.rbegin(); it != kept.rend() && failure.empty(); ++it) {
        bool later = false;  // a later entry of the same key won
        for (auto j = kept.rbegin(); j != it; ++j) later = later || j->first == it->first;
        if (!later && store.getString(it->first, "") != it->second)
            failure = "the value of " + fuzzchecks::quoted(it->first) + " did not survive a flush";
    }
    store.reload();
    return failure;
}

// ---- config -----------------------------------------------------------------------

// A config file reads as a text does: each "key=value" line, trimmed, the
// last one of a key winning; nothing else becomes a setting.
inline std::string checkConfig(const uint8_t* data, size_t size, const std::string& dir) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string path = dir + "fuzz.conf";
    if (!eng::files::writeAtomic(path, text)) return "the config file could not be written";
    eng::Config& config = eng::Config::instance();
    config.clear();
    if (!config.loadFile(path)) return "a written config file cannot be read";
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    size_t pos = 0;
    std::string failure;
    while (pos <= text.size() && failure.empty()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq);
        while (!key.empty() && isBlank(key.back())) key.pop_back();
        while (!key.empty() && isBlank(key.front())) key.erase(0, 1);
        if (key.empty() || key[0] == '#' || key.find('\0') != std::string::npos) continue;
        const std::string value = config.get(key, "a");
        if (value != config.get(key, "b"))  // only a missing key gives each fallback
            failure = "the setting " + fuzzchecks::quoted(key) + " of the file is missing";
        else if (!value.empty() && (isBlank(value.front()) || isBlank(value.back())))
            failure = "the value of " + fuzzchecks::quoted(key) + " keeps its blanks";
    }
    config.clear();
    return failure;
}

// ---- routing ----------------------------------------------------------------------

// A reply reaches only the screen that asked, once and unchanged, while it
// lives and observes the tag; a failure shows the one alert, reaches no
// screen and runs the failure callback only while the screen lives.
inline std::string checkRouting(const uint8_t* data, size_t size) {
    struct Screen : eng::Layer {
        std::vector<std::string> replies;
    };
    Input in(data, size);
    const uint8_t flags = in.byte();
    const int outcome = flags & 3;
    const bool closes = flags & 4, rival = flags & 8, callback = flags & 16;
    const std::string tag = in.take(in.byte() % 32);
    const std::string body = in.rest();

    std::vector<eng::testkit::Message> alerts;
    eng::msgbox::setHandler([&](const std::string& text, const std::string& title) { alerts.push_back({text, title}); });
    auto& center = eng::NotificationCenter::instance();
    auto screen = std::make_shared<Screen>();
    auto other = std::make_shared<Screen>();
    auto watch = [&center](Screen* s, const std::string& name) {
        center.observe(s, name, [s, name](const eng::ObjectPtr& reply) {
            eng::NotificationCenter::instance().remove(s, name);
            s->replies.push_back(eng::textOf(reply));
        });
    };
    watch(screen.get(), tag);
    if (rival) watch(other.get(), tag);
    int failures = 0;
    HttpConnect* sender = HttpConnect::sharedHttpConnectUtil();
    auto request = sender->makeRequest(1, "fennory.aspx", "type=1", tag, screen.get(),
                                       callback ? HttpConnect::FailureCallback([&failures] { ++failures; }) : nullptr);
    std::weak_ptr<Screen> alive = screen;
    if (closes) {
        center.removeAll(screen.get());
        screen.reset();
    }
    const bool ok = outcome == 0;
    const long status = outcome == 1 ? 500 : outcome == 0 ? 200 : 0;
    auto response = std::make_shared<eng::HttpResponse>(request, ok, status, body, ok ? "" : "failed", outcome == 2);
    sender->onconnectback(nullptr, response);

    std::string failure;
    if (!other->replies.empty()) failure = "the reply reached a screen that did not ask";
    else if (ok && !alerts.empty()) failure = "a reply that arrived showed an alert";
    else if (!ok && alerts.size() != 1) failure = std::to_string(alerts.size()) + " alerts for one failure";
    else if (!ok && screen && !screen->replies.empty()) failure = "a failed request delivered a reply";
    else if (ok && screen && (screen->replies.size() != 1 || screen->replies[0] != body))
        failure = "the asking screen did not get the reply once and unchanged";
    else if (failures != ((!ok && callback && !alive.expired()) ? 1 : 0))
        failure = "the failure callback ran " + std::to_string(failures) + " times";
    if (screen) center.removeAll(screen.get());
    center.removeAll(other.get());
    eng::msgbox::setHandler(nullptr);
    return failure.empty() ? "" : failure + " (tag " + fuzzchecks::quoted(tag) + ")";
}

// ---- upload -----------------------------------------------------------------------

// The upload collects the reply as it arrives up to its limit, and what it
// posts is the reply's text before the first '*'.
inline std::string checkUpload(const uint8_t* data, size_t size) {
    Input in(data, size);
    eng::net::LimitedBody body(static_cast<size_t>(in.byte() % 16 + 1) * 1024);
    std::string whole;
    bool cut = false;
    while (!in.empty()) {
        std::string piece = in.take(in.byte());
        if (piece.empty() && in.empty()) break;
        const size_t taken = uploadFile::write_data(piece.data(), 1, piece.size(), &body);
        if (taken == piece.size()) {
            whole += piece;
        } else if (taken != 0) {
            return "a piece was taken in part";
        } else if (!piece.empty()) {
            cut = true;
            break;
        }
    }
    if (body.data != whole) return "the collected reply differs from the pieces";
    if (body.data.size() > body.limit) return "the reply outgrew its limit";
    if (cut != body.tooLarge) return "a cut transfer is not marked too large";
    std::string value;
    const bool posts = uploadFile::replyValue(whole, value);
    if (posts != !whole.empty()) return "an upload with a reply posts nothing, or one without a reply posts";
    if (posts && value != whole.substr(0, whole.find('*'))) return "the posted value is not the first field";
    return "";
}

}  // namespace fuzzchecks
