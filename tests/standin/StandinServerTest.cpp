// The stand-in program over HTTP: the service behind it, a --data folder's
// replies and pictures answered first, the built-in pictures after them; and
// its --answer mode, one reply printed without serving.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Creates each parent folder in turn before writing. The result of mkdir is ignored because
// prefixes such as "/tmp" exist already.
void writeFile(const std::string& path, const std::string& text) {
    // Starting at 1 skips the leading '/' of an absolute path, which would give an empty folder
    // name.
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0755);
    std::ofstream(path, std::ios::binary) << text;
}

class StandinServer : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/standin-test-XXXXXX";
        // mkdtemp overwrites the X's in place, hence a writable array and not a pointer to a
        // literal.
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        writeFile(dir_ + "/data/fennory.aspx/9.txt", "101*新版本|\n说明*https://example.com/new.apk");
        writeFile(dir_ + "/data/Images/own.png", "own picture");
        const std::string urlFile = dir_ + "/url";
        pid_ = ::fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            std::vector<std::string> args;
            std::istringstream emulator(FENNORY_STANDIN_EMULATOR);
            for (std::string word; emulator >> word;) args.push_back(word);
            args.insert(args.end(), {FENNORY_STANDIN_PATH, "--data=" + dir_ + "/data", "--url-file=" + urlFile, "--quiet"});
            // These pointers refer into the strings of args, so args must be complete first: a
            // later push_back could move them.
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(&a[0]);
            // execvp finds the end of the list by this null. It returns only on failure, and then
            // _exit ends the child without running the test program's exit handlers.
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        // Polls for up to 200 x 20 ms, about four seconds, since the child writes the file in its
        // own time.
        for (int i = 0; i < 200 && port_ == 0; ++i) {
            std::ifstream in(urlFile);
            std::string url;
            if (in >> url && url.size() > 17) port_ = std::atoi(url.c_str() + url.rfind(':') + 1);
            if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_GT(port_, 0) << "the stand-in did not start";
    }
    void TearDown() override {
        // TearDown also runs after a failed SetUp. With pid_ still -1, kill would signal every
        // process this user may signal.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    // Gives "<failed>" for a transport error or any status but 200, which keeps an empty
    // successful reply distinguishable.
    std::string post(const std::string& script, const std::string& body) {
        httplib::Client c("127.0.0.1", port_);
        auto r = c.Post("/" + script, body, "application/x-www-form-urlencoded");
        return r && r->status == 200 ? r->body : "<failed>";
    }
    // Status 0 means no response came; `body` is then left as it was.
    int get(const std::string& path, std::string* body = nullptr) {
        httplib::Client c("127.0.0.1", port_);
        auto r = c.Get("/" + path);
        if (r && body) *body = r->body;
        return r ? r->status : 0;
    }
    std::string dir_;
    pid_t pid_ = -1;
    int port_ = 0;
};

TEST_F(StandinServer, AFolderReplyComesFirstAndTheServiceAnswersTheRest) {
    EXPECT_EQ(post("fennory.aspx", "type=9"), "101*新版本|说明*https://example.com/new.apk") << "line breaks dropped";
    EXPECT_EQ(post("fennory.aspx", "type=9&pageindex=1"), "") << "no later page in the folder";
    const std::string cart = post("APP_ZEL.aspx", "type=8&userid=u-20261226&thisrand=x");
    EXPECT_NE(cart.find("红烧肉*28.00"), std::string::npos) << cart;
    EXPECT_EQ(post("APP_ZEL.aspx", "type=9&userid=u-20261226&thisrand=x&ShangPinID=1001"), "6");
    // The same dish is added again, yet the count still rises.
    EXPECT_EQ(post("APP_ZEL.aspx", "type=9&userid=u-20261226&thisrand=x&ShangPinID=1001"), "7")
        << "the cart is kept between requests";
    // "%2F" decodes to '/', making the type "../9", which as a file name would climb out of the
    // script's folder.
    EXPECT_EQ(post("APP_ZEL.aspx", "type=..%2F9"), "<failed>") << "an unusable type is refused";
}

TEST_F(StandinServer, PicturesComeFromTheFolderThenTheBuiltInOnes) {
    std::string body;
    EXPECT_EQ(get("Images/own.png", &body), 200);
    EXPECT_EQ(body, "own picture");
    std::string dish;
    EXPECT_EQ(get("Images/caipin/dish1001.jpg", &dish), 200);
    EXPECT_EQ(get("1001", &body), 200) << "a set-meal row fetches its dish's picture by the dish id";
    EXPECT_EQ(body, dish);
    EXPECT_EQ(get("9999"), 404);
    // The file does exist under the data folder, so this 404 comes from a refusal.
    EXPECT_EQ(get("fennory.aspx/9.txt"), 404) << "replies are not pictures";
    EXPECT_EQ(get("../data/Images/own.png"), 404);
    EXPECT_EQ(get("Images/none.jpg"), 404);
}

// Each run answers from a fresh service: the seeded cart of five dishes
// gains a sixth, exactly as sent (no line break); a request the service does
// not answer, or an unusable script name, prints nothing and fails.
TEST(StandinAnswer, PrintsTheReplyOfAFreshServiceAndExits) {
    // The first two rows are identical on purpose: a cart kept between runs would answer 7 to the
    // second.
    struct Case {
        const char* script;
        const char* body;
        const char* reply;
        int status;
    } cases[] = {
        {"APP_ZEL.aspx", "type=9&userid=u-20261226&thisrand=x&ShangPinID=1001", "6", 0},
        {"APP_ZEL.aspx", "type=9&userid=u-20261226&thisrand=x&ShangPinID=1001", "6", 0},
        {"APP_ZEL.aspx", "type=15&userid=u-20261226&OrderDetailIDs=5", "红烧肉├0┤Images/caipin/dish1001.jpg├0┤28.00", 0},
        {"APP_ZEL.aspx", "type=999", "", 1},
        {"..", "type=9", "", 1},
    };
    for (const auto& c : cases) {
        // The quotes keep the shell from treating '&' in the body as an operator; the emulator
        // stays unquoted so that it splits into words.
        const std::string command = std::string(FENNORY_STANDIN_EMULATOR) + " '" + FENNORY_STANDIN_PATH +
                                    "' --answer '" + c.script + "' '" + c.body + "' 2>/dev/null";
        FILE* out = ::popen(command.c_str(), "r");
        ASSERT_NE(out, nullptr);
        std::string reply;
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;) reply.append(buf, n);
        const int status = ::pclose(out);
        SCOPED_TRACE(std::string(c.script) + " " + c.body);
        // Compares only the start, as a row may list just the first fields. An empty expectation
        // matches anything here, so failing rows are checked in full below.
        EXPECT_EQ(reply.substr(0, std::string(c.reply).size()), c.reply);
        if (c.status == 0) {
            EXPECT_EQ(reply.find('\n'), std::string::npos) << reply;
        } else {
            EXPECT_EQ(reply, "");
        }
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
    }
}

}  // namespace
