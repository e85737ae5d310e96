#pragma once
// The properties the fuzz targets check, one function per target. The fuzz
// programs (tests/fuzz/fuzz_*.cpp) call them on every generated input and
// abort on a failure; the regression test of the normal suite
// (tests/app/FuzzRegressionTest.cpp) replays the kept inputs through the same
// functions. A check returns "" when everything holds, else what went wrong.
//
// Input layouts (the seed corpus in tests/fuzz/corpus/<target>/ follows them):
//   split      byte 0 % 9 = separator length n, then n separator bytes, then the text
//   urlencode  the whole input is the text
//   piccache   byte 0: number of saves (1 + b % 8); bytes 1-2: index length L
//              (big-endian), then L bytes of index file; then per save: a length
//              byte and the picture path, a length byte and the picture bytes
//   cards      byte 0 % 3: builder (0 large dish, 1 small dish, 2 merchant);
//              then 2-byte big-endian signed numbers: tag, x, y, clip x, y, w, h;
//              the rest is the record
//   bridge     byte 0 % 7: 0 the call string (byte 1 % 32 = name length, the
//              name, the rest the parameter); 1-6 an answer of the Java side
//              (pay, photo, location, login, share, place search): byte 1 the
//              mask of null strings and (bit 6) an unbound slot, bytes 2-9 two
//              floats, bytes 10-17 two ints, the rest UTF-16LE units, the unit
//              0xFFFF ending each string
#include <jni.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "shell/CustomMenu.h"
#include "shell/MyNativeHelper.h"
#include "shell/PicCache.h"
#include "shell/PublicClass.h"
#include "engine/core/MainQueue.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Files.h"
#include "engine/platform/Image.h"
#include "engine/platform/Jni.h"
#include "engine/platform/Stage.h"
#include "engine/platform/Store.h"
#include "engine/render/OffscreenView.h"
#include "engine/scene/MenuItem.h"
#include "engine/testing/Harness.h"

namespace fuzzchecks {

// ---- Reading an input ---------------------------------------------------------

class Input {
public:
    Input(const uint8_t* data, size_t size) : p_(data), left_(size) {}
    bool empty() const { return left_ == 0; }
    uint8_t byte() {
        if (left_ == 0) return 0;
        --left_;
        return *p_++;
    }
    int16_t number() { return static_cast<int16_t>((byte() << 8) | byte()); }
    uint32_t word() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | byte();
        return v;
    }
    std::string take(size_t n) {
        n = n < left_ ? n : left_;
        std::string s(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        left_ -= n;
        return s;
    }
    std::string rest() { return take(left_); }

private:
    const uint8_t* p_;
    size_t left_;
};

inline std::string quoted(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out + "\"";
}

// Pieces of s between non-overlapping occurrences of sep, searched left to
// right: the plain form the optimised split must agree with.
inline std::vector<std::string> referenceSplit(const std::string& s, const std::string& sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t p = s.find(sep); p != std::string::npos; p = s.find(sep, start)) {
        out.push_back(s.substr(start, p - start));
        start = p + sep.size();
    }
    out.push_back(s.substr(start));
    return out;
}

inline std::string join(const std::vector<std::string>& pieces, size_t from, const std::string& sep) {
    std::string out;
    for (size_t i = from; i < pieces.size(); ++i) {
        if (i > from) out += sep;
        out += pieces[i];
    }
    return out;
}

// Occurrences counted byte by byte, independent of std::string::find.
inline size_t occurrences(const std::string& s, const std::string& sep) {
    size_t n = 0;
    for (size_t i = 0; i + sep.size() <= s.size();) {
        if (std::memcmp(s.data() + i, sep.data(), sep.size()) == 0) {
            ++n;
            i += sep.size();
        } else {
            ++i;
        }
    }
    return n;
}

// ---- split ----------------------------------------------------------------------

inline std::string checkSplit(const uint8_t* data, size_t size) {
    Input in(data, size);
    const std::string sep = in.take(in.byte() % 9);
    const std::string text = in.rest();
    const std::string where = " (separator " + quoted(sep) + ", text " + quoted(text.substr(0, 64)) + ")";

    std::vector<std::string> out{"kept"};
    PublicClass::split(text, sep, out);
    if (sep.empty()) return out.size() == 1 && out[0] == "kept" ? "" : "an empty separator changed the list" + where;
    if (out.empty() || out[0] != "kept") return "the list was not appended to" + where;

    const std::vector<std::string> expected = referenceSplit(text, sep);
    if (out.size() != expected.size() + 1) return "piece count differs from the plain search" + where;
    for (size_t i = 0; i < expected.size(); ++i)
        if (out[i + 1] != expected[i]) return "piece " + std::to_string(i) + " differs" + where;
    if (join(out, 1, sep) != text) return "pieces joined with the separator are not the text" + where;
    if (out.size() - 1 != occurrences(text, sep) + 1) return "count is not occurrences + 1" + where;
    for (size_t i = 1; i < out.size(); ++i)
        if (out[i].find(sep) != std::string::npos) return "a piece holds the separator" + where;

    // A piece of the list split into the same list (the list grows under it).
    if (out.size() > 1) {
        std::vector<std::string> again = out;
        const std::string copy = again[1];
        PublicClass::split(again[1], sep, again);
        std::vector<std::string> want = out;
        for (auto& p : referenceSplit(copy, sep)) want.push_back(p);
        if (again != want) return "splitting a piece of the list into the list went wrong" + where;
        // The separator taken from the list itself.
        std::vector<std::string> bySep{sep, "kept"};
        PublicClass::split(text, bySep[0], bySep);
        std::vector<std::string> wantSep{sep, "kept"};
        for (auto& p : expected) wantSep.push_back(p);
        if (bySep != wantSep) return "splitting with a separator from the list went wrong" + where;
    }
    return "";
}

// ---- UrlEncode ------------------------------------------------------------------

inline int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;  // lower case is never written
}

inline bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

inline std::string checkUrlEncode(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string where = " (text " + quoted(text.substr(0, 64)) + ")";
    const std::string encoded = PublicClass::UrlEncode(text);
    std::string decoded;
    for (size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c == '+') {
            decoded += ' ';
        } else if (c == '%') {
            if (i + 2 >= encoded.size()) return "a cut %XY" + where;
            const int hi = hexValue(encoded[i + 1]), lo = hexValue(encoded[i + 2]);
            if (hi < 0 || lo < 0) return "% not followed by two upper-case hex digits" + where;
            decoded += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if (unreserved(static_cast<unsigned char>(c))) {
            decoded += c;
        } else {
            return "output holds " + quoted(std::string(1, c)) + where;
        }
    }
    if (decoded != text) return "decoding does not give the text back" + where;
    size_t want = 0;
    for (unsigned char c : text) want += unreserved(c) || c == ' ' ? 1 : 3;
    if (encoded.size() != want) return "a byte was encoded other than as itself, '+' or %XY" + where;
    std::string body = "x";
    PublicClass::AppendField(body, "key", text);
    if (body != "x&key=" + encoded) return "AppendField does not append &key= and the encoded value" + where;
    return "";
}

// ---- Picture cache ----------------------------------------------------------------

// Every regular file below `dir` (not descending into `skip`) with its bytes.
inline std::map<std::string, std::string> snapshot(const std::filesystem::path& dir,
                                                   const std::filesystem::path& skip) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (ec) break;
        if (it->path() == skip) {
            it.disable_recursion_pending();
            files[it->path().string() + "/"] = "";
            continue;
        }
        std::string content;
        if (it->is_regular_file()) content = eng::files::read(it->path().string()).value_or("<unreadable>");
        files[it->path().string() + (it->is_directory() ? "/" : "")] = content;
    }
    return files;
}

// A name this check creates as a cache file before the saves: plain ones only.
inline bool plainName(const std::string& name) {
    if (name.empty() || name[0] == '.' || name.size() > 100) return false;
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '.' || c == '_' || c == '-')) return false;
    return name != PicCache::kIndexFileName && name != eng::Store::kFileName;
}

inline std::vector<std::string> indexEntries(const std::string& text) {
    std::vector<std::string> pieces = referenceSplit(text, "*");
    pieces.erase(pieces.begin());  // the text before the first '*' is no entry
    return pieces;
}

// The sandbox: root/ with files that must never change, root/cache/ the
// writable directory (with the settings store, which must not change either).
// savePic runs in it with the index and the saves the input gives.
inline std::string checkPicCache(const uint8_t* data, size_t size, const std::string& sandboxRoot) {
    namespace fs = std::filesystem;
    const fs::path root(sandboxRoot);
    const fs::path cache = root / "cache";
    std::error_code ec;
    auto put = [](const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; };
    // The files outside are made once a sandbox; the writable directory is
    // emptied for every input (cheaper than making the sandbox anew).
    if (!fs::exists(root / "other" / "a.jpg", ec)) {
        fs::remove_all(root, ec);
        fs::create_directories(cache, ec);
        fs::create_directories(root / "other", ec);
        put(root / "outside.jpg", "outside");
        put(root / PicCache::kIndexFileName, "*outside.jpg");
        put(root / "other" / "a.jpg", "other");
    }
    for (const auto& e : fs::directory_iterator(cache, ec)) fs::remove_all(e.path(), ec);
    put(cache / eng::Store::kFileName, "store");

    Input in(data, size);
    const int saves = 1 + in.byte() % 8;
    const size_t indexLength = static_cast<size_t>((in.byte() << 8) | in.byte());
    const std::string index = in.take(indexLength);
    put(cache / PicCache::kIndexFileName, index);
    int made = 0;
    for (const std::string& entry : indexEntries(index)) {
        const std::string name = PicCache::fileNameOf(entry);
        if (plainName(name) && made++ < 8) put(cache / name, "old " + entry);
    }

    // The writable directory stays the sandbox's after the check.
    if (eng::files::writableDir() != cache.string() + "/") eng::files::setWritableDir(cache.string());
    const auto outside = snapshot(root, cache);
    std::string failure;
    for (int i = 0; i < saves && failure.empty(); ++i) {
        const std::string path = in.take(in.byte());
        const std::string bytes = in.take(in.byte());
        const std::string where = " (save " + std::to_string(i) + " of " + quoted(path) + ")";
        const std::string indexBefore = eng::files::read((cache / PicCache::kIndexFileName).string()).value_or("");
        PublicClass::savePic(path, bytes.data(), bytes.size());

        // Nothing restores a file outside or the store: one look at the end.
        if (i + 1 == saves || in.empty()) {
            if (snapshot(root, cache) != outside) failure = "a file outside the writable directory changed" + where;
            else if (eng::files::read((cache / eng::Store::kFileName).string()).value_or("") != "store")
                failure = "the settings store changed" + where;
            if (!failure.empty()) break;
        }
        const auto indexText = eng::files::read((cache / PicCache::kIndexFileName).string());
        if (!indexText) {
            failure = "the index is gone" + where;
            break;
        }
        if (*indexText == indexBefore) continue;  // not saved, or saved where it already stood
        const std::vector<std::string> entries = indexEntries(*indexText);
        if (entries.size() > PicCache::kMaxEntries)
            failure = "the index holds " + std::to_string(entries.size()) + " entries" + where;
        else if (entries.empty() || entries.back() != path)
            failure = "the index changed but its newest entry is not the saved path" + where;
        else if (eng::files::read((cache / PicCache::fileNameOf(path)).string()) != bytes)
            failure = "the saved picture's file does not hold its bytes" + where;
    }
    return failure;
}

// ---- Cards ----------------------------------------------------------------------

// A headless engine with a running scene, a screen to take the cards' taps and
// a few cached pictures (good.png decodes, bad.jpg does not, empty.png is
// empty). Picture downloads are refused by a shut-down HTTP client, so
// nothing goes to the network.
struct CardWorld {
    struct Screen : eng::Layer {
        std::vector<std::string> dishIds, merchantIds;
        void ClickCaipin(eng::Node* sender) { dishIds.push_back(eng::textOf(sender->userObject())); }
        void ClickCart(eng::Node* sender) { dishIds.push_back(eng::textOf(sender->userObject())); }
        void ClickShangjia(eng::Node* sender) { merchantIds.push_back(eng::textOf(sender->userObject())); }
        void onHttpRequestCompleted(eng::HttpClient*, const eng::HttpResponsePtr&) {}
    };

    eng::testkit::Harness harness{eng::Size(94, 167)};
    std::shared_ptr<eng::OffscreenView> view = std::make_shared<eng::OffscreenView>(eng::Size(94, 167));  // an eighth: drawn, cheaply
    std::shared_ptr<eng::Scene> scene = eng::Scene::create();
    std::shared_ptr<Screen> screen = eng::makeInit<Screen>();

    CardWorld() {
        eng::Stage::instance().setView(view);
        eng::Stage::instance().setDesignResolution(750, 1334, eng::FitPolicy::FixedWidth);
        eng::Stage::instance().runScene(scene);
        harness.frame();
        scene->addChild(screen);
        eng::HttpClient::instance().shutdown();
        const std::vector<uint8_t> px(8 * 8 * 4, 180);
        eng::Image::savePng(eng::files::writableDir() + "good.png", 8, 8, px.data());
        eng::files::writeAtomic(eng::files::writableDir() + "bad.jpg", "\xFF\xD8\xFF not a picture");
        eng::files::writeAtomic(eng::files::writableDir() + "empty.png", "");
    }
};

inline void collectItems(eng::Node* n, std::vector<eng::MenuItem*>& out) {
    if (auto* item = dynamic_cast<eng::MenuItem*>(n)) out.push_back(item);
    for (const auto& c : n->children()) collectItems(c.get(), out);
}

inline std::string checkCards(const uint8_t* data, size_t size, CardWorld& w) {
    Input in(data, size);
    const int kind = in.byte() % 3;
    const int tag = in.number(), x = in.number(), y = in.number();
    const int cx = in.number(), cy = in.number(), cw = in.number(), ch = in.number();
    const std::string record = in.take(4096);
    const std::string where = " (builder " + std::to_string(kind) + ", record " + quoted(record.substr(0, 64)) + ")";
    const std::vector<std::string> f = referenceSplit(record, "|");
    auto field = [&](size_t i) { return i < f.size() ? f[i] : std::string(); };
    using S = CardWorld::Screen;
    S* screen = w.screen.get();
    screen->dishIds.clear();
    screen->merchantIds.clear();

    eng::NodePtr card;
    if (kind == 0) {
        card = PublicClass::CreateOneCaiPin2(record, tag, cx, cy, cw, ch, x, y, &S::ClickCaipin, screen,
                                             &S::onHttpRequestCompleted, &S::ClickCart, &S::ClickShangjia);
    } else if (kind == 1) {
        card = PublicClass::CreateOneCaiPin3(record, tag, cx, cy, cw, ch, x, y, &S::ClickCaipin, screen,
                                             &S::onHttpRequestCompleted, &S::ClickCart);
    } else {
        card = PublicClass::CreateOneShangjia(record, tag, x, y, &S::ClickShangjia, screen,
                                              &S::onHttpRequestCompleted);
    }
    if (!card) return "no card" + where;
    if (card->tag() != tag) return "the card does not carry its tag" + where;
    if (card->parent()) return "the card already has a parent" + where;

    // On screen as the lists hold them (a merchant card inside a clipped menu),
    // drawn, tapped, and every tappable part activated.
    eng::NodePtr holder = card;
    if (kind == 2) {
        auto menu = CustomMenu::create(eng::Rect(cx, cy, cw, ch));
        menu->setPosition(0, 0);
        menu->addItem(std::static_pointer_cast<eng::MenuItem>(card));
        holder = menu;
    }
    screen->addChild(holder);
    w.harness.frame();
    w.view->capture();
    w.harness.tap(static_cast<float>(x), static_cast<float>(y));
    std::vector<eng::MenuItem*> items;
    collectItems(card.get(), items);
    for (eng::MenuItem* item : items) item->activate();
    w.harness.frame();
    holder->removeFromParent();
    w.harness.clearRecords();

    const std::string dishId = field(6), merchantId = kind == 2 ? field(0) : field(4);
    for (const auto& id : screen->dishIds)
        if (id != dishId) return "a dish part handed " + quoted(id) + ", not the dish id" + where;
    for (const auto& id : screen->merchantIds)
        if (id != merchantId) return "a merchant part handed " + quoted(id) + ", not the merchant id" + where;
    if (kind == 1 && !screen->merchantIds.empty()) return "the small card has a merchant part" + where;
    return "";
}

// ---- The bridge -------------------------------------------------------------------

// Reads back {function:"NAME",param:"PARAM"} with \\ and \" undone; false
// when the text is not of that form.
inline bool parseCallString(const std::string& call, std::string& name, std::string& param) {
    size_t i = 0;
    auto literal = [&](const char* lit) {
        const size_t n = std::strlen(lit);
        if (call.compare(i, n, lit) != 0) return false;
        i += n;
        return true;
    };
    auto quotedText = [&](std::string& out) {
        out.clear();
        while (i < call.size()) {
            const char c = call[i++];
            if (c == '"') return true;
            if (c == '\\') {
                if (i >= call.size() || (call[i] != '\\' && call[i] != '"')) return false;
                out += call[i++];
            } else {
                out += c;
            }
        }
        return false;
    };
    return literal("{function:\"") && quotedText(name) && literal(",param:\"") && quotedText(param) &&
           literal("}") && i == call.size();
}

// Well-formed UTF-8: no overlong forms, surrogates or values beyond U+10FFFF.
inline bool validUtf8(const std::string& s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    for (size_t i = 0, n = s.size(); i < n;) {
        const unsigned char b = p[i];
        size_t len;
        uint32_t cp;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            len = 2, cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3, cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4, cp = b & 0x07;
        } else {
            return false;
        }
        if (i + len > n) return false;
        for (size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

inline std::string checkCallString(Input& in) {
    const std::string name = in.take(in.byte() % 32);
    const std::string param = in.rest();
    const std::string where = " (name " + quoted(name) + ", param " + quoted(param.substr(0, 64)) + ")";
    const std::string call = MyNativeHelper::CreatFunctionStyle(name, param);
    std::string gotName, gotParam;
    if (!parseCallString(call, gotName, gotParam)) return "the call string does not parse: " + quoted(call) + where;
    if (gotName != name || gotParam != param) return "the call string does not give back name and param" + where;
    // What reaches the Java side: the call string through UTF-16.
    const std::u16string units = eng::jni::utf8ToUtf16(call);
    const std::string back = eng::jni::utf16ToUtf8(units.data(), units.size());
    if (validUtf8(call) && back != call) return "UTF-8 text does not survive the way to Java and back" + where;
    if (!validUtf8(back)) return "the text made for Java is not well-formed" + where;
    return "";
}

// A JNI environment just big enough for the answers' text conversion: a
// jstring is a pointer to a std::u16string. Any other JNI function aborts.
class FakeJni {
public:
    FakeJni() {
        void (*unexpected)() = [] {
            std::fprintf(stderr, "fuzz: unexpected JNI call in a bridge answer\n");
            std::abort();
        };
        void** slots = reinterpret_cast<void**>(&table_);
        for (size_t i = 0; i < sizeof table_ / sizeof(void*); ++i) slots[i] = reinterpret_cast<void*>(unexpected);
        table_.reserved0 = table_.reserved1 = table_.reserved2 = table_.reserved3 = nullptr;
        table_.GetStringLength = [](JNIEnv*, jstring s) {
            return static_cast<jsize>(reinterpret_cast<std::u16string*>(s)->size());
        };
        table_.GetStringChars = [](JNIEnv*, jstring s, jboolean* isCopy) {
            if (isCopy) *isCopy = JNI_FALSE;
            return reinterpret_cast<const jchar*>(reinterpret_cast<std::u16string*>(s)->data());
        };
        table_.ReleaseStringChars = [](JNIEnv*, jstring, const jchar*) {};
        env_.functions = &table_;
    }
    JNIEnv* env() { return &env_; }
    jstring string(std::u16string* s) { return reinterpret_cast<jstring>(s); }

private:
    JNINativeInterface_ table_{};
    JNIEnv env_{};
};

inline std::string checkAnswer(int kind, Input& in) {
    const uint8_t mask = in.byte();
    const bool unbound = (mask & 0x40) != 0;
    const uint32_t fa = in.word(), fb = in.word();
    const int ia = static_cast<int>(in.word()), ib = static_cast<int>(in.word());
    float a, b;
    std::memcpy(&a, &fa, 4);
    std::memcpy(&b, &fb, 4);
    std::u16string strings[6];
    for (int s = 0; s < 6;) {
        if (in.empty()) break;
        const char16_t unit = static_cast<char16_t>(in.byte() | (in.byte() << 8));
        if (unit == 0xFFFF) ++s;
        else strings[s] += unit;
    }
    FakeJni jni;
    JNIEnv* env = jni.env();
    jstring js[6];
    std::string text[6];
    std::vector<std::string> list[6];
    for (int s = 0; s < 6; ++s) {
        const bool isNull = (mask >> s) & 1;
        js[s] = isNull ? nullptr : jni.string(&strings[s]);
        text[s] = isNull ? std::string() : eng::jni::utf16ToUtf8(strings[s].data(), strings[s].size());
        list[s] = referenceSplit(text[s], "@");
    }

    MyNativeHelper& h = *MyNativeHelper::getMyNativeHelper();
    int calls = 0;
    std::string failure;
    auto expect = [&](bool ok, const char* what) {
        if (!ok && failure.empty()) failure = what;
    };
    auto sameFloat = [](float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    auto listOk = [&](const std::vector<std::string>& got, int s) {
        return got == list[s] && join(got, 0, "@") == text[s] && got.size() == occurrences(text[s], "@") + 1;
    };
    if (!unbound) {
        h.m_payCallBack = [&](int x, int y, std::string t) {
            ++calls;
            expect(x == ia && y == ib && t == text[0], "pay answer changed on the way");
        };
        h.m_takePhotoCallBack = [&](std::string x, std::string y, std::string z) {
            ++calls;
            expect(x == text[0] && y == text[1] && z == text[2], "photo answer changed on the way");
        };
        h.m_locationCallBack = [&](std::string s, MyNativeHelper::Texts l1, MyNativeHelper::Texts l2,
                                   MyNativeHelper::Texts l3, float x, float y) {
            ++calls;
            expect(s == text[0] && sameFloat(x, a) && sameFloat(y, b), "location answer changed on the way");
            expect(listOk(l1, 1) && listOk(l2, 2) && listOk(l3, 3), "a location '@' list is not the text's pieces");
        };
        h.m_thirdPlatLoginCallBack = [&](std::string u, std::string t, std::string e, std::string n, std::string x,
                                         int p) {
            ++calls;
            expect(u == text[0] && t == text[1] && e == text[2] && n == text[3] && x == text[4] && p == ia,
                   "login answer changed on the way");
        };
        h.m_shareCallBack = [&](int s) {
            ++calls;
            expect(s == ia, "share answer changed on the way");
        };
        h.m_searchPlaceCallBack = [&](std::string s, MyNativeHelper::Texts l1, MyNativeHelper::Texts l2,
                                      MyNativeHelper::Texts l3, MyNativeHelper::Texts l4, MyNativeHelper::Texts l5) {
            ++calls;
            expect(s == text[0], "place search status changed on the way");
            expect(listOk(l1, 1) && listOk(l2, 2) && listOk(l3, 3) && listOk(l4, 4) && listOk(l5, 5),
                   "a place search '@' list is not the text's pieces");
        };
    }
    switch (kind) {
        case 1: Java_com_kestrowane_libtools_FennoryBridge_PayReady(env, nullptr, ia, ib, js[0]); break;
        case 2: Java_com_kestrowane_libtools_FennoryBridge_TakePhotoReady(env, nullptr, js[0], js[1], js[2]); break;
        case 3:
            Java_com_kestrowane_libtools_FennoryBridge_GetMyLocationReady(env, nullptr, js[0], js[1], js[2], js[3], a,
                                                                         b);
            break;
        case 4:
            Java_com_kestrowane_libtools_FennoryBridge_ThirdPlatLoginReady(env, nullptr, js[0], js[1], js[2], js[3],
                                                                          js[4], ia);
            break;
        case 5: Java_com_kestrowane_libtools_FennoryBridge_OneKeyShareReady(env, nullptr, ia); break;
        default:
            Java_com_kestrowane_libtools_FennoryBridge_GetSearchAPlaceByKeyReady(env, nullptr, js[0], js[1], js[2],
                                                                                js[3], js[4], js[5]);
            break;
    }
    // The answer reaches the slot only on the main thread's next drain.
    const int early = calls;
    eng::MainQueue::instance().drain();
    h.m_payCallBack = nullptr;
    h.m_takePhotoCallBack = nullptr;
    h.m_locationCallBack = nullptr;
    h.m_thirdPlatLoginCallBack = nullptr;
    h.m_shareCallBack = nullptr;
    h.m_searchPlaceCallBack = nullptr;
    if (early != 0) return "an answer called its slot before the main thread's drain";
    if (calls != (unbound ? 0 : 1)) return "the answer reached its slot " + std::to_string(calls) + " times";
    return failure;
}

inline std::string checkBridge(const uint8_t* data, size_t size) {
    Input in(data, size);
    const int kind = in.byte() % 7;
    return kind == 0 ? checkCallString(in) : checkAnswer(kind, in);
}

}  // namespace fuzzchecks

#include "tests/fuzz/FuzzParserChecks.h"
