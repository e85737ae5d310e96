// The photo upload against a real loopback service: the multipart form it
// sends, the reply's first field posted on the main thread under the name of
// its own upload, and nothing posted for a failed or refused transfer.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Object.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/platform/Config.h"
#include "engine/platform/Files.h"
#include "engine/testing/Harness.h"
#include "tests/support/ServiceStub.h"
#include "shell/uploadFile.h"

namespace {

// Uploads a small file through the shared uploader and records every notification with its value
// and the thread it arrived on. The transfer runs on a worker, and its result reaches observers
// only when the main thread runs a frame. Tests therefore wait for the uploader to be idle first
// and run frames after that. The service address comes from the global configuration, which the
// fixture points at the stub and clears at the end.
struct Posted {
    std::string name;
    std::string value;
    std::thread::id thread;
};

class UploadTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Config::instance().set(uploadFile::kUrlSetting, stub.baseUrl());
        photo = h.writableDir() + "photo.png";
        ASSERT_TRUE(eng::files::writeAtomic(photo, "PNG-BYTES-of-the-photo"));
    }
    void TearDown() override {
        // Comes first: a worker still running would otherwise lose the service and the address
        // setting in the middle of its transfer.
        EXPECT_TRUE(uploadFile::GetInst()->waitIdle(15));
        stub.stop();
        eng::Config::instance().clear();
    }
    void observe(const std::string& name) {
        // The name is captured by value, because the observer outlives this call and its argument.
        eng::NotificationCenter::instance().observe(receiver.get(), name, [this, name](const eng::ObjectPtr& v) {
            posted.push_back({name, eng::textOf(v), std::this_thread::get_id()});
        });
    }
    // Uploads and lets the main thread run until the worker is done and its
    // post (if any) has been delivered.
    void upload(const std::string& name, const std::string& path) {
        uploadFile::GetInst()->UpLoadFile(path, "ignored", name);
        settle();
    }
    void settle() {
        // Idle before frames: a frame run too early would find nothing to deliver, and a check
        // that nothing was posted would then prove nothing.
        ASSERT_TRUE(uploadFile::GetInst()->waitIdle(15));
        h.frame();
        h.frame();
    }

    eng::testkit::Harness h;
    stub::ServiceStub stub;
    std::shared_ptr<eng::Node> receiver = eng::Node::create();
    std::vector<Posted> posted;
    std::string photo;
};

TEST_F(UploadTest, OneInstance) { EXPECT_EQ(uploadFile::GetInst(), uploadFile::GetInst()); }

TEST_F(UploadTest, SendsTheFileAsPartNameOfTypeImagePngAndPostsTheFirstFieldOnTheMainThread) {
    stub.on("UploadPhoto.aspx", "", {200, "1*Images/x.png"});
    observe("AfterUpload");
    // Doesn't use the upload helper, since that runs frames and would hide the moment between the
    // finished transfer and the delivery.
    uploadFile::GetInst()->UpLoadFile(photo, "ignored", "AfterUpload");
    ASSERT_TRUE(uploadFile::GetInst()->waitIdle(15));
    EXPECT_TRUE(posted.empty());  // only the main thread delivers it
    h.frame();
    ASSERT_EQ(posted.size(), 1u);
    // The reply is cut at the star: "1*Images/x.png" gives "1".
    EXPECT_EQ(posted[0].value, "1");
    EXPECT_EQ(posted[0].thread, std::this_thread::get_id());

    const auto requests = stub.requests();
    ASSERT_EQ(requests.size(), 1u);
    const stub::RecordedRequest& r = requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/UploadPhoto.aspx");
    // A result of 0 from rfind means that the header starts with this text. The boundary after it
    // is left open.
    EXPECT_EQ(r.header("content-type").rfind("multipart/form-data; boundary=", 0), 0u) << r.header("content-type");
    ASSERT_EQ(r.parts.size(), 1u);
    EXPECT_EQ(r.parts[0].name, "name");
    // Only the last part of the path is sent as the file name, not the folder.
    EXPECT_EQ(r.parts[0].filename, "photo.png");
    EXPECT_EQ(r.parts[0].contentType, "Image/png");
    EXPECT_EQ(r.parts[0].content, "PNG-BYTES-of-the-photo");
}

TEST_F(UploadTest, EachUploadPostsUnderItsOwnName) {
    stub.on("UploadPhoto.aspx", "", {200, "7*Images/y.png"});
    observe("first");
    observe("second");
    uploadFile::GetInst()->UpLoadFile(photo, "", "first");
    uploadFile::GetInst()->UpLoadFile(photo, "", "second");
    // This shared variable already holds the second name, yet the first result must still arrive
    // under "first". The name therefore has to travel with its upload and not be read when the
    // transfer ends.
    EXPECT_EQ(callbacks, "second");  // the last upload started
    settle();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].name, "first");
    EXPECT_EQ(posted[1].name, "second");
    EXPECT_EQ(posted[0].value, "7");
    EXPECT_EQ(stub.requestCount(), 2u);
}

// One way for a transfer to fail. Most rows carry a body with a usable first field, so it is the
// status, the size or the address that has to stop the post.
struct Failure {
    const char* name;
    int status;        // 0: the service is not there
    std::string body;
    std::string url;   // "" the stub
};

class UploadFailureTest : public UploadTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(UploadFailureTest, PostsNothing) {
    const Failure& c = GetParam();
    // For the oversized reply, 2 bytes of "1*" and 4 MiB less one byte of filling make 4 MiB plus
    // one.
    stub.on("UploadPhoto.aspx", "", {c.status, c.body});
    // Stopped before the upload starts, so there is no service to connect to.
    if (c.status == 0) stub.stop();
    // Replaces the address set in SetUp for this row alone, as TearDown clears the configuration.
    if (!c.url.empty()) eng::Config::instance().set(uploadFile::kUrlSetting, c.url);
    observe("AfterUpload");
    upload("AfterUpload", photo);
    EXPECT_TRUE(posted.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Replies, UploadFailureTest,
    ::testing::Values(Failure{"ServerError", 500, "1*Images/x.png", ""},
                      Failure{"NotFound", 404, "0", ""},
                      Failure{"NoBody", 200, "", ""},
                      // One byte over the service reply limit (4 MiB).
                      Failure{"ReplyTooLarge", 200, "1*" + std::string(4u * 1024 * 1024 - 1, 'x'), ""},
                      Failure{"Refused", 0, "", ""},
                      // Plain http is taken only for loopback hosts.
                      Failure{"PlainHttpElsewhere", 200, "1", "http://upload.fennory.app/"}),
    [](const ::testing::TestParamInfo<Failure>& i) { return std::string(i.param.name); });

TEST_F(UploadTest, AMissingFileSendsNothing) {
    stub.on("UploadPhoto.aspx", "", {200, "1"});
    observe("AfterUpload");
    upload("AfterUpload", h.writableDir() + "no-such.png");
    EXPECT_TRUE(posted.empty());
    // Silence alone would also fit a failed transfer. The request count shows that the service
    // wasn't contacted at all.
    EXPECT_EQ(stub.requestCount(), 0u);
}

}  // namespace
