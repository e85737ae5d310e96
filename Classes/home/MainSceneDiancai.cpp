// MainScene: the ordering tab: the nearby merchants as a paged column of
// merchant cards under the sort bar, kept between visits.
#include "catalogue/ShangjiaMain.h"
#include "home/MainScene.h"
#include "shell/PublicClass.h"
#include "engine/stage/Stage.h"

namespace {
const char* const kFirstPageTag = "CreateDiancai";
const char* const kNextPageTag = "CheckMoreCallBack";
const eng::Color4 kDiancaiBackground(232, 230, 225, 255);
}  // namespace

// ---- Building the tab ------------------------------------------------------------

void MainScene::ClickDiancai(eng::Node*) {
    if (!showTab(1)) return;
    if (!childByTag(kDiancaiLayerTag)) buildDiancai();
}

void MainScene::rebuildDiancai() {
    removeChildByTag(kDiancaiLayerTag, true);
    // The tab on screen is made again at once; a hidden one on its next visit.
    if (m_currentTab == 1) buildDiancai();
}

void MainScene::buildDiancai() {
    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);

    auto layer = PublicClass::CreLayerColor(kDiancaiBackground, W, H, 0, 0);
    addChild(layer, kTabLayerZ, kDiancaiLayerTag);
    auto bar = PublicClass::CreSortLabelMenu(m_sortLabels, W, kSortBarHeight, 0, H - kSortBarHeight,
                                             m_sort.m_sortIndex, &MainScene::ChangeSort, this, 1,
                                             eng::Rect(0, 0, static_cast<float>(W), static_cast<float>(H)));
    showKeptPriceArrow(bar.get());
    layer->addChild(bar, 1, kSortBarTag);

    if (!m_diancaiReady) setupDiancaiList();
    m_diancaiList.setParent(layer.get());
    m_diancaiList.sendFirstPage(diancaiBody(0));
}

void MainScene::setupDiancaiList() {
    m_diancaiReady = true;
    const float W = m_winSize.width, H = m_winSize.height;
    PagedList::Params params;
    // The view: W x (H - 210) at (0, 90), between the bottom bar and the sort bar.
    params.topHeight = 120;
    params.viewBottom = m_bottomHeight;
    params.clip = eng::Rect(0, 120, W, H - 248);
    params.emptyText = "附近暂无商家";
    params.emptyTextY = static_cast<int>(H) - kTopBarHeight - 50;
    params.moreAbove = -1;
    params.firstTag = kFirstPageTag;
    params.nextTag = kNextPageTag;
    params.nextPageBody = [this](int page) { return diancaiBody(page); };
    params.firstPageArrived = [this](const eng::ObjectPtr& r) { CreateDiancai(r); };
    params.nextPageArrived = [this](const eng::ObjectPtr& r) { ClickCheckMoreCallBack(r); };
    params.moreTapped = PublicClass::BindTap(&MainScene::ClickCheckMore, this);
    params.delegate = this;
    MerchantColumn::Column column;
    column.emptyRecordsMakeCards = false;
    column.buildCard = [this](const MerchantRecord& record, int tag, int x, int y) -> eng::MenuItemPtr {
        // Cards past the tag range of the ordering tab's pictures show a
        // cached picture but ask for none (their tag is a banner's).
        const bool inRange = tag < kCardPictureTagBase + kMaxCards;
        return PublicClass::CreateOneShangjia(record, tag, x, y, &MainScene::ClickOneShangjia, this,
                                              inRange ? &MainScene::onHttpRequestCompleted : nullptr);
    };
    m_diancaiList.setup(this, this, std::move(params), std::move(column));
}

// A rebuilt bar marks the kept sort; a selected price tab shows the arrow of
// the kept direction (the bar is built with the descending one).
void MainScene::showKeptPriceArrow(eng::Node* bar) {
    if (m_sort.m_sortIndex != SortBarRule::kPriceTab || m_sort.m_ascending == SortBarRule::kDefaultAscending[3]) return;
    for (const auto& child : bar->children()) {
        auto price = child->childByTag(PublicClass::kTabTagBase + SortBarRule::kPriceTab);
        if (!price) continue;
        if (auto up = price->childByTag(PublicClass::kArrowUpSelectedTag)) up->setVisible(true);
        if (auto down = price->childByTag(PublicClass::kArrowDownSelectedTag)) down->setVisible(false);
    }
}

// ---- Requests ------------------------------------------------------------------

std::string MainScene::diancaiBody(int page) const {
    std::string body = "type=1003";
    PublicClass::AppendField(body, "pos_x", nowpos_x);
    PublicClass::AppendField(body, "pos_y", nowpos_y);
    PublicClass::AppendField(body, "paixu", PublicClass::IntToString(m_sort.m_sortIndex));
    PublicClass::AppendField(body, "asc", PublicClass::IntToString(m_sort.m_ascending));
    PublicClass::AppendField(body, "pageindex", PublicClass::IntToString(page));
    return body;
}

// ---- Replies --------------------------------------------------------------------

void MainScene::CreateDiancai(const eng::ObjectPtr& reply) { m_diancaiList.LoadInfoCallBack(eng::textOf(reply)); }

void MainScene::ClickCheckMoreCallBack(const eng::ObjectPtr& reply) {
    m_diancaiList.CheckMoreCallBack(eng::textOf(reply));
}

// ---- Taps --------------------------------------------------------------------------

void MainScene::ClickCheckMore(eng::Node*) { m_diancaiList.ClickCheckMore(); }

void MainScene::ChangeSort(eng::Node* sender) {
    if (!childByTag(kDiancaiLayerTag)) return;
    if (m_sort.tap(sender) != SortBarRule::Change::None) m_diancaiList.sendFirstPage(diancaiBody(0));
}

void MainScene::ClickOneShangjia(eng::Node* sender) {
    if (m_isMoved || !sender) return;
    eng::Stage::instance().pushScene(ShangjiaMain::scene(eng::textOf(sender->userObject())));
}
