#pragma once
// The screens against any replies: one screen is opened on the test harness
// and every request it sends is answered from the input, then it is tapped
// where the input says and its timers run. What must hold: no sanitizer
// report, whatever the replies, and the scene below the screen is never
// closed by it.
//
// Input layout:
//   byte 0        the screen: an index into the runner's screen table (by
//                 name), then the checkout and the delivery-time picker
//   byte 1        bit 0: a user is signed in; bits 1-3: the number of taps
//   2 bytes a tap x = byte * 3, y = byte * 5.25 (design units)
//   the rest      entries split on "\n\xFE\n", each KEY "\xFE" BODY:
//                   KEY "args"         the screen's arguments (blank-separated;
//                                      the checkout's and the picker's whole text)
//                   KEY "SCRIPT:TYPE"  the reply to POSTs of SCRIPT with type=TYPE
//                   KEY "picture"      the bytes of every picture download
//                   KEY "java"         the Java side's answers: pieces split on
//                                      "@" (a list piece split on "|"), handed
//                                      once to every answer slot a screen bound
//                 A BODY "\xFD" C REST is REST repeated 2^(C % 24) times, up to
//                 the service's reply limit: a small input makes a reply as
//                 large as the service may send.
// A POST without an entry gets HTTP 500; each request key is answered at
// most kAnswersPerKey times, later ones never end (a screen that asks again
// on every reply stops there).
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/HttpClient.h"
#include "engine/stage/Stage.h"
#include "engine/testing/Harness.h"
#include "orders/ChangeSendTime.h"
#include "orders/GouWuChe.h"
#include "orders/JiesuanCenter.h"
#include "shell/HttpConnect.h"
#include "shell/MyNativeHelper.h"
#include "shell/ProgramValues.h"
#include "shell/User.h"
#include "tests/fuzz/FuzzChecks.h"
#include "tools/runner/Screens.h"

namespace fuzzscreens {

constexpr const char* kEntrySeparator = "\n\xFE\n";
constexpr char kKeyEnd = '\xFE';
constexpr char kRepeatMark = '\xFD';
constexpr int kAnswersPerKey = 4;
constexpr int kMaxTaps = 7;

struct Screen {
    std::string name;
    std::function<std::shared_ptr<eng::Scene>(const std::string& args)> open;
};

// The runner's screens, each opened with the input's blank-separated
// arguments, and the two screens opened with a text of their opener's.
inline const std::vector<Screen>& screens() {
    static const std::vector<Screen> all = [] {
        std::vector<Screen> v;
        for (const auto& row : runner::screenTable()) {
            const runner::ScreenFactory factory = row.second;
            v.push_back({row.first, [factory](const std::string& args) {
                             std::string name;
                             runner::ScreenArgs a;
                             runner::parseOpenLine("screen " + args, name, a);
                             return factory(a);
                         }});
        }
        v.push_back({"JiesuanCenter", [](const std::string& text) { return JiesuanCenter::scene(text); }});
        v.push_back({"ChangeSendTime", [](const std::string& text) { return ChangeSendTime::scene("", text); }});
        return v;
    }();
    return all;
}

inline std::string expanded(const std::string& body) {
    if (body.size() < 2 || body[0] != kRepeatMark) return body;
    const std::string unit = body.substr(2);
    if (unit.empty()) return std::string();
    const size_t limit = HttpConnect::kMaxReplyBytes;
    const size_t times = std::min<size_t>(size_t(1) << (static_cast<unsigned char>(body[1]) % 24),
                                          std::max<size_t>(1, limit / unit.size()));
    std::string out;
    out.reserve(unit.size() * times);
    for (size_t i = 0; i < times; ++i) out += unit;
    return out;
}

// The form field "type" of a request body.
inline std::string typeOf(const std::string& body) {
    const size_t at = body.compare(0, 5, "type=") == 0 ? 0 : body.find("&type=");
    if (at == std::string::npos) return std::string();
    const size_t begin = at == 0 ? 5 : at + 6;
    return body.substr(begin, body.find('&', begin) - begin);
}

inline std::string scriptOf(const std::string& url) {
    const size_t slash = url.rfind('/');
    return slash == std::string::npos ? url : url.substr(slash + 1);
}

// Every answer slot bound now gets one answer made of the "java" entry.
inline void answerFromJava(const std::string& text) {
    std::vector<std::string> p;
    PublicClass::split(text, "@", p);
    auto at = [&](size_t i) { return PublicClass::Field(p, i); };
    auto list = [&](size_t i) {
        MyNativeHelper::Texts t;
        PublicClass::split(at(i), "|", t);
        return t;
    };
    MyNativeHelper* bridge = MyNativeHelper::getMyNativeHelper();
    // Copies: an answer may unbind its slot.
    if (auto f = bridge->m_locationCallBack)
        f(at(0), list(1), list(2), list(3), PublicClass::ToFloat(at(4)), PublicClass::ToFloat(at(5)));
    if (auto f = bridge->m_searchPlaceCallBack) f(at(0), list(1), list(2), list(3), list(4), list(5));
    if (auto f = bridge->m_payCallBack) f(PublicClass::ToInt(at(0)), PublicClass::ToInt(at(1)), at(2));
    if (auto f = bridge->m_thirdPlatLoginCallBack) f(at(0), at(1), at(2), at(3), at(4), PublicClass::ToInt(at(5)));
    if (auto f = bridge->m_takePhotoCallBack) f(at(0), at(1), at(2));
    if (auto f = bridge->m_shareCallBack) f(PublicClass::ToInt(at(0)));
}

inline std::string checkScreens(const uint8_t* data, size_t size) {
    fuzzchecks::Input in(data, size);
    const auto& all = screens();
    const Screen& screen = all[in.byte() % all.size()];
    const uint8_t flags = in.byte();
    const int taps = std::min((flags >> 1) & 7, kMaxTaps);
    std::vector<eng::Vec2> points;
    for (int i = 0; i < taps; ++i) {
        const float x = in.byte() * 3.0f;
        const float y = in.byte() * 5.25f;
        points.emplace_back(x, y);
    }
    std::map<std::string, std::string> entries;
    std::vector<std::string> pieces;
    PublicClass::split(in.rest(), kEntrySeparator, pieces);
    for (const std::string& piece : pieces) {
        const size_t end = piece.find(kKeyEnd);
        if (end == std::string::npos) continue;
        entries.emplace(piece.substr(0, end), expanded(piece.substr(end + 1)));
    }

    eng::testkit::Harness h;
    *User::getInstance() = User();
    islogined = (flags & 1) != 0;
    if (islogined) {
        User::getInstance()->userid = "u1";
        User::getInstance()->thisrand = "r1";
    }
    gouwuchegoods.clear();
    selectedgoods.clear();
    std::map<std::string, int> answered;
    eng::HttpClient::instance().setResponder([&](const eng::HttpRequestPtr& r) -> eng::HttpResponsePtr {
        const bool picture = r->method() == eng::HttpMethod::Get;
        const std::string key = picture ? "picture" : scriptOf(r->url()) + ":" + typeOf(r->body());
        if (++answered[key] > kAnswersPerKey) return nullptr;
        const auto found = entries.find(key);
        if (found == entries.end())
            return picture ? nullptr : std::make_shared<eng::HttpResponse>(r, false, 500, "error", "HTTP 500", false);
        return std::make_shared<eng::HttpResponse>(r, true, 200, found->second, "", false);
    });

    eng::Stage& stage = eng::Stage::instance();
    auto below = eng::Scene::create();
    stage.runScene(below);
    const auto args = entries.find("args");
    stage.pushScene(screen.open(args == entries.end() ? std::string() : args->second));
    for (int i = 0; i < 6; ++i) h.frame();
    const auto java = entries.find("java");
    if (java != entries.end()) {
        answerFromJava(java->second);
        for (int i = 0; i < 4; ++i) h.frame();
    }
    for (const eng::Vec2& p : points) {
        h.tap(p.x, p.y);
        for (int i = 0; i < 3; ++i) h.frame();
    }
    h.advance(1.0f, 0.25f);
    eng::HttpClient::instance().setResponder(nullptr);

    islogined = false;
    // Back down the stack: the scene below the screen is still at its bottom.
    for (size_t n = stage.sceneCount(); n > 1; --n) {
        stage.popScene();
        h.frame();
    }
    if (stage.runningScene() != below.get()) return "the scene below " + screen.name + " was closed";
    return "";
}

}  // namespace fuzzscreens
