#pragma once
// The paged list of the list screens: the records of a '*'-joined reply shown
// as cards in a vertical scroll view (tag 20 of its parent), a "点击加载更多..."
// item (menu 9999 at the bottom of the content) asking for the next page, and
// the pictures the cards asked for filled in as they arrive. DishGrid lays the
// records out as two columns of dish cards, MerchantColumn as one column of
// merchant cards; a host screen holds one as a member, sends its first pages,
// and keeps its own handler names, each delegating to the list:
//
//   m_list.setup(this, this, params);                  // in init(), params below
//   m_list.sendFirstPage(body);                        // observes "LoadInfoCallBack"
//   void Host::LoadInfoCallBack(const eng::ObjectPtr& r) { m_list.LoadInfoCallBack(eng::textOf(r)); }
//   void Host::ClickCheckMore(eng::Node*)              { m_list.ClickCheckMore(); }
//   void Host::CheckMoreCallBack(const eng::ObjectPtr& r) { m_list.CheckMoreCallBack(eng::textOf(r)); }
//   void Host::onScroll(eng::ScrollView* v)            { m_list.onScroll(v); }
//   void Host::onHttpRequestCompleted(eng::HttpClient*, const eng::HttpResponsePtr& r)
//                                                      { m_list.onHttpRequestCompleted(r); }
//   tap handlers in the list:                          if (m_list.m_isMoving) return;
//
// Rules every host gets: a page is split once when it arrives (records() holds
// every record shown since the last first page); a next page asked for while
// one is pending is ignored, until its reply or its failure; the page index
// moves on only when the page's reply arrives; a reply finds the list it
// extends at reply time (gone: dropped); a picture lands only on a card whose
// record still has the path it was asked for, and only bytes that decode are
// shown or saved.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/net/HttpRequest.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"
#include "engine/ui/ScrollView.h"
#include "shell/AppStyle.h"

class PagedList {
public:
    // Children of the parent node, and of the scroll view's content.
    static constexpr int kScrollViewTag = 20;
    static constexpr int kEmptyTextTag = 110;
    static constexpr int kMoreMenuTag = 9999;
    static constexpr int kMoreItemTag = 11;   // the item in menu 9999
    static constexpr int kMoreLabelTag = 11;  // the label in that item
    static constexpr const char* kMoreText = "点击加载更多...";
    static constexpr const char* kNoMoreText = "没有更多内容了...";
    static constexpr const char* kFirstPageTag = "LoadInfoCallBack";
    static constexpr const char* kNextPageTag = "CheckMoreCallBack";

    // What differs between hosts. W and H are the window's size.
    struct Params {
        // Height of everything above the list; the view is W x (H - topHeight
        // - viewBottom) with its lower edge at viewBottom.
        int topHeight = style::kTopBarHeight;
        int viewBottom = 0;
        // Where the list's items take touches (world coordinates); empty:
        // the view's rectangle.
        eng::Rect clip;
        // The text of an empty first page, centred at (W / 2, emptyTextY);
        // -1: H - topHeight - 50.
        std::string emptyText;
        int emptyTextY = -1;
        // The more item shows when a first page has more records than this
        // (-1: on every non-empty first page).
        int moreAbove = 5;
        // The list request: its script, the tags of first and next pages,
        // and the body of next page `page` (values already encoded).
        std::string script = "fennory.aspx";
        std::string firstTag = kFirstPageTag;
        std::string nextTag = kNextPageTag;
        std::function<std::string(int page)> nextPageBody;
        // The host's own handlers: its first-page and next-page reply
        // observers, its more-item tap, and the scroll delegate (the host).
        eng::NotificationCenter::Handler firstPageArrived;
        eng::NotificationCenter::Handler nextPageArrived;
        eng::MenuItem::Handler moreTapped;
        eng::ScrollViewDelegate* delegate = nullptr;
    };

    PagedList() = default;
    virtual ~PagedList() = default;
    PagedList(const PagedList&) = delete;
    PagedList& operator=(const PagedList&) = delete;

    // `screen` sends the requests and holds the observers; the list and the
    // empty text become children of `parent` (the screen, or a layer of it).
    // Both outlive no reply: a gone parent drops what arrives for it.
    void setup(eng::Object* screen, eng::Node* parent, Params params);
    // A new parent for the next first page (a rebuilt tab layer).
    void setParent(eng::Node* parent);

    // m_pageIndex := 0, observes the first-page tag with the host's handler
    // and sends `body` (the host builds it) under that tag.
    void sendFirstPage(const std::string& body);
    // The first page's reply: replaces the list (or shows the empty text).
    void LoadInfoCallBack(const std::string& reply);
    // The more item: asks for page m_pageIndex + 1 unless the touch dragged
    // or a next page is pending. Gives whether a request went out.
    bool ClickCheckMore();
    // The next page's reply: an empty one ends the paging, any other grows
    // the list in place (old cards moved, only the new ones built).
    void CheckMoreCallBack(const std::string& reply);
    // The scroll callback: m_isMoving := the view's touch-moved state.
    void onScroll(eng::ScrollView* view);
    // A card's picture download (the request tag is the card's slot).
    void onHttpRequestCompleted(const eng::HttpResponsePtr& response);

    // Every record shown since the last first page, and record i ("" past the end).
    const std::vector<std::string>& records() const { return m_records; }
    std::string record(size_t i) const { return i < m_records.size() ? m_records[i] : std::string(); }
    // The list's view and content while they are on screen, else null.
    eng::ScrollView* scrollView() const;
    eng::Node* container() const;
    bool nextPagePending() const { return m_nextPending; }
    const Params& params() const { return m_params; }

    // The list state hosts read (named as on every list screen).
    int m_topHeight = 0;
    int m_pageIndex = 0;       // the last page whose reply arrived (0: the first)
    std::string m_listText;    // every page's reply since the last first page, joined with '*'
    bool m_isMoving = false;   // the current touch on the list has moved

protected:
    // Layout of the records, by the list kind. Content height for the first
    // n records; cards [from, to) built into the content of that height;
    // the picture of slot `tag` (decoded sprite, the bytes) placed and saved.
    virtual int contentHeight(size_t n) const = 0;
    virtual void buildCards(eng::Node* content, size_t from, size_t to, int height) = 0;
    virtual void moveCards(eng::Node* content, size_t count, float dy) = 0;
    virtual void placePicture(int tag, const eng::HttpResponsePtr& response) = 0;
    // A picture download of slot `tag` failed (nothing by default).
    virtual void pictureFailed(int tag, const eng::HttpResponsePtr& response) {
        (void)tag;
        (void)response;
    }
    // Records [from, end) were added (from 0: a new first page).
    virtual void recordsAdded(size_t from) { (void)from; }
    // An item or card inside the current content by slot (a card's tag).
    eng::Node* cardFor(eng::Node* content, int tag) const;

    int winWidth() const { return m_width; }
    int winHeight() const { return m_height; }
    // The rectangle the list's items take touches in.
    eng::Rect clipRect() const;
    // The list's view in world coordinates (the more item takes touches there).
    eng::Rect viewRect() const;
    // Whether a picture response was asked for `path` (the request's URL is
    // the service base URL and the path).
    static bool askedFor(const eng::HttpResponsePtr& response, const std::string& path);

    eng::Object* m_screen = nullptr;
    Params m_params;

private:
    eng::Node* parentNode() const;
    void showEmptyText(eng::Node* parent);
    void addMoreItem(eng::Node* content);
    void endPaging(eng::Node* content);

    std::weak_ptr<eng::Node> m_parent;
    std::weak_ptr<eng::ScrollView> m_scrollView;
    std::vector<std::string> m_records;
    bool m_nextPending = false;
    int m_requestedPage = 0;
    int m_width = 0, m_height = 0;
};
