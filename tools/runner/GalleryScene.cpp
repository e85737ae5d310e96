/*
 * Builds six phone screens filled with the app's shared widgets and shows them together in one
 * scene. startGallery first writes generated sample pictures, then buildPages makes one Page per
 * screen, and the pages are scaled into a grid of three by two cells. A Page supplies the
 * background, the top bar and the callbacks handed to the widgets, which do nothing except close a
 * dialog. Order matters: the pictures are written before the cards that name them are built, and
 * in a headless run the stage has a phone-sized view during building and gets its large drawing
 * view afterwards.
 */
#include "tools/runner/GalleryScene.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/CustomMenu.h"
#include "shell/PublicClass.h"
#include "engine/platform/Files.h"
#include "engine/platform/Image.h"
#include "engine/stage/Stage.h"
#include "engine/stage/OffscreenView.h"

namespace runner {

using namespace eng;

namespace {

constexpr float kPhoneW = 750, kPhoneH = 1334;
constexpr float kTopBar = 116;
constexpr int kColumns = 3, kRows = 2;

const Color3 kDark(52, 52, 52);
const Color3 kGrey(134, 134, 134);

// A sample photo: a plate (or a shop front) on a soft gradient.
void writePhoto(const std::string& name, int w, int h, Color3 top, Color3 bottom, Color3 dish, bool shop) {
    // Four bytes per pixel in the order red, green, blue, alpha, rows from the top. The cast to
    // size_t comes before the multiplication, so the product is not computed in int.
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Runs from 0 in the top row to just under 1 in the last, so each channel stays
            // between its top and bottom values and fits a byte.
            const float t = static_cast<float>(y) / h;
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            Color3 c(static_cast<uint8_t>(top.r + (bottom.r - top.r) * t),
                     static_cast<uint8_t>(top.g + (bottom.g - top.g) * t),
                     static_cast<uint8_t>(top.b + (bottom.b - top.b) * t));
            // Distance from the plate's centre, measured in plate radii: d is 1 on the rim of an
            // ellipse centred at 50% of the width and 55% of the height. For a 350 x 305 picture
            // the radii are 126 and about 98 pixels.
            const float dx = (x - w / 2.0f) / (w * 0.36f), dy = (y - h * 0.55f) / (h * 0.32f);
            const float d = dx * dx + dy * dy;
            if (shop) {
                const bool awning = y > h * 0.22f && y < h * 0.38f;
                // The stripe width is an integer division, so w must be at least 8 for a shop
                // picture. At w = 205 a stripe is 25 pixels wide, and the last 5 columns begin a
                // ninth, coloured stripe.
                const bool stripe = (x / (w / 8)) % 2 == 0;
                const bool door = x > w * 0.4f && x < w * 0.6f && y > h * 0.55f;
                // The first match wins. The door overlaps the wall area, so it has to be tested
                // before the wall.
                if (awning) c = stripe ? dish : Color3(255, 255, 255);
                else if (door) c = Color3(120, 84, 60);
                else if (y > h * 0.38f && y < h * 0.92f && x > w * 0.1f && x < w * 0.9f) c = Color3(250, 244, 232);
            } else if (d < 1.0f) {
                // The food fills the plate out to d = 0.55, about 74% of its radius; the rest is
                // an off-white rim.
                c = d < 0.55f ? dish : Color3(250, 250, 248);
            }
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = 255;
        }
    // The name is joined on without a separator, so the directory string has to bring its own.
    Image::savePng(files::writableDir() + name, w, h, px.data());
}

// These file names are the last path parts of the picture paths in the dish and merchant records
// below. Rename one here and its record must follow.
void writeSamplePictures() {
    writePhoto("yuxiang.png", 350, 305, Color3(255, 236, 214), Color3(236, 196, 160), Color3(214, 84, 48), false);
    writePhoto("shucai.png", 348, 313, Color3(232, 246, 224), Color3(190, 222, 176), Color3(84, 168, 72), false);
    writePhoto("chuanwei.png", 205, 155, Color3(255, 226, 200), Color3(240, 190, 150), Color3(226, 76, 60), true);
    writePhoto("guoyuan.png", 205, 155, Color3(222, 244, 214), Color3(180, 220, 168), Color3(80, 160, 70), true);
}

// One phone screen: the app's background, its top bar with the back
// button and the title, and no-op handlers for the widgets on it.
class Page : public Layer {
public:
    static std::shared_ptr<Page> create(const std::string& title) {
        auto p = makeInit<Page>();
        // Z order -1 puts the background under the page's content, which is added at 1 to 3; the
        // bar at 5 lies above that content.
        p->addChild(ColorLayer::create(Color4(232, 230, 225, 255), kPhoneW, kPhoneH), -1);
        auto bar = PublicClass::CreLayerColor(Color4(255, 255, 255, 255), static_cast<int>(kPhoneW),
                                              static_cast<int>(kTopBar), 0, static_cast<int>(kPhoneH - kTopBar));
        bar->addChild(PublicClass::CreLabelTTF(title, 33, kDark, 0.5f, 0.5f, static_cast<int>(kPhoneW / 2),
                                               static_cast<int>(kTopBar / 2 - 18)));
        auto menu = Menu::create();
        // The page goes in as a raw pointer. The button ends up inside the page's own tree, so the
        // page does not outlive its use as a target while it holds the button.
        menu->addItem(PublicClass::CreMenuItemByImage("res/all/all_back.png", 0, 0.5f, 0,
                                                      static_cast<int>(kTopBar / 2 - 18), &Page::Tapped,
                                                      p.get(), ""));
        bar->addChild(menu);
        p->addChild(bar, 5, 11);
        return p;
    }
    void Tapped(Node*) {}
    // Closes the dialog on the same page that dialogPage passed to ShowTanKuang. It is the one
    // handler here that has an effect.
    void DoNothing(Node*) { PublicClass::CloseTanKuang(this); }
    // Has the shape of an HTTP reply handler. It is empty, so a reply that reaches it leaves the
    // card as it was built.
    void Picture(HttpClient*, const HttpResponsePtr&) {}
    // Where the content under the top bar begins.
    static float top() { return kPhoneH - kTopBar; }
};

// A caption above a widget, left-aligned.
void caption(Node* page, const std::string& text, float y) {
    page->addChild(PublicClass::CreLabelTTF(text, 22, kGrey, 0, 0, 20, static_cast<int>(y)), 2);
}

std::shared_ptr<Page> barsPage() {
    auto page = Page::create("标签栏 · 排序 · 购物车");
    // The area below the top bar, 750 x 1218, in page coordinates. It is handed to each bar as its
    // clip rectangle.
    const Rect clip(0, 0, kPhoneW, Page::top());
    float y = Page::top() - 34;
    // Stacks bars downwards through the shared y, so the order of the calls is the order on
    // screen. The first call starts at y = 1184: caption at 1188, bar at 1184 - 151 = 1033, and y
    // ends at 999. The 34 units between bars leave room for the next caption, so the height passed
    // must match the bar's real height.
    auto place = [&](const std::string& text, float height, const NodePtr& bar) {
        caption(page.get(), text, y + 4);
        y -= height;
        bar->setPosition(0, y);
        page->addChild(bar, 1);
        y -= 34;
    };
    std::vector<std::string> five(5, ""), six(6, ""), four(4, ""), three(3, "");
    place("CreLabelMenu 选中 2", 151, PublicClass::CreLabelMenu(five, 750, 151, 0, 0, 2, &Page::Tapped, page.get(), clip));
    place("CreLabelMenuInShangjia 选中 0", 68,
          PublicClass::CreLabelMenuInShangjia(six, 750, 68, 0, 0, 0, &Page::Tapped, page.get(), clip));
    place("CreLabelMenuInOrder 选中 1", 73,
          PublicClass::CreLabelMenuInOrder(four, 750, 73, 0, 0, 1, &Page::Tapped, page.get(), clip));
    place("CreLabelMenuInOrder2 选中 0", 73,
          PublicClass::CreLabelMenuInOrder2(three, 750, 73, 0, 0, 0, &Page::Tapped, page.get(), clip));
    place("CreSortLabelMenu 样式 1 选中价格", 128,
          PublicClass::CreSortLabelMenu(four, 750, 128, 0, 0, 3, &Page::Tapped, page.get(), 1, clip));
    place("CreSortLabelMenu 样式 0 选中综合", 84,
          PublicClass::CreSortLabelMenu(four, 750, 84, 0, 0, 0, &Page::Tapped, page.get(), 0, clip));

    // The "me" tab's counts: a row of order states with their badges.
    caption(page.get(), "CreateJiaoBiao 0 / 5 / 12", y + 4);
    y -= 120;
    // After the six bars y is 403, so this row sits at 283 and its top edge meets the caption's
    // gap.
    auto row = PublicClass::CreLayerColor(Color4(255, 255, 255, 255), 750, 120, 0, static_cast<int>(y));
    const char* names[] = {"待付款", "待发货", "待收货"};
    const int counts[] = {0, 5, 12};
    for (int i = 0; i < 3; ++i) {
        // Centres of three 250-unit columns: 125, 375 and 625. The badge sits 60 to the right of
        // the label's centre and 30 above it.
        const int cx = 125 + 250 * i;
        row->addChild(PublicClass::CreLabelTTF(names[i], 30, kDark, 0.5f, 0.5f, cx, 50));
        row->addChild(PublicClass::CreateJiaoBiao(counts[i], 0.5f, 0.5f, cx + 60, 80), 1);
    }
    page->addChild(row, 1);

    // Cart buttons: count 3 in the corner, count 0 (badge hidden) beside it.
    caption(page.get(), "CreGouwuche 0 · 3", 120);
    auto menu = Menu::create();
    // Moved to x = 600 so that it does not cover the second button, which keeps the position it
    // was created with.
    auto empty = PublicClass::CreGouwuche(&Page::Tapped, page.get(), 0);
    empty->setPosition(600, 0);
    menu->addItem(empty);
    menu->addItem(PublicClass::CreGouwuche(&Page::Tapped, page.get(), 3));
    page->addChild(menu, 3);
    return page;
}

std::shared_ptr<Page> dishPage() {
    auto page = Page::create("菜品卡片");
    const Rect clip(0, 0, kPhoneW, Page::top());
    // Cached picture, a struck regular price, in stock.
    const std::string records2[] = {
        "鱼香肉丝|川味小厨|350|12|s7|upload/dish/yuxiang.png|d3|5|15",
        "宫保鸡丁|老王家常菜|1200|18.5|s8||d4|0|18.5",
    };
    // Cached picture with no regular price, sold out; no picture, struck price.
    const std::string records3[] = {
        "清炒时蔬|川味小厨||9|s7|upload/dish/shucai.png|d5|0|",
        "番茄蛋汤|川味小厨||8.5|s7||d6|3|10",
    };
    // Both values are row centres, which is why 248 is subtracted above and again below row1. With
    // a top of 1218, row1 is 956 and row2 is 956 - 248 - 14 - 214 = 480.
    const float row1 = Page::top() - 14 - 248, row2 = row1 - 248 - 14 - 214;
    for (int i = 0; i < 2; ++i) {
        // Column centres: 187 for the left half of the screen and 563 for the right.
        const int x = 187 + 376 * i;
        page->addChild(PublicClass::CreateOneCaiPin2(records2[i], i, 0, 0, static_cast<int>(clip.size.width),
                                                     static_cast<int>(clip.size.height), x,
                                                     static_cast<int>(row1), &Page::Tapped, page.get(),
                                                     &Page::Picture, &Page::Tapped, &Page::Tapped));
        // 10 + i keeps these numbers apart from the 0 and 1 given to the cards in the first row.
        page->addChild(PublicClass::CreateOneCaiPin3(records3[i], 10 + i, 0, 0, static_cast<int>(clip.size.width),
                                                     static_cast<int>(clip.size.height), x,
                                                     static_cast<int>(row2), &Page::Tapped, page.get(),
                                                     &Page::Picture, &Page::Tapped));
    }
    return page;
}

std::shared_ptr<Page> merchantPage() {
    auto page = Page::create("商家卡片");
    const std::string records[] = {
        "s7|川味小厨|4.5|1286|350|20|5|30|全场8.8折|满30减5|回锅肉^26^1|upload/shop/chuanwei.png",
        "s8|老王家常菜||56|1200|15|3|40||满50减10|红烧肉^28|",
        "s9|鲜蔬果园|7|302|2300|0|0|25|新用户立减3元||有机菠菜^6.8^2|upload/shop/guoyuan.png",
    };
    auto menu = CustomMenu::create(Rect(0, 0, kPhoneW, Page::top()));
    float y = Page::top() - 4;
    for (int i = 0; i < 3; ++i) {
        // y is the top edge of the next card and the card is placed by its centre, 160 lower. The
        // first card is therefore at 1214 - 160 = 1054.
        auto card = PublicClass::CreateOneShangjia(records[i], 1000 + i, 375, static_cast<int>(y - 160),
                                                   &Page::Tapped, page.get(), &Page::Picture);
        y -= 320;
        // The finished card is asked whether it has a strip, so the record need not be parsed
        // again here. A strip costs 42 more units: the second card lands at 734 without one above
        // it and at 692 with one.
        if (card->childByTag(PublicClass::kCardStripTag)) y -= 42;
        menu->addItem(card, 1);
    }
    page->addChild(menu, 1);
    return page;
}

// A list screen under a dialog it shows the convention's way.
std::shared_ptr<Page> dialogPage(const std::string& title, const std::function<NodePtr(Page*)>& dialog) {
    // The dialog comes from a function because its buttons need the page as their target, and the
    // page does not exist until this line.
    auto page = Page::create(title);
    auto menu = Menu::create();
    const char* rows[] = {"我的订单", "我的收藏", "收货地址", "我的红包", "联系客服", "点击加载更多..."};
    for (int i = 0; i < 6; ++i)
        menu->addItem(PublicClass::CreMenuItemLayer(Color4(255, 255, 255, 255), 750, 89, 0,
                                                    static_cast<int>(Page::top() - 20 - 91 * (i + 1)), rows[i],
                                                    &Page::Tapped, page.get()));
    page->addChild(menu, 1);
    // Shown last, once the list beneath it is complete.
    PublicClass::ShowTanKuang(page.get(), dialog(page.get()));
    return page;
}

// The order here is the order in the grid, left to right and then down. Six pages fill the 3 x 2
// cells exactly; a seventh would be placed below the window's lower edge unless kRows or kColumns
// grows.
std::vector<std::shared_ptr<Page>> buildPages() {
    std::vector<std::shared_ptr<Page>> pages{barsPage(), dishPage(), merchantPage()};
    pages.push_back(dialogPage("CreTanKuang", [](Page* p) {
        return PublicClass::CreTanKuang("提示", "您还没有登录，现在去登录？", &Page::DoNothing, &Page::Tapped, p, p,
                                        "");
    }));
    pages.push_back(dialogPage("CreTanKuangWithAnNiuString", [](Page* p) {
        return PublicClass::CreTanKuangWithAnNiuString("发现新版本", "是否现在更新到新版本？", &Page::DoNothing,
                                                       &Page::Tapped, p, p, "", "以后再说", "立即更新");
    }));
    pages.push_back(dialogPage("CreTanKuang1", [](Page* p) {
        return PublicClass::CreTanKuang1("提示", "您的申请已提交，请耐心等待审核", &Page::DoNothing, p, "我知道了");
    }));
    return pages;
}

}  // namespace

bool startGallery() {
    Stage& stage = Stage::instance();
    // Build every screen for the phone's window, then show them together.
    const bool headless = dynamic_cast<OffscreenView*>(stage.view()) != nullptr;
    // A view with the size of one phone, so that widgets which ask the stage for its size while
    // being built get 750 x 1334 and not the size of the whole grid. The headless flag is read
    // before this line because the view is replaced here.
    if (headless) stage.setView(std::make_shared<NullView>(Size(kPhoneW, kPhoneH)));
    writeSamplePictures();
    const auto pages = buildPages();
    if (headless)
        stage.setView(std::make_shared<OffscreenView>(Size(kPhoneW * kColumns, kPhoneH * kRows),
                                                      Color4(60, 60, 60, 255)));

    auto scene = Scene::create();
    scene->setName("Gallery");
    const Size win = stage.winSize();
    // The smaller ratio wins, so the whole grid fits in both directions. With a window of 750 x
    // 889.33 units both ratios are one third.
    const float scale = std::fmin(win.width / (kPhoneW * kColumns), win.height / (kPhoneH * kRows));
    for (size_t i = 0; i < pages.size(); ++i) {
        const float col = static_cast<float>(i % kColumns), row = static_cast<float>(i / kColumns);
        pages[i]->setScale(scale);
        // Y grows upwards, so a cell's lower edge is counted down from the window's top. At one
        // third scale in that window, page 4 (column 1, row 1) goes to x = 250 and y = 889.33 - 2
        // x 444.67 = 0.
        pages[i]->setPosition(col * kPhoneW * scale, win.height - (row + 1) * kPhoneH * scale);
        scene->addChild(pages[i]);
    }
    // Thin lines between the screens.
    for (int c = 1; c < kColumns; ++c) {
        auto line = ColorLayer::create(Color4(60, 60, 60, 255), 1, win.height);
        // Half a unit back centres the line on the border between two columns.
        line->setPosition(c * kPhoneW * scale - 0.5f, 0);
        scene->addChild(line, 100);
    }
    for (int r = 1; r < kRows; ++r) {
        auto line = ColorLayer::create(Color4(60, 60, 60, 255), win.width, 1);
        line->setPosition(0, win.height - r * kPhoneH * scale - 0.5f);
        scene->addChild(line, 100);
    }
    stage.runScene(scene);
    // The runner takes false to mean that the app did not start.
    return true;
}

}  // namespace runner
