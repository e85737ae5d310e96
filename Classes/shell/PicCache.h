#pragma once
// Pictures of the service: downloads, and the disk cache in the writable
// directory with its index "piclist.txt" (the 200 most recently saved
// picture paths, oldest first, each written as '*' and the path).
//
// A picture path is relative to the service base URL; its cache file is the
// writable directory plus the path's last '/'-part. A file name that is not
// safe for the cache is refused (see isCacheableName): such a picture is
// shown from its download but never saved, looked up or deleted.
//
// Screens show these pictures through PictureLoader (the cached picture, or
// its download decoded and saved off the main thread).
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/net/HttpRequest.h"

class PicCache {
public:
    PicCache() = delete;

    static constexpr const char* kIndexFileName = "piclist.txt";
    static constexpr size_t kMaxEntries = 200;
    // Seconds a picture download may take, the whole exchange.
    static constexpr double kDownloadTimeout = 50.0;
    // The most bytes a picture may have, downloaded or decoded
    // ("picture-max-bytes"); a longer download fails, a longer file is no picture.
    static constexpr size_t kMaxPictureBytes = 16u * 1024 * 1024;
    static constexpr const char* kMaxPictureKey = "picture-max-bytes";

    // The text after the last '/' of the path (the whole path without one).
    static std::string fileNameOf(const std::string& path);
    // False for a name the cache must not use: empty, ".", "..", holding a
    // '/', a backslash, a '*' or a zero byte, or naming one of the app's own
    // files in the writable directory (the index, the settings store).
    static bool isCacheableName(const std::string& name);
    // The cache file of a picture path, "" when its name is refused.
    static std::string cachedFilePath(const std::string& path);

    // PictureLoader::download: GET of dataIP + path, tagged with the tag in
    // decimal, carrying the download time-out. `handler` runs on the main thread with the response
    // (success or failure) while `target` is alive; otherwise it is dropped.
    static void download(const std::string& path, int tag, eng::HttpRequest::Handler handler,
                         eng::WeakObject target);
    // The first step of a download's completion handler: logs the request's
    // tag ("%s completed") and the response code, and for a failed download
    // "response failed" and the error text. False for no response or a
    // failed one (nothing to show then).
    static bool logCompletion(const eng::HttpResponsePtr& response);

    // The first step of every picture completion: writes the debug lines of
    // the response (tag, status, failure) and gives its tag read as a number
    // (0 without one), whether the download succeeded or not.
    static int completedTag(const eng::HttpResponsePtr& response);
    // The same first step for a screen that waits for one picture: true when
    // the download of that tag succeeded (its bytes are the picture).
    static bool completedWith(const eng::HttpResponsePtr& response, int tag);

    // Stores a picture that has decoded as the cache file of `path` and puts
    // the path at the newest place of the index, pruning the oldest entries
    // (and their files) beyond kMaxEntries. A refused name, or a path the
    // index cannot hold (one with '*'), is not saved. Files are written to a
    // temporary file and renamed, so a crash leaves no half-written file.
    // False when nothing was saved.
    static bool save(const std::string& path, const char* data, size_t length);
    // The same into the cache directory `dir` (the writable directory, with
    // its '/'), from any thread: the picture worker saves with it, one save
    // at a time.
    static bool saveIn(const std::string& dir, const std::string& path, const char* data, size_t length);

    // The index entries, oldest first (empty when there is no index).
    static std::vector<std::string> readIndex();
};
