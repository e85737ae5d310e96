#pragma once
// The service's pictures on the screens: a picture from the cache, or its
// download. Every screen showing one goes through here, with its own choices
// (saved to the cache or not, where and how big):
//
//   bool download = false;
//   if (auto picture = PictureLoader::cachedSprite(path, 350, 305, download)) card->addChild(picture);
//   else if (download) PictureLoader::download(path, tag, &Screen::onPicture, this);
//
//   void Screen::onPicture(eng::HttpClient*, const eng::HttpResponsePtr& response) {
//       if (!PicCache::logCompletion(response)) return;
//       PictureLoader::whenDecoded(response, path, PictureLoader::kSave, this,
//                                  [this, path] { return slotPath() == path; },
//                                  [this](const eng::TexturePtr& picture) { if (picture) place(picture); });
//   }
//
// A cached picture is shared by every node that shows its file while one
// does: its size is read from the file's header when the card is built, its
// pixels are decoded when it is first drawn (and again only after the
// decoded-picture budget released them off screen). A download is decoded,
// checked and, when asked, saved on the picture worker; the main thread only
// places what is ready, and only while its slot still wants that path.
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"

class PictureLoader {
public:
    PictureLoader() = delete;

    static constexpr bool kSave = true;
    static constexpr bool kDoNotSave = false;

    // The cached picture of a service picture path (its pixels not decoded
    // yet); nullptr for an empty path, a name the cache refuses, no cache
    // file, or a file that is no picture (logged). `download` tells whether
    // the picture must be fetched: false for an empty path or a cached one.
    static eng::TexturePtr cached(const std::string& path, bool& download);
    // The same as a sprite stretched to width x height, anchored at (0, 0).
    static eng::SpritePtr cachedSprite(const std::string& path, float width, float height, bool& download);
    // A sprite of `picture` stretched to width x height, anchored at (0, 0);
    // nullptr without a picture.
    static eng::SpritePtr stretched(const eng::TexturePtr& picture, float width, float height);

    // GET of the service base URL + path, tagged with the tag in decimal,
    // with the picture download's time-out and size bound: every picture
    // request goes out here. `handler` runs on the main thread with the
    // response while `target` is alive.
    static void download(const std::string& path, int tag, eng::HttpRequest::Handler handler,
                         eng::WeakObject target);
    template <class T>
    static void download(const std::string& path, int tag,
                         void (T::*handler)(eng::HttpClient*, const eng::HttpResponsePtr&), T* target) {
        eng::WeakObject weak = eng::weakOf(target);
        download(
            path, tag,
            [weak, handler](eng::HttpClient* c, const eng::HttpResponsePtr& r) {
                if (auto o = weak.lock()) (static_cast<T*>(o.get())->*handler)(c, r);
            },
            weak);
    }

    using Wanted = std::function<bool()>;
    using Place = std::function<void(const eng::TexturePtr&)>;
    // Hands a finished download of `path` to the picture worker while
    // `wanted()` holds (no `wanted`: always). The worker decodes and checks
    // the bytes and, when `save` and they decoded, stores them in the cache.
    // Back on the main thread, `place` runs with the picture (nullptr: a
    // failed download or bytes that are no picture, never saved) while
    // `target` is alive and `wanted()` still holds.
    static void whenDecoded(const eng::HttpResponsePtr& response, const std::string& path, bool save,
                            eng::WeakObject target, Wanted wanted, Place place);
    template <class T>
    static void whenDecoded(const eng::HttpResponsePtr& response, const std::string& path, bool save, T* target,
                            Wanted wanted, Place place) {
        whenDecoded(response, path, save, eng::weakOf(target), std::move(wanted), std::move(place));
    }

    // Writes `data` as the cache file of `path` now (a picture decoded
    // elsewhere); cards built later read the new file.
    static void saveNow(const std::string& path, const char* data, size_t length);

    // Blocks until the picture worker has nothing left to do (tests and
    // benchmarks; results still wait for the main thread's queue).
    static void waitIdle();
};
