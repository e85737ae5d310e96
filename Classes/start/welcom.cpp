#include "start/welcom.h"

#include <string>

#include "engine/action/Action.h"
#include "engine/core/Log.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/stage/Stage.h"
#include "home/MainScene.h"

std::shared_ptr<eng::Scene> welcom::scene() {
    auto s = eng::Scene::create();
    if (auto layer = create()) s->addChild(layer);
    return s;
}

std::shared_ptr<welcom> welcom::create() { return eng::makeInit<welcom>(); }

eng::Sprite* welcom::page(int i) const { return i >= 0 && i < totalImgNum ? m_pages[i].get() : nullptr; }

bool welcom::init() {
    if (!eng::Layer::init()) return false;
    m_winSize = eng::Stage::instance().winSize();
    const float W = m_winSize.width, H = m_winSize.height;

    m_strip = eng::Sprite::createEmpty(eng::Size(W * totalImgNum, H));
    m_strip->setAnchor(0, 0);
    m_strip->setPosition(0, 0);

    for (int i = 0; i < totalImgNum; ++i) {
        // Decoded when the page first comes into view.
        auto page = eng::Sprite::createDeferred("res/welcome/" + std::to_string(i + 1) + ".png");
        if (!page) page = eng::Sprite::createEmpty(m_winSize);  // a missing picture leaves its slot blank
        page->setPosition(W * (i + 0.5f), H * 0.5f);
        m_strip->addChild(page);
        m_pages[i] = page;
    }

    // The start button, in the last page's own coordinates.
    std::weak_ptr<welcom> weak = std::static_pointer_cast<welcom>(self());
    auto start = eng::ImageItem::create("res/welcome/b.png", "res/welcome/b.png", [weak](eng::MenuItem* sender) {
        if (auto me = weak.lock()) me->menuCloseCallback(sender);
    });
    start->setPosition(0, 0);
    auto menu = eng::Menu::create({start});
    menu->setPosition(W * 0.5f, H * 380 / 1334);
    m_pages[totalImgNum - 1]->addChild(menu, 10);

    // The strip follows the finger; the listener does not swallow, so the
    // start button gets its taps too.
    m_listener = eng::TouchListener::create();
    m_listener->swallow = false;
    m_listener->began = [weak](const eng::Touch& t) {
        auto me = weak.lock();
        return me && me->onTouchBegan(t);
    };
    m_listener->moved = [weak](const eng::Touch& t) {
        if (auto me = weak.lock()) me->onTouchMoved(t);
    };
    m_listener->ended = [weak](const eng::Touch& t) {
        if (auto me = weak.lock()) me->onTouchEnded(t);
    };
    m_listener->cancelled = [weak](const eng::Touch& t) {
        if (auto me = weak.lock()) me->onTouchCancelled(t);
    };
    m_strip->addTouchListener(m_listener);
    addChild(m_strip);
    return true;
}

bool welcom::atEdge(float dx) const {
    return (nowIndex <= 0 && dx > 0) || (nowIndex >= totalImgNum - 1 && dx < 0);
}

bool welcom::onTouchBegan(const eng::Touch& touch) {
    eng::log::write("kaishi");
    touchbeginx = touch.location.x;
    return true;
}

void welcom::onTouchMoved(const eng::Touch& touch) {
    const float W = m_winSize.width;
    const float dx = touch.location.x - touchbeginx;
    if (atEdge(dx) || dx >= W || dx <= -W) return;
    m_strip->setPosition(-nowIndex * W + dx, m_strip->position().y);
}

void welcom::onTouchEnded(const eng::Touch& touch) {
    const float W = m_winSize.width;
    const float dx = touch.location.x - touchbeginx;
    eng::log::write("jieshu");
    if (!atEdge(dx) && dx < 0 && dx > -W) {
        slideTo(nowX - W);
        nowX -= W;
        ++nowIndex;
    } else if (!atEdge(dx) && dx > 0 && dx < W) {
        slideTo(nowX + W);
        nowX += W;
        --nowIndex;
    } else {
        // No turn (a tap, a drag towards a missing page, a drag of a whole
        // width or more): the strip goes back to the page at rest rather than
        // staying where the finger left it.
        onTouchCancelled(touch);
    }
}

void welcom::onTouchCancelled(const eng::Touch&) {
    if (m_strip->position().x != nowX) slideTo(nowX);
}

void welcom::slideTo(float x) {
    m_strip->stopAllActions();
    m_strip->runAction(eng::MoveTo::create(kTurnSeconds, eng::Vec2(x, 0)));
}

void welcom::menuCloseCallback(eng::Node*) { eng::Stage::instance().replaceScene(MainScene::scene()); }
