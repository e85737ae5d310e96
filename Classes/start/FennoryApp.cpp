#include "start/FennoryApp.h"

#include <algorithm>

#include "engine/platform/Config.h"
#include "engine/platform/Files.h"
#include "engine/platform/Image.h"
#include "shell/HttpConnect.h"
#include "shell/PicCache.h"

#include "engine/core/Log.h"
#include "engine/platform/Store.h"
#include "engine/stage/Stage.h"
#include "shell/MyNativeHelper.h"
#include "start/AddPic.h"
#include "start/welcom.h"

eng::ContextAttributes FennoryApp::contextAttributes() const {
    eng::ContextAttributes a;
    a.red = a.green = a.blue = a.alpha = 8;
    a.depth = 24;
    a.stencil = 8;
    return a;
}

bool FennoryApp::onLaunch() {
    eng::Stage& stage = eng::Stage::instance();
    // A phone's host has always made the view; on a PC the app opens its window.
    if (!stage.hasView() && !stage.openWindow(kDesignWidth, kDesignHeight, "Fennory"))
        eng::log::write("launch: no window could be opened");
    stage.setDesignResolution(kDesignWidth, kDesignHeight, eng::FitPolicy::FixedWidth);
    stage.setShowStats(false);
    stage.setFrameInterval(1.0f / 60);

    if (isHaveSaveFile()) {
        stage.runScene(AddPic::scene());
    } else {
        eng::log::write("第一次加载");
        stage.runScene(welcom::scene());
    }

    MyNativeHelper::getMyNativeHelper()->RunNativeFunctionWithOutReturn(1, "null");
    return true;
}

void FennoryApp::onBackground() { eng::Stage::instance().stopLoop(); }

void FennoryApp::onForeground() { eng::Stage::instance().startLoop(); }

bool FennoryApp::isHaveSaveFile() {
    eng::Store& store = eng::Store::instance();
    if (store.getBool(kFirstLaunchKey, false)) return true;
    store.setBool(kFirstLaunchKey, true);
    store.flush();
    return false;
}

void FennoryApp::applySettings() {
    const eng::Config& config = eng::Config::instance();
    const std::string writable = config.get("writable-dir");
    if (!writable.empty()) eng::files::setWritableDir(writable);
    const std::string res = config.get("res-dir");
    if (!res.empty()) eng::files::setResourceDir(res);
    HttpConnect::loadSettings();
    eng::ImageLimits limits;
    limits.maxBytes = static_cast<size_t>(config.getPositive(PicCache::kMaxPictureKey, PicCache::kMaxPictureBytes));
    limits.maxSide = static_cast<int>(std::min<long long>(config.getPositive("picture-max-side", limits.maxSide), 1 << 16));
    limits.maxPixels = config.getPositive("picture-max-pixels", limits.maxPixels);
    eng::Image::setLimits(limits);
}
