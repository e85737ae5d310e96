// fennory-standin: a local stand-in for the app's HTTP service on a desktop.
// Answers form POSTs to <script> from its catalogue and the run's state
// (Service.h), or from <data>/<script>/<type>.txt where --data names a folder
// holding such a file, and GETs of pictures from the files below the data
// folder (or the built-in one, where a bare dish id answers that dish's
// picture). Listens on 127.0.0.1 only; prints its base URL on standard output
// (and into --url-file when given). With --answer SCRIPT BODY it serves
// nothing: it prints the reply of a fresh service to that one POST and exits.
#include <httplib.h>
#include <signal.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/net/FormData.h"
#include "tools/standin/Service.h"

#ifndef STANDIN_DATA_DIR
#define STANDIN_DATA_DIR "tools/standin/data"
#endif

namespace {

struct Options {
    int port = 0;
    std::string dataDir;  // --data: replies and pictures that take precedence
    std::string urlFile;
    bool quiet = false;
    bool answerOnly = false;  // --answer: one request, no server
    std::string answerScript, answerBody;
};

void usage() {
    std::cerr << "usage: fennory-standin [--port=N] [--data=DIR] [--url-file=PATH] [--quiet]\n"
                 "       fennory-standin [--data=DIR] --answer SCRIPT BODY\n"
                 "  --port      loopback port to listen on (default: a free one)\n"
                 "  --data      folder of replies (<script>/<type>.txt) and pictures answered first\n"
                 "  --url-file  also write the base URL into this file\n"
                 "  --answer    print the reply to a POST of BODY (a form) to SCRIPT and exit\n";
}

bool parseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string value;
        auto take = [&](const char* name) {
            const std::string key = std::string("--") + name;
            if (a == key && i + 1 < argc) {
                value = argv[++i];
                return true;
            }
            if (a.rfind(key + "=", 0) == 0) {
                value = a.substr(key.size() + 1);
                return true;
            }
            return false;
        };
        if (take("port")) {
            char* end = nullptr;
            const long p = std::strtol(value.c_str(), &end, 10);
            if (!end || *end || p < 0 || p > 65535) return false;
            o.port = static_cast<int>(p);
        } else if (take("data")) {
            o.dataDir = value;
        } else if (take("url-file")) {
            o.urlFile = value;
        } else if (a == "--answer" && i + 2 < argc) {
            o.answerOnly = true;
            o.answerScript = argv[++i];
            o.answerBody = argv[++i];
        } else if (a == "--quiet") {
            o.quiet = true;
        } else {
            return false;
        }
    }
    if (!o.dataDir.empty() && o.dataDir.back() != '/') o.dataDir.push_back('/');
    return true;
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// A canned reply: line breaks only lay the file out and are dropped, since
// replies separate their records and fields by characters, not by lines.
std::string replyText(const std::string& file) {
    std::string out;
    out.reserve(file.size());
    for (char c : file)
        if (c != '\n' && c != '\r') out.push_back(c);
    return out;
}

// The decoded value of a form field; `found` tells whether the key is present.
std::string formValue(const std::string& body, const std::string& key, bool* found = nullptr) {
    const auto v = eng::form::value(body, key);
    if (found) *found = v.has_value();
    return v.value_or(std::string());
}

// Names taken from requests become file names: letters, digits, '_', '-'
// and inner dots only, so a request can never reach outside the data folder.
bool safeName(const std::string& s) {
    if (s.empty() || s.size() > 128 || s.front() == '.') return false;
    for (unsigned char c : s)
        if (!std::isalnum(c) && c != '_' && c != '-' && c != '.') return false;
    return s.find("..") == std::string::npos;
}

bool safeRelativePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return false;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string::npos) end = path.size();
        if (!safeName(path.substr(pos, end - pos))) return false;
        pos = end + 1;
    }
    return true;
}

bool allDigits(const std::string& s) {
    if (s.empty()) return false;
    for (unsigned char c : s)
        if (!std::isdigit(c)) return false;
    return true;
}

// A reply from a data folder: <script>/<type>.txt for a first page,
// <type>.pageN.txt for page N (an empty reply when a first page exists but
// page N has no file). False when the folder has no file for the type.
bool cannedReply(const std::string& dir, const std::string& script, const std::string& type, const std::string& page,
                 std::string& text) {
    const std::string base = dir + script + "/" + (type.empty() ? "notype" : type);
    std::string file;
    if (!readFile(base + ".txt", file)) return false;
    text = replyText(file);
    if (!page.empty() && page != "0") {
        text.clear();
        if (allDigits(page) && readFile(base + ".page" + page + ".txt", file)) text = replyText(file);
    }
    return true;
}

// The reply to a POST of `body` to `script`: the data folder's file when it
// has one, else the service's.
struct Reply {
    std::string type, page;
    bool hasPage = false;
    bool refused = false;  // an unusable script or type name
    bool fromFile = false;
    bool known = true;  // the service answers this script and type
    std::string text;
};

Reply reply(standin::Service& service, const std::string& dataDir, const std::string& script,
            const std::string& body) {
    Reply r;
    bool hasType = false;
    r.type = formValue(body, "type", &hasType);
    r.page = formValue(body, "pageindex", &r.hasPage);
    if (!safeName(script) || (hasType && !r.type.empty() && !safeName(r.type))) {
        r.refused = true;
    } else if (!dataDir.empty() && cannedReply(dataDir, script, r.type, r.hasPage ? r.page : "", r.text)) {
        r.fromFile = true;
    } else {
        r.text = service.answer(script, body);
        r.known = standin::Service::knows(script, r.type);
    }
    return r;
}

// --answer: the reply on standard output, as sent (no line break added).
int answerOnce(const Options& opt) {
    standin::Service service;
    const Reply r = reply(service, opt.dataDir, opt.answerScript, opt.answerBody);
    if (r.refused) {
        std::cerr << "standin: unusable script or type name\n";
        return 1;
    }
    std::cout << r.text << std::flush;
    if (!r.known) {
        std::cerr << "standin: no reply for " << opt.answerScript << " type " << r.type << "\n";
        return 1;
    }
    return 0;
}

std::string pictureType(const std::string& path) {
    auto ends = [&](const char* ext) {
        const size_t n = std::strlen(ext);
        return path.size() >= n && path.compare(path.size() - n, n, ext) == 0;
    };
    if (ends(".png")) return "image/png";
    if (ends(".gif")) return "image/gif";
    if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
    return "application/octet-stream";
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parseArgs(argc, argv, opt)) {
        usage();
        return 2;
    }
    if (opt.answerOnly) return answerOnce(opt);

    // Stop signals are taken by sigwait below, not by whichever thread they hit.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    httplib::Server server;
    server.set_keep_alive_timeout(1);  // an idle connection holds a stop up no longer
    const bool quiet = opt.quiet;
    auto note = [quiet](const std::string& line) {
        if (!quiet) std::cerr << "standin: " << line << std::endl;
    };

    standin::Service service;
    const std::string builtIn = std::string(STANDIN_DATA_DIR) + "/";
    server.Post(R"(/(.+))", [&](const httplib::Request& req, httplib::Response& res) {
        const std::string script = req.matches[1];
        const Reply r = reply(service, opt.dataDir, script, req.body);
        res.set_header("Cache-Control", "no-store");
        if (r.refused) {
            res.status = 404;
            note("POST refused: unusable script or type name");
            return;
        }
        if (!r.known) note("no reply for " + script + " type " + r.type + ", answering empty");
        res.status = 200;
        res.set_content(r.text, "text/plain; charset=utf-8");
        // The body may carry passwords and the sign-in value: only the type is noted.
        note("POST " + script + " type=" + r.type + (r.hasPage ? " pageindex=" + r.page : "") + " -> " +
             std::to_string(r.text.size()) + " bytes (" + (r.fromFile ? "file" : "service") + ")");
    });

    server.Get(R"(/(.+))", [&](const httplib::Request& req, httplib::Response& res) {
        const std::string path = req.matches[1];
        std::string data;
        const bool isReply = path.size() >= 4 && path.compare(path.size() - 4, 4, ".txt") == 0;
        const bool found = safeRelativePath(path) && !isReply &&
                           ((!opt.dataDir.empty() && readFile(opt.dataDir + path, data)) ||
                            readFile(builtIn + standin::pictureFile(path), data));
        if (!found) {
            res.status = 404;
            note("GET " + path + " -> 404");
            return;
        }
        res.status = 200;
        res.set_content(data, pictureType(standin::pictureFile(path)));
        note("GET " + path + " -> " + std::to_string(data.size()) + " bytes");
    });

    int port = opt.port;
    if (port == 0) {
        port = server.bind_to_any_port("127.0.0.1");
        if (port <= 0) {
            std::cerr << "standin: no free loopback port\n";
            return 1;
        }
    } else if (!server.bind_to_port("127.0.0.1", port)) {
        std::cerr << "standin: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }

    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
    if (!opt.urlFile.empty()) {
        const std::string tmp = opt.urlFile + ".tmp";
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            out << url << "\n";
            if (!out) {
                std::cerr << "standin: cannot write " << opt.urlFile << "\n";
                return 1;
            }
        }
        if (std::rename(tmp.c_str(), opt.urlFile.c_str()) != 0) {
            std::cerr << "standin: cannot write " << opt.urlFile << "\n";
            return 1;
        }
    }
    std::cout << url << std::endl;
    note("serving " + (opt.dataDir.empty() ? builtIn : opt.dataDir + ", then " + builtIn));

    std::thread listener([&server] { server.listen_after_bind(); });
    int sig = 0;
    sigwait(&stopSignals, &sig);
    note("stopping");
    server.stop();
    listener.join();
    if (!opt.urlFile.empty()) std::remove(opt.urlFile.c_str());
    return 0;
}
