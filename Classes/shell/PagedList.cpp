#include "shell/PagedList.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/stage/Stage.h"
#include "shell/AppStyle.h"
#include "shell/CustomMenu.h"
#include "shell/HttpConnect.h"
#include "shell/PicCache.h"
#include "shell/PublicClass.h"

namespace {
const eng::Color4 kListBackground(232, 230, 225, 255);
}  // namespace

// The window size is read once here and all later layout uses it, so a changed window needs a new
// setup.
void PagedList::setup(eng::Object* screen, eng::Node* parent, Params params) {
    m_screen = screen;
    m_params = std::move(params);
    m_topHeight = m_params.topHeight;
    const eng::Size win = eng::Stage::instance().winSize();
    m_width = static_cast<int>(win.width);
    m_height = static_cast<int>(win.height);
    setParent(parent);
}

void PagedList::setParent(eng::Node* parent) {
    // A weak reference keeps the list from prolonging its parent's life. After a change of parent,
    // scrollView() gives null until a first page has built a view under the new one.
    m_parent = parent ? std::weak_ptr<eng::Node>(parent->self()) : std::weak_ptr<eng::Node>();
}

// The lock ends with this statement, so the pointer lives only as long as the scene keeps the
// node. Use it within the current call and do not store it.
eng::Node* PagedList::parentNode() const { return m_parent.lock().get(); }

eng::ScrollView* PagedList::scrollView() const {
    eng::Node* parent = parentNode();
    auto view = m_scrollView.lock();
    // Being alive is not enough: a view held elsewhere after its removal from the parent must not
    // be extended, so it also has to be the child found under the tag.
    if (!parent || !view || parent->childByTag(kScrollViewTag) != view) return nullptr;
    return view.get();
}

eng::Node* PagedList::container() const {
    eng::ScrollView* view = scrollView();
    return view ? view->container().get() : nullptr;
}

eng::Rect PagedList::clipRect() const {
    if (m_params.clip.size.width > 0 && m_params.clip.size.height > 0) return m_params.clip;
    return viewRect();
}

eng::Rect PagedList::viewRect() const {
    // With a window 1136 high, topHeight 116 and viewBottom 100, the view starts at y 100 and is
    // 920 high.
    return eng::Rect(0, static_cast<float>(m_params.viewBottom), static_cast<float>(m_width),
                     static_cast<float>(m_height - m_topHeight - m_params.viewBottom));
}

bool PagedList::askedFor(const eng::HttpResponsePtr& response, const std::string& path) {
    // An empty path is refused because it would otherwise match a request for the bare base URL.
    return response && response->request() && !path.empty() && response->request()->url() == dataIP + path;
}

eng::Node* PagedList::cardFor(eng::Node* content, int tag) const {
    return content ? content->childByTag(tag).get() : nullptr;
}

// ---- Requests ---------------------------------------------------------------

void PagedList::sendFirstPage(const std::string& body) {
    m_pageIndex = 0;
    // Observing comes before sending, so the reply cannot arrive without a listener. The reply
    // handler removes the observer again.
    eng::NotificationCenter::instance().observe(m_screen, m_params.firstTag, m_params.firstPageArrived);
    HttpConnect::sharedHttpConnectUtil()->httpconnect(1, m_params.script, body, m_params.firstTag, m_screen);
}

bool PagedList::ClickCheckMore() {
    if (m_isMoving || m_nextPending || !m_params.nextPageBody) return false;
    m_nextPending = true;
    // Kept apart from m_pageIndex so that a failure needs no undoing: at page 0 a tap asks for
    // page 1, and if that fails the next tap asks for page 1 again.
    m_requestedPage = m_pageIndex + 1;
    eng::NotificationCenter::instance().observe(m_screen, m_params.nextTag, m_params.nextPageArrived);
    // The list is a member of the screen: the failure callback runs only
    // while the screen, and so the list, is alive.
    HttpConnect::sharedHttpConnectUtil()->httpconnect(1, m_params.script, m_params.nextPageBody(m_requestedPage),
                                                      m_params.nextTag, m_screen, [this] { m_nextPending = false; });
    return true;
}

// ---- Replies ----------------------------------------------------------------

void PagedList::LoadInfoCallBack(const std::string& reply) {
    eng::NotificationCenter::instance().remove(m_screen, m_params.firstTag);
    eng::Node* parent = parentNode();
    if (!parent) return;
    m_pageIndex = 0;
    m_listText = reply;
    m_records.clear();
    // The old list is held until the new one is built, so the cached
    // pictures both show are decoded once.
    const std::shared_ptr<eng::ScrollView> previous = m_scrollView.lock();
    m_scrollView.reset();
    parent->removeChildByTag(kScrollViewTag);
    parent->removeChildByTag(kEmptyTextTag);
    if (reply.empty()) {
        recordsAdded(0);
        showEmptyText(parent);
        return;
    }
    PublicClass::SplitRecords(reply, "*", m_records);
    recordsAdded(0);
    const size_t n = m_records.size();
    const int height = contentHeight(n);
    auto content = PublicClass::CreLayerColor(kListBackground, m_width, height, 0, 0);
    buildCards(content.get(), 0, n, height);
    if (m_params.moreAbove < 0 || n > static_cast<size_t>(m_params.moreAbove)) addMoreItem(content.get());
    auto view = PublicClass::CreScrollView(m_width, m_height - m_topHeight - m_params.viewBottom, m_width, height,
                                           content, eng::ScrollDirection::Vertical, 0, 0, 0, m_params.viewBottom,
                                           m_params.delegate);
    parent->addChild(view, 1, kScrollViewTag);
    m_scrollView = view;
}

void PagedList::CheckMoreCallBack(const std::string& reply) {
    eng::NotificationCenter::instance().remove(m_screen, m_params.nextTag);
    m_nextPending = false;
    eng::ScrollView* view = scrollView();
    if (!view) {
        // The list this page was asked for is gone (an empty first page came
        // in between): there is nothing to extend.
        eng::log::write("next page dropped: no list");
        return;
    }
    m_pageIndex = m_requestedPage;
    eng::Node* content = view->container().get();
    if (reply.empty()) {
        endPaging(content);
        return;
    }
    const size_t before = m_records.size();
    const int oldHeight = contentHeight(before);
    m_listText += "*";
    m_listText += reply;
    PublicClass::SplitRecords(reply, "*", m_records);
    recordsAdded(before);
    const size_t after = m_records.size();
    const int newHeight = contentHeight(after);
    const float grow = static_cast<float>(newHeight - oldHeight);

    content->setContentSize(static_cast<float>(m_width), static_cast<float>(newHeight));
    view->setContainerSize(eng::Size(static_cast<float>(m_width), static_cast<float>(newHeight)));
    const eng::Vec2 offset = view->contentOffset();
    view->setContentOffset(eng::Vec2(offset.x, offset.y - grow), false);
    moveCards(content, before, grow);
    buildCards(content, before, after, newHeight);
}

// Tap handlers read this flag to tell a drag from a tap; a null view counts as not moved.
void PagedList::onScroll(eng::ScrollView* view) { m_isMoving = view && view->isTouchMoved(); }

void PagedList::onHttpRequestCompleted(const eng::HttpResponsePtr& response) {
    const int tag = PicCache::completedTag(response);
    if (!response) return;
    // A failure goes to a hook that does nothing unless overridden, so by default the card stays
    // as it was built.
    if (!response->succeeded()) {
        pictureFailed(tag, response);
        return;
    }
    placePicture(tag, response);
}

// ---- Pieces -----------------------------------------------------------------

void PagedList::showEmptyText(eng::Node* parent) {
    const int y = m_params.emptyTextY >= 0 ? m_params.emptyTextY : m_height - m_topHeight - 50;
    parent->addChild(PublicClass::CreLabelTTF(m_params.emptyText, 34, style::kTextGrey, 0.5f, 0.5f, m_width / 2, y), 1,
                     kEmptyTextTag);
}

void PagedList::addMoreItem(eng::Node* content) {
    auto item = PublicClass::CreMenuItemLayer(eng::Color4(255, 255, 255, 255), m_width - 20, 100, 10, 10, "",
                                              m_params.moreTapped);
    item->addChild(PublicClass::CreLabelTTF(kMoreText, 30, style::kTextGrey, 0.5f, 0.5f, (m_width - 20) / 2, 50), 1,
                   kMoreLabelTag);
    item->setTag(kMoreItemTag);
    // Clipped to the list's view: scrolled under a bar, the item takes no tap
    // meant for the bar.
    auto menu = CustomMenu::create(viewRect());
    menu->setAnchor(0, 0);
    menu->setPosition(0, 0);
    menu->addChild(item);
    content->addChild(menu, 1, kMoreMenuTag);
}

void PagedList::endPaging(eng::Node* content) {
    // A list rebuilt without the more item (a short first page) keeps no
    // item to change.
    auto menu = content->childByTag(kMoreMenuTag);
    auto item = menu ? menu->childByTagAs<eng::MenuItem>(kMoreItemTag) : nullptr;
    if (!item) return;
    if (auto label = item->childByTagAs<eng::Label>(kMoreLabelTag)) label->setText(kNoMoreText);
    // ClickCheckMore does not know that the pages have ended; the disabled item is what stops
    // further taps from asking. The next first page builds a fresh item.
    item->setEnabled(false);
}
