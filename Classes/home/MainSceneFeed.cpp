// MainScene: the home feed (banner strip, category strip, activity strip,
// recommended merchants), its auto-paging, the promotion taps, and the home
// screen's picture downloads for the feed and the ordering tab's cards.
#include <sys/time.h>

#include <cstdio>

#include "catalogue/ActivityCaipin.h"
#include "catalogue/CaipinList.h"
#include "catalogue/ShangjiaMain.h"
#include "home/ActivityPic.h"
#include "home/MainScene.h"
#include "shell/PictureLoader.h"
#include "shell/CustomMenu.h"
#include "shell/HttpConnect.h"
#include "shell/PicCache.h"
#include "shell/PublicClass.h"
#include "shell/AppStyle.h"
#include "engine/core/Log.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/stage/Stage.h"
#include "engine/render/Texture.h"
#include "engine/ui/ImageView.h"

namespace {
// sendFeedRequest observes this same name, so the text must stay equal to the one used there or
// LoadInfoCallBack could not end that observation.
const char* const kFeedTag = "LoadInfoCallBack";
const char* const kActivityEnd = "Activity_end";
const eng::Color4 kFeedBackground(240, 240, 240, 255);
const char* const kDot = "res/newnew/ballnull.png";
const char* const kMarker = "res/newnew/ball.png";
const char* const kRowPlaceholder = "res/newnew/temp.png";

// Dots tagged past this many would take the activity marker's and dots' tags.
constexpr int kMaxBannerDots = 1000;

// Formats an amount with two decimals, so 12.5 becomes "¥12.50". The largest float needs 39 digits
// before the point, which still fits the 64 bytes.
std::string money(float value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "¥%0.2f", static_cast<double>(value));
    return buf;
}

// For the sections of a reply and the fields of one record, which callers read by position through
// Field. Lists of records go through recordsOn instead, which caps their number.
std::vector<std::string> splitOn(const std::string& text, const char* separator) {
    std::vector<std::string> out;
    PublicClass::split(text, separator, out);
    return out;
}

// A reply's records, at most PublicClass::kMaxRecords of them.
std::vector<std::string> recordsOn(const std::string& text, const char* separator) {
    std::vector<std::string> out;
    PublicClass::SplitRecords(text, separator, out);
    return out;
}

// The decoded cached picture of `path` (shared with whatever shows it), else null.
eng::TexturePtr cachedTexture(const std::string& path) {
    // PictureLoader::cached needs this flag, but its value is dropped here: callers take a null
    // texture as the sign to download.
    bool download = false;
    return PictureLoader::cached(path, download);
}

// Scales the two axes separately, so the picture fills the box exactly and its proportions may
// change: a 365 x 290 picture put into 730 x 290 gets scales 2 and 1. Anchor (0, 0) makes x and y
// the lower left corner. Returns null when no sprite can be made or its size is empty, which also
// keeps the divisions below from dividing by zero.
eng::SpritePtr stretched(const eng::TexturePtr& texture, float width, float height, float x, float y) {
    auto sprite = eng::Sprite::createWithTexture(texture);
    if (!sprite) return nullptr;
    const eng::Size s = sprite->contentSize();
    if (s.width <= 0 || s.height <= 0) return nullptr;
    sprite->setScaleX(width / s.width);
    sprite->setScaleY(height / s.height);
    sprite->setAnchor(0, 0);
    sprite->setPosition(x, y);
    return sprite;
}
}  // namespace

// ---- Building the feed ----------------------------------------------------------

int MainScene::dotsStartX(int count, int width) {
    // An odd count puts the middle dot on the centre: 3 dots on a width of 750 start at 375 - 25 =
    // 350, giving 350, 375 and 400. An even count puts the centre between the two middle dots: 4
    // dots start at 375 - 25 - 12 = 338, giving 338, 363, 388 and 413.
    if (count % 2 == 1) return static_cast<int>(width / 2.0f - 25.0f * ((count - 1) / 2));
    return static_cast<int>(width / 2.0f - 25.0f * (count / 2 - 1) - 12);
}

// Builds one paged strip: the page view, its row of dots and one page per record. Page i, dot i
// and picture slot i all stand for records[i], and later lookups rely on that, so a record without
// a picture still gets its page.
void MainScene::addStrip(eng::Node* container, const std::vector<std::string>& records, const StripLayout& strip) {
    const int W = static_cast<int>(m_winSize.width);
    auto view = eng::PageView::create(eng::Size(static_cast<float>(W), static_cast<float>(strip.height)));
    view->setAnchor(0, 0);
    view->setPosition(0, static_cast<float>(strip.bottom));
    view->setCustomScrollThreshold(strip.threshold);
    // The listeners hold the screen weakly and test it before each call, so an event that comes
    // after the screen is gone does nothing.
    eng::WeakObject weak = eng::weakOf(this);
    view->setEventListener([weak, this](eng::PageView* sender, eng::PageEvent event) {
        if (weak.lock()) pageViewEvent(sender, event);
    });
    container->addChild(view, 10, strip.viewTag);
    (strip.viewTag == kBannerViewTag ? m_bannerPageView : m_activityPageView) = view;

    // Dots are children of the container, not of the page view, so they stay in place while the
    // pages slide; z 50 keeps them above the view's 10. Records past maxDots get a page but no
    // dot.
    const int dots = std::min(static_cast<int>(records.size()), strip.maxDots);
    const int x0 = dotsStartX(dots, W);
    for (int i = 0; i < dots; ++i) {
        auto dot = PublicClass::CreSprite(kDot, 0.5f, 0.5f, x0 + 25 * i, strip.bottom + 30);
        if (!dot) continue;
        container->addChild(dot, 50, strip.markerTag + 1 + i);
        if (i == 0) addMarker(dot.get(), strip.markerTag);
    }

    for (size_t i = 0; i < records.size(); ++i) {
        auto page = eng::Layout::create(eng::Size(static_cast<float>(W), static_cast<float>(strip.height)));
        auto image = eng::ImageView::create();
        image->setNineSliceEnabled(true);
        image->setContentSize(eng::Size(static_cast<float>(W), static_cast<float>(strip.height)));
        image->setPosition(W / 2.0f, strip.height / 2.0f);
        image->setEnabled(true);
        image->setTouchEnabled(true);
        image->setSwallowTouches(true);
        image->setTouchEventListener([weak, this](eng::Widget* sender, eng::TouchEventType type) {
            if (weak.lock()) page_activity(sender, type);
        });
        // The image's tag is the record's index. page_activity reads it back to tell which
        // promotion was tapped.
        page->addChild(image, 15, static_cast<int>(i));
        view->addPage(page);
        // The timer starts with the last activity page, so a feed without activities starts none.
        // The same timer turns the banner pages too.
        if (strip.viewTag == kActivityViewTag && i + 1 == records.size()) startAutoPaging();

        // Field 2 is the picture shown on the page itself; the fields Activity_end opens are
        // others.
        const std::string path = PublicClass::Field(splitOn(records[i], "|"), 2);
        if (path.empty()) continue;
        // The picture goes in at z 20, above the image view at 15 that listens for touches.
        // placePagePicture uses the same z for pictures that arrive later.
        if (auto texture = cachedTexture(path)) {
            page->addChild(stretched(texture, static_cast<float>(W), static_cast<float>(strip.height), 0, 0), 20);
        } else if (i < static_cast<size_t>(strip.maxDownloads)) {
            // The slot limit keeps the tag ranges apart: banner pages use 5000 to 5999 and
            // activity pages 6000 to 9999, because 10000 is the first recommended row.
            GetPicByHttp(path, strip.pictureTagBase + static_cast<int>(i));
        }
    }
}

// The marker is a child of its dot, centred on it. Finding the current page's dot therefore means
// finding the dot that has this child.
void MainScene::addMarker(eng::Node* dot, int markerTag) {
    const eng::Size s = dot->contentSize();
    if (auto marker = PublicClass::CreSprite(kMarker, 0.5f, 0.5f, static_cast<int>(s.width / 2),
                                             static_cast<int>(s.height / 2)))
        dot->addChild(marker, 50, markerTag);
}

// Takes down all that belongs to the current feed. The timer goes first, and the kept pointers are
// cleared along with the nodes, so that Move and late downloads find null instead of pages no
// longer on screen. It does no harm when no feed exists.
void MainScene::removeFeed() {
    unschedule(m_moveTimer);
    m_moveTimer = 0;
    if (auto home = childByTag(kHomeLayerTag)) home->removeChildByTag(kTabScrollViewTag);
    m_feedScrollView.reset();
    m_bannerPageView.reset();
    m_activityPageView.reset();
    // Downloads asked for by the removed feed no longer have a slot.
    for (auto it = m_wantedPictures.begin(); it != m_wantedPictures.end();)
        it = it->first >= kBannerPictureTagBase ? m_wantedPictures.erase(it) : std::next(it);
}

void MainScene::startAutoPaging() {
    // Ends an earlier timer before starting the next, so two never run together and double the
    // paging speed.
    unschedule(m_moveTimer);
    m_moveTimer = schedule([this](float elapsed) { Move(elapsed); }, 1.0f);
}

void MainScene::LoadInfoCallBack(const eng::ObjectPtr& reply) {
    getMillSecond();
    // The observation serves one reply; sendFeedRequest sets it up again for the next request.
    eng::NotificationCenter::instance().remove(this, kFeedTag);
    // The old feed is held until the new one is built, so the cached
    // pictures both show are decoded once.
    const eng::NodePtr previous = m_feedScrollView;
    // This comes before the empty test, so an empty reply also clears the old feed.
    removeFeed();
    const std::string text = eng::textOf(reply);
    if (text.empty()) {
        hideSpinner();
        return;
    }
    auto home = childByTag(kHomeLayerTag);
    if (!home) return;

    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);
    // Sections are separated by "^": 0 holds the banners, 1 the activities, 2 the recommended
    // rows. Records within a section are separated by "*", and fields within a record by "|".
    const std::vector<std::string> sections = splitOn(text, "^");
    m_recommendRecords = recordsOn(PublicClass::Field(sections, 2), "*");
    const int n = static_cast<int>(m_recommendRecords.size());
    // The height must be known before anything is placed, because positions are counted down from
    // the top edge. With 2 rows it is 380 + 151 + 191 + 720 + 64 = 1506.
    const int Hc = m_bannerHeight + m_categoryHeight + m_activityHeight + m_recommendHeight * n + 64;
    auto container = PublicClass::CreLayerColor(kFeedBackground, W, Hc, 0, 0);
    // Height already filled, measured from the top. Since y grows upwards, the next piece's upper
    // edge is at Hc - used.
    int used = 0;

    m_bannerRecords = recordsOn(PublicClass::Field(sections, 0), "*");
    // Without banners `used` stays 0, so the category strip moves up to the top of the container.
    if (!m_bannerRecords.empty()) {
        used = m_bannerHeight;
        addStrip(container.get(), m_bannerRecords,
                 {m_bannerHeight, Hc - m_bannerHeight, 15, kBannerViewTag, kBannerMarkerTag, kBannerPictureTagBase,
                  kMaxBannerDots, kMaxBanners});
    }

    container->addChild(PublicClass::CreLabelMenu(m_categoryNames, W, m_categoryHeight, 0,
                                                  Hc - used - m_categoryHeight, -1, &MainScene::ChooseLabel, this,
                                                  eng::Rect(0, 115, static_cast<float>(W), H - 231.0f)),
                        1, kCategoryStripTag);
    used += m_categoryHeight;
    if (auto divider = PublicClass::CreSprite("res/newnew/huitiao.png", 0.5f, 1, W / 2, Hc - used))
        container->addChild(divider);
    used += 14;

    m_activityRecords = recordsOn(PublicClass::Field(sections, 1), "*");
    if (!m_activityRecords.empty()) {
        // Added before the call because a strip is placed by its lower edge: Hc - used must
        // already lie below the strip.
        used += m_activityHeight;
        addStrip(container.get(), m_activityRecords,
                 {m_activityHeight, Hc - used, 10, kActivityViewTag, kActivityMarkerTag, kActivityPictureTagBase,
                  kMaxActivities, kMaxActivities});
    }

    if (n > 0) {
        if (auto heading = PublicClass::CreSprite("res/newnew/weinituijian.png", 0.5f, 1, W / 2, Hc - used))
            container->addChild(heading);
        used += 36;
        auto menu = CustomMenu::create(eng::Rect(0, 120, static_cast<float>(W), H - 236.0f));
        menu->setPosition(0, 0);
        container->addChild(menu, 1, kRecommendMenuTag);
        for (int i = 0; i < n; ++i) {
            // An empty record leaves its place blank. The index still counts it, so the other rows
            // keep the tags and positions that match their records.
            if (m_recommendRecords[i].empty()) continue;
            auto row = CreateOneItem2(m_recommendRecords[i], i);
            // 180 is half of a row's 360. With 2 rows and both strips, Hc is 1506 and used is 380
            // + 151 + 14 + 191 + 36 = 772, so the rows stand at 554 and 194.
            row->setPosition(W / 2.0f, static_cast<float>(Hc - used - 180 - m_recommendHeight * i));
            menu->addChild(row, 1, kRecommendRowTagBase + i);
        }
    }

    // The view starts 90 up, above the bottom bar, and ends 116 below the top: on a height of 1334
    // it covers 90 to 1218. page_activity tests taps against the same window, so change both
    // together. Passing this as the delegate lets onScroll set the drag flag that the tap handlers
    // check.
    m_feedScrollView = PublicClass::CreScrollView(W, H - 206, W, Hc, container, eng::ScrollDirection::Vertical, 0, 0,
                                                  0, 90, this);
    home->addChild(m_feedScrollView, 1, kTabScrollViewTag);
    hideSpinner();
}

std::shared_ptr<eng::LabelItem> MainScene::CreateOneItem2(const std::string& record, int index) {
    const int W = static_cast<int>(m_winSize.width);
    const std::vector<std::string> f = splitOn(record, "|");
    auto face = PublicClass::CreLayerColor(eng::Color4(255, 255, 255, 255), W, m_recommendHeight - 4, 0, 0);
    if (auto frame = PublicClass::CreSprite("res/newnew/shouyekuang.png", 0, 0, 0, 60)) face->addChild(frame);
    auto row = eng::LabelItem::create(face, PublicClass::BindTap(&MainScene::ChooseOneItem, this));
    // Field 4 travels with the row as its user object; ChooseOneItem hands it to the merchant
    // screen.
    row->setUserObject(eng::StringBox::create(PublicClass::Field(f, 4)));
    row->setTag(kRecommendRowTagBase + index);

    const std::string path = PublicClass::Field(f, 5);
    if (!path.empty()) {
        if (auto texture = cachedTexture(path))
            row->addChild(stretched(texture, 730, 290, 10, 64));
        else
            GetPicByHttp(path, kRecommendRowTagBase + index);
    }
    row->addChild(PublicClass::CreLabelTTF(PublicClass::Field(f, 1), 30, style::kTextDark, 0, 0.5f, 68, 33));
    if (auto icon = PublicClass::CreSprite("res/newnew/tubiao.png", 0, 0.5f, 32, 33)) row->addChild(icon);
    row->addChild(PublicClass::CreLabelTTF(money(PublicClass::ToFloat(PublicClass::Field(f, 3))), 30, style::kAccent, 1,
                                           0.5f, W - 62, 33));
    row->addChild(PublicClass::CreLabelTTF(PublicClass::Field(f, 0), 30, style::kAccent, 1, 0.5f, W - 160, 33));
    return row;
}

// ---- Picture downloads -------------------------------------------------------

void MainScene::GetPicByHttp(const std::string& path, int tag) {
    // Noted before the request goes out, so that its answer finds the entry. A newer path for the
    // same slot replaces the older one, whose answer is then dropped.
    m_wantedPictures[tag] = path;
    PictureLoader::download(path, tag, &MainScene::onHttpRequestCompleted, this);
}

void MainScene::onHttpRequestCompleted(eng::HttpClient*, const eng::HttpResponsePtr& response) {
    if (!response) return;
    const int t = PicCache::completedTag(response);
    // Tags 1000 to 4999 belong to the ordering tab's cards. The merchant list handles them itself,
    // and they have no entry in m_wantedPictures.
    if (t >= kCardPictureTagBase && t < kBannerPictureTagBase) {
        m_diancaiList.onHttpRequestCompleted(response);
        return;
    }

    // Only the download its slot still waits for is placed (a rebuilt feed or
    // list may have asked the same slot for another picture since).
    auto wanted = m_wantedPictures.find(t);
    if (wanted == m_wantedPictures.end()) return;
    const std::string path = wanted->second;
    // A tag alone does not identify a download. If slot 10000 was asked for one picture and a
    // rebuilt feed then asked it for another, the first answer has the right tag but the wrong
    // address. It is ignored, and the entry stays for the second.
    if (!response->request() || response->request()->url() != dataIP + path) return;
    // The same question in a form whenDecoded can ask again, since the feed may be rebuilt between
    // the answer and the placing. Tag and path are copied because the map entry may be gone by
    // then.
    auto stillWanted = [this, t, path] {
        auto w = m_wantedPictures.find(t);
        return w != m_wantedPictures.end() && w->second == path;
    };
    // Page pictures are kept in the cache, the rows' are not.
    const bool save = t < kRecommendRowTagBase;
    PictureLoader::whenDecoded(response, path, save, this, stillWanted, [this, t](const eng::TexturePtr& texture) {
        // The slot is settled whether or not a picture came out, so a failed one is not asked for
        // again until the feed is rebuilt.
        m_wantedPictures.erase(t);
        // Rows are handled before the null test because a row without a picture shows a
        // placeholder, while a page is left as it is.
        if (t >= kRecommendRowTagBase) {
            placeRowPicture(t, texture);
            return;
        }
        if (!texture) return;
        // Ranges are tested from the highest down, as an activity tag is also above the banner
        // base. Tag 6002 gives activity page 2.
        if (t >= kActivityPictureTagBase) {
            placePagePicture(m_activityPageView, t - kActivityPictureTagBase, m_activityHeight, texture);
        } else if (t >= kBannerPictureTagBase) {
            placePagePicture(m_bannerPageView, t - kBannerPictureTagBase, m_bannerHeight, texture);
        }
    });
}

void MainScene::placeRowPicture(int tag, const eng::TexturePtr& texture) {
    // The scroll view is set only at the end of LoadInfoCallBack; without it there is no row to
    // fill.
    if (!m_feedScrollView || !m_feedScrollView->container()) return;
    auto menu = m_feedScrollView->container()->childByTag(kRecommendMenuTag);
    auto row = menu ? menu->childByTag(tag) : nullptr;
    if (!row) return;
    eng::SpritePtr sprite = texture ? stretched(texture, 730, 290, 0, 66) : nullptr;
    if (!sprite) {
        // A failed download, or bytes that are no picture: the placeholder.
        sprite = PublicClass::CreSprite(kRowPlaceholder, 0, 0, 0, 66);
        if (!sprite) return;
        const eng::Size s = sprite->contentSize();
        sprite->setScaleX(730 / s.width);
        sprite->setScaleY(290 / s.height);
    }
    row->addChild(sprite);
}

void MainScene::placePagePicture(const std::shared_ptr<eng::PageView>& view, int index, int height,
                                 const eng::TexturePtr& texture) {
    // The view is null when the feed has no such strip or has been removed.
    if (!view || index < 0) return;
    auto page = view->page(static_cast<size_t>(index));
    if (!page) return;
    page->addChild(stretched(texture, m_winSize.width, static_cast<float>(height), 0, 0), 20);
}

// ---- Auto-paging and markers ------------------------------------------------------

void MainScene::Move(float) {
    // One tick a second. With periods 5 and 4 the banner turns at ticks 5, 10, 15 and the
    // activities at 4, 8, 12; both turn together at 20.
    ++m_tickCount;
    if (m_bannerRecords.empty()) return;
    if (m_tickCount % m_bannerPeriod == 0) {
        // Wraps to the first page after the last: 3 banners give 1, 2, 0. The counter follows the
        // timer's own turns, and a swipe does not change it.
        m_bannerPage = (m_bannerPage + 1) % static_cast<int>(m_bannerRecords.size());
        if (m_bannerPageView) m_bannerPageView->scrollToPage(m_bannerPage);
    }
    if (m_tickCount % m_activityPeriod == 0 && !m_activityRecords.empty()) {
        m_activityPage = (m_activityPage + 1) % static_cast<int>(m_activityRecords.size());
        if (m_activityPageView) m_activityPageView->scrollToPage(m_activityPage);
    }
}

void MainScene::pageViewEvent(eng::PageView* sender, eng::PageEvent event) {
    if (event != eng::PageEvent::Turning || !sender || !sender->parent()) return;
    int markerTag = 0;
    size_t count = 0;
    if (sender->tag() == kBannerViewTag) {
        markerTag = kBannerMarkerTag;
        // The same limit as when the dots were made. Counting further would reach tags from 6001
        // on, which are the activity dots, and take their marker away.
        count = std::min(m_bannerRecords.size(), static_cast<size_t>(kMaxBannerDots));
    } else if (sender->tag() == kActivityViewTag) {
        markerTag = kActivityMarkerTag;
        count = m_activityRecords.size();
    } else {
        return;
    }
    eng::Node* container = sender->parent();
    // Looks through all of the strip's dots instead of remembering the last one, so a single
    // marker is left however the page was reached.
    for (size_t i = 0; i < count; ++i) {
        auto dot = container->childByTag(markerTag + 1 + static_cast<int>(i));
        if (dot && dot->childByTag(markerTag)) dot->removeChildByTag(markerTag, true);
    }
    // The dot of page p is marker tag + 1 + p: banner page 2 has dot 5003.
    if (auto dot = container->childByTag(markerTag + 1 + sender->currentPageIndex())) addMarker(dot.get(), markerTag);
}

// ---- Taps -------------------------------------------------------------------------

void MainScene::page_activity(eng::Widget* sender, eng::TouchEventType type) {
    switch (type) {
        case eng::TouchEventType::Began: {
            m_tapMoveCount = 0;
            // A page scrolled out of the feed's view (under the top bar or
            // the bottom bar) takes no tap.
            const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);
            // Decided where the touch began and kept until it ends, so a touch that starts under a
            // bar and slides into view is still refused.
            m_tapRefused = !eng::Rect(0, 90, static_cast<float>(W), H - 206.0f).contains(sender->touchBeganPosition());
            break;
        }
        case eng::TouchEventType::Moved: ++m_tapMoveCount; break;
        case eng::TouchEventType::Ended: {
            // A fourth move makes the touch a drag. The count is left as it is, because the next
            // Began resets it.
            if (m_tapMoveCount > 3) break;
            m_tapMoveCount = 0;
            if (m_tapRefused) break;
            // The image sits in its page and the page in the strip's view, whose tag tells banner
            // from activity.
            eng::Node* page = sender->parent();
            eng::Node* view = page ? page->parent() : nullptr;
            if (!view) break;
            char payload[48];
            // For example "2|9851" for the third banner. Two ints and the bar need at most 24
            // bytes with the end mark.
            std::snprintf(payload, sizeof payload, "%d|%d", sender->tag(), view->tag());
            // Observed just before posting and removed first thing in Activity_end, so no
            // observation is left between taps.
            eng::NotificationCenter::instance().observe(
                this, kActivityEnd, [this](const eng::ObjectPtr& value) { Activity_end(value); });
            eng::NotificationCenter::instance().postTo(this, kActivityEnd, eng::StringBox::create(payload));
            break;
        }
        case eng::TouchEventType::Cancelled:
            if (m_tapMoveCount <= 3) m_tapMoveCount = 0;
            break;
    }
}

void MainScene::Activity_end(const eng::ObjectPtr& payload) {
    eng::NotificationCenter::instance().remove(this, kActivityEnd);
    // While a position is being picked, a tap must not push another screen on top.
    if (m_isDingWei) return;
    const std::vector<std::string> f = splitOn(eng::textOf(payload), "|");
    const int index = PublicClass::ToInt(PublicClass::Field(f, 0));
    const int viewTag = PublicClass::ToInt(PublicClass::Field(f, 1));
    const std::vector<std::string>* records = viewTag == kBannerViewTag     ? &m_bannerRecords
                                              : viewTag == kActivityViewTag ? &m_activityRecords
                                                                            : nullptr;
    // A payload naming no record of the feed opens nothing.
    if (!records || index < 0 || static_cast<size_t>(index) >= records->size()) return;
    const std::vector<std::string> record = splitOn((*records)[static_cast<size_t>(index)], "|");
    // Type "0" opens a single picture, whose path is field 3 of a banner record but field 1 of an
    // activity record. With any other type, field 1 is the id for the dishes screen in both kinds.
    if (PublicClass::Field(record, 0) == "0")
        openActivityPicture(PublicClass::Field(record, viewTag == kBannerViewTag ? 3 : 1));
    else
        openActivityDishes(PublicClass::Field(record, 1));
}

void MainScene::openActivityPicture(const std::string& path) { eng::Stage::instance().pushScene(ActivityPic::scene(path)); }

void MainScene::openActivityDishes(const std::string& id) { eng::Stage::instance().pushScene(ActivityCaipin::scene(id)); }

void MainScene::ChooseLabel(eng::Node* sender) {
    // The drag flag keeps a scroll that ends on a label from counting as a tap.
    if (m_isMoved || !sender) return;
    // Taking the tag base away leaves the category's position in the strip, counted from 0.
    eng::Stage::instance().pushScene(CaipinList::scene(sender->tag() - PublicClass::kTabTagBase));
}

void MainScene::ChooseOneItem(eng::Node* sender) {
    if (m_isMoved || !sender) return;
    // The user object is the text CreateOneItem2 took from field 4 of the record.
    eng::Stage::instance().pushScene(ShangjiaMain::scene(eng::textOf(sender->userObject())));
}

double MainScene::getMillSecond() {
    timeval now{};
    gettimeofday(&now, nullptr);
    // Milliseconds since the Unix epoch, with the microseconds as a fraction: 12 s and 345678 µs
    // give 12345.678, logged as 12346. The wall clock can be set back, so a difference of two
    // values may be negative.
    const double ms = static_cast<double>(now.tv_sec) * 1000 + static_cast<double>(now.tv_usec) / 1000;
    eng::log::debug("time: %.0f ms", ms);
    return ms;
}
