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
#include <dirent.h>
#include <fcntl.h>
#include <jni.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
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
#include "engine/stage/Stage.h"
#include "engine/platform/Store.h"
#include "engine/stage/OffscreenView.h"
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
    size_t length = 0;
    for (size_t i = from; i < pieces.size(); ++i) length += pieces[i].size() + sep.size();
    out.reserve(length);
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
        size_t k = 0;
        while (k < sep.size() && s[i + k] == sep[k]) ++k;
        if (k == sep.size()) {
            ++n;
            i += sep.size();
        } else {
            ++i;
        }
    }
    return n;
}

// Whether list[from, to) holds exactly the pieces of referenceSplit(text,
// sep) (sep not empty), compared in place: nothing is copied, so the check
// stays as cheap as the split it checks.
inline bool holdsPlainSplit(const std::vector<std::string>& list, size_t from, size_t to, const std::string& text,
                            const std::string& sep) {
    size_t i = from;
    for (size_t start = 0;; ++i) {
        const size_t p = text.find(sep, start);
        const size_t end = p == std::string::npos ? text.size() : p;
        if (i == to || list[i].size() != end - start || text.compare(start, end - start, list[i]) != 0)
            return false;
        if (p == std::string::npos) return i + 1 == to;
        start = p + sep.size();
    }
}

// ---- split ----------------------------------------------------------------------

inline std::string checkSplit(const uint8_t* data, size_t size) {
    Input in(data, size);
    const std::string sep = in.take(in.byte() % 9);
    const std::string text = in.rest();
    // Only a failure is described: most inputs never need the text quoted.
    const auto fail = [&](const std::string& what) {
        return what + " (separator " + quoted(sep) + ", text " + quoted(text.substr(0, 64)) + ")";
    };

    // The separator is taken from the list the pieces go to (it must not
    // move under the split while the list grows).
    std::vector<std::string> out{sep, "kept"};
    PublicClass::split(text, out[0], out);
    if (out.size() < 2 || out[0] != sep || out[1] != "kept") return fail("the list was not appended to");
    if (sep.empty()) return out.size() == 2 ? "" : fail("an empty separator changed the list");

    if (!holdsPlainSplit(out, 2, out.size(), text, sep))
        return fail("the " + std::to_string(out.size() - 2) + " pieces differ from those of the plain search");
    if (join(out, 2, sep) != text) return fail("pieces joined with the separator are not the text");
    if (out.size() - 2 != occurrences(text, sep) + 1) return fail("count is not occurrences + 1");
    for (size_t i = 2; i < out.size(); ++i)
        if (out[i].find(sep) != std::string::npos) return fail("a piece holds the separator");

    // A piece of a list split into that list, the list full so that it grows
    // under the piece: the old entries stay, the piece's pieces follow.
    std::vector<std::string> again{"kept", out[2]};
    PublicClass::split(again[1], sep, again);
    if (again[0] != "kept" || again[1] != out[2] || !holdsPlainSplit(again, 2, again.size(), out[2], sep))
        return fail("splitting a piece of the list into the list went wrong");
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

// A name this check creates as a cache file before the saves: plain ones only.
inline bool plainName(const std::string& name) {
    if (name.empty() || name[0] == '.' || name.size() > 100) return false;
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '.' || c == '_' || c == '-')) return false;
    return name != PicCache::kIndexFileName && name != eng::Store::kFileName;
}

// A whole file written in place (the sandbox's own files, not the app's).
inline void putFile(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}

// What tells one state of a file or directory from another without reading
// it: every write, rename over it, mode or link change, and for a directory
// every entry made, removed or renamed, moves one of these. The sandbox sets
// the change times of its fixed files far in the past, so even a write in
// the same clock tick as their making shows.
struct Stamp {
    bool present = false;
    unsigned long long device = 0, inode = 0, links = 0, size = 0;
    unsigned mode = 0;
    long long modifiedSec = 0, modifiedNsec = 0, changedSec = 0, changedNsec = 0;
    bool operator==(const Stamp& o) const {
        return present == o.present && device == o.device && inode == o.inode && links == o.links &&
               size == o.size && mode == o.mode && modifiedSec == o.modifiedSec &&
               modifiedNsec == o.modifiedNsec && changedSec == o.changedSec && changedNsec == o.changedNsec;
    }
    bool operator!=(const Stamp& o) const { return !(*this == o); }
};

// The stamp of `name` below the directory `dir` (AT_FDCWD: the path alone).
inline Stamp stampOf(int dir, const std::string& name) {
    struct stat st {};
    Stamp s;
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return s;
    s.present = true;
    s.device = static_cast<unsigned long long>(st.st_dev);
    s.inode = static_cast<unsigned long long>(st.st_ino);
    s.links = static_cast<unsigned long long>(st.st_nlink);
    s.size = static_cast<unsigned long long>(st.st_size);
    s.mode = static_cast<unsigned>(st.st_mode);
    s.modifiedSec = static_cast<long long>(st.st_mtim.tv_sec);
    s.modifiedNsec = static_cast<long long>(st.st_mtim.tv_nsec);
    s.changedSec = static_cast<long long>(st.st_ctim.tv_sec);
    s.changedNsec = static_cast<long long>(st.st_ctim.tv_nsec);
    return s;
}

// The sandbox of the picture-cache check: root/ with files that must never
// change (root/outside.jpg, root/piclist.txt, root/other/a.jpg), root/cache/
// the writable directory with the settings store, which must not change
// either. It is made once; an input only empties the writable directory.
class PicCacheSandbox {
public:
    explicit PicCacheSandbox(std::string root) : root_(std::move(root)), cache_(root_ + "/cache/") {}
    ~PicCacheSandbox() { closeRoot(); }
    PicCacheSandbox(const PicCacheSandbox&) = delete;
    PicCacheSandbox& operator=(const PicCacheSandbox&) = delete;

    const std::string& cache() const { return cache_; }

    // Makes the sandbox when it is not there or was changed; then empties
    // the writable directory but for the store.
    void prepare() {
        if (fixed_.empty()) make();
        DIR* d = ::opendir(cache_.c_str());
        if (!d) return;
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == ".." || name == eng::Store::kFileName) continue;
            if (::unlink((cache_ + name).c_str()) != 0) {
                std::error_code ec;
                std::filesystem::remove_all(cache_ + name, ec);  // a directory
            }
        }
        ::closedir(d);
    }

    // The first fixed file or directory that changed, "" when none did. A
    // changed sandbox is made anew for the next input.
    std::string changed() {
        // The root by its path (nothing put another in its place), what is
        // below it from the root (short lookups).
        if (stampOf(AT_FDCWD, root_) != rootStamp_) {
            fixed_.clear();
            return root_;
        }
        for (const auto& f : fixed_) {
            if (stampOf(rootFd_, f.first) != f.second) {
                const std::string what = root_ + "/" + f.first;
                fixed_.clear();
                return what;
            }
        }
        return "";
    }

private:
    void make() {
        namespace fs = std::filesystem;
        closeRoot();
        std::error_code ec;
        fs::remove_all(root_, ec);
        fs::create_directories(cache_, ec);
        fs::create_directories(root_ + "/other", ec);
        putFile(root_ + "/outside.jpg", "outside");
        putFile(root_ + "/" + PicCache::kIndexFileName, "*outside.jpg");
        putFile(root_ + "/other/a.jpg", "other");
        putFile(cache_ + eng::Store::kFileName, "store");
        // The writable directory opened once (it is made owner-only then).
        if (eng::files::writableDir() != cache_) eng::files::setWritableDir(cache_);
        rootFd_ = ::open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        // A directory last: making its entries moves its own times.
        const std::string names[] = {"outside.jpg", PicCache::kIndexFileName, "other/a.jpg",
                                     std::string("cache/") + eng::Store::kFileName, "other"};
        const struct timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
        for (const std::string& n : names) ::utimensat(rootFd_, n.c_str(), past, AT_SYMLINK_NOFOLLOW);
        ::utimensat(AT_FDCWD, root_.c_str(), past, AT_SYMLINK_NOFOLLOW);
        for (const std::string& n : names) fixed_.emplace_back(n, stampOf(rootFd_, n));
        rootStamp_ = stampOf(AT_FDCWD, root_);
    }

    void closeRoot() {
        if (rootFd_ >= 0) ::close(rootFd_);
        rootFd_ = -1;
    }

    std::string root_, cache_;
    int rootFd_ = -1;
    Stamp rootStamp_;
    std::vector<std::pair<std::string, Stamp>> fixed_;
};

// savePic runs in the sandbox with the index and the saves the input gives:
// nothing outside the writable directory (nor the store in it) changes, and
// a save leaves at most 200 entries, the saved path newest, its file holding
// its bytes.
inline std::string checkPicCache(const uint8_t* data, size_t size, PicCacheSandbox& sandbox) {
    sandbox.prepare();
    const std::string& cache = sandbox.cache();
    const std::string indexFile = cache + PicCache::kIndexFileName;

    Input in(data, size);
    const int saves = 1 + in.byte() % 8;
    const size_t indexLength = static_cast<size_t>((in.byte() << 8) | in.byte());
    const std::string index = in.take(indexLength);
    putFile(indexFile, index);
    // Up to eight of the entries the saves may prune (the oldest beyond the
    // 200 a save keeps) get a cache file, if their names are plain.
    const size_t count = static_cast<size_t>(std::count(index.begin(), index.end(), '*'));
    const size_t prunable = count + saves > PicCache::kMaxEntries ? count + saves - PicCache::kMaxEntries : 0;
    int made = 0;
    size_t seen = 0;
    for (size_t at = index.find('*'); at != std::string::npos && made < 8 && seen++ < prunable;) {
        const size_t next = index.find('*', at + 1);
        const std::string entry = index.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        const std::string name = PicCache::fileNameOf(entry);
        if (plainName(name)) {
            putFile(cache + name, "old " + entry);
            ++made;
        }
        at = next;
    }

    // The writable directory stays the sandbox's after the check.
    if (eng::files::writableDir() != cache) eng::files::setWritableDir(cache);
    std::string failure;
    std::string indexBefore = index;
    for (int i = 0; i < saves && failure.empty(); ++i) {
        const std::string path = in.take(in.byte());
        const std::string bytes = in.take(in.byte());
        const auto where = [&] { return " (save " + std::to_string(i) + " of " + quoted(path) + ")"; };
        PublicClass::savePic(path, bytes.data(), bytes.size());

        // Nothing restores a file outside or the store: one look at the end.
        if (i + 1 == saves || in.empty()) {
            const std::string what = sandbox.changed();
            if (!what.empty()) {
                failure = (what == cache + eng::Store::kFileName ? "the settings store changed"
                                                                 : "a file outside the writable directory changed (" +
                                                                       what + ")") +
                          where();
                break;
            }
        }
        const auto indexText = eng::files::read(indexFile);
        if (!indexText) {
            failure = "the index is gone" + where();
            break;
        }
        if (*indexText == indexBefore) continue;  // not saved, or saved where it already stood
        indexBefore = *indexText;
        // Its entries are the pieces after each '*': counted, and the last one
        // read, without taking the index apart.
        const size_t entries = static_cast<size_t>(std::count(indexText->begin(), indexText->end(), '*'));
        const size_t last = indexText->rfind('*');
        if (entries > PicCache::kMaxEntries)
            failure = "the index holds " + std::to_string(entries) + " entries" + where();
        else if (last == std::string::npos || indexText->compare(last + 1, std::string::npos, path) != 0)
            failure = "the index changed but its newest entry is not the saved path" + where();
        else if (eng::files::read(cache + PicCache::fileNameOf(path)) != bytes)
            failure = "the saved picture's file does not hold its bytes" + where();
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
