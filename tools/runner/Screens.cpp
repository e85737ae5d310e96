/*
 * Maps the words of a script's "open" line to a new scene. parseOpenLine() splits the line into a
 * name and arguments, the caller looks the name up in screenTable(), and the factory found there
 * reads its arguments by position with argText() and argInt(). No screen is built until its
 * factory is called.
 */
#include "tools/runner/Screens.h"

#include <cstdlib>
#include <sstream>

#include "account/Login.h"
#include "account/LoginWin.h"
#include "account/getPassword.h"
#include "catalogue/ActivityCaipin.h"
#include "catalogue/CaipinList.h"
#include "catalogue/CaipinMain.h"
#include "catalogue/Search.h"
#include "catalogue/SearchCaipin.h"
#include "catalogue/ShangjiaMain.h"
#include "catalogue/ShouCang.h"
#include "home/ActivityPic.h"
#include "home/ChangeCity.h"
#include "home/ChangeDingWei.h"
#include "home/MainScene.h"
#include "merchant/ApplyShangjia.h"
#include "merchant/ChangeShopType.h"
#include "merchant/ShanghuCenter.h"
#include "orders/MyHongBao.h"
#include "orders/MyOrder.h"
#include "orders/PingJia.h"
#include "orders/AdressManage.h"
#include "orders/GouWuChe.h"
#include "engine/scene/Node.h"

namespace runner {

// The table is built on the first call and shared afterwards, so references and iterators into it
// stay valid. Names are matched exactly, including case. Each factory fixes the order and type of
// its screen's arguments: "open SearchCaipin 3 rice" passes the number 3 and then the text "rice".
const std::map<std::string, ScreenFactory>& screenTable() {
    static const std::map<std::string, ScreenFactory> table = {
        {"ActivityPic", [](const ScreenArgs& a) { return ActivityPic::scene(argText(a, 0)); }},
        {"MainScene", [](const ScreenArgs&) { return MainScene::scene(); }},
        {"ChangeCity", [](const ScreenArgs&) { return ChangeCity::scene(); }},
        {"ChangeDingWei",
         [](const ScreenArgs& a) { return ChangeDingWei::scene(argText(a, 0), argText(a, 1), argText(a, 2), argInt(a, 3)); }},
        {"CaipinList", [](const ScreenArgs& a) { return CaipinList::scene(argInt(a, 0)); }},
        {"CaipinMain", [](const ScreenArgs& a) { return CaipinMain::scene(argText(a, 0)); }},
        {"Search", [](const ScreenArgs& a) { return Search::scene(argText(a, 0)); }},
        {"SearchCaipin", [](const ScreenArgs& a) { return SearchCaipin::scene(argInt(a, 0), argText(a, 1)); }},
        {"Login", [](const ScreenArgs&) { return Login::scene(); }},
        {"LoginWin", [](const ScreenArgs&) { return LoginWin::scene(); }},
        {"ShangjiaMain", [](const ScreenArgs& a) { return ShangjiaMain::scene(argText(a, 0)); }},
        {"ActivityCaipin", [](const ScreenArgs& a) { return ActivityCaipin::scene(argText(a, 0)); }},
        {"ShouCang", [](const ScreenArgs&) { return ShouCang::scene(); }},
        {"getPassword", [](const ScreenArgs&) { return getPassword::scene(); }},
        {"ShanghuCenter", [](const ScreenArgs& a) { return ShanghuCenter::scene(argText(a, 0)); }},
        {"ApplyShangjia", [](const ScreenArgs& a) { return ApplyShangjia::scene(argInt(a, 0)); }},
        {"ChangeShopType", [](const ScreenArgs& a) { return ChangeShopType::scene(argText(a, 0)); }},
        {"MyHongBao", [](const ScreenArgs& a) { return MyHongBao::scene(argText(a, 0)); }},
        {"MyOrder", [](const ScreenArgs& a) { return MyOrder::scene(argInt(a, 0), argInt(a, 1)); }},
        {"PingJia", [](const ScreenArgs& a) { return PingJia::scene(argText(a, 0)); }},
        {"GouWuChe", [](const ScreenArgs&) { return GouWuChe::scene(); }},
        {"AdressManage", [](const ScreenArgs& a) { return AdressManage::scene(argInt(a, 0)); }},
    };
    return table;
}

// Fails only when there is no name. `args` is emptied first, so nothing is left from an earlier
// line. The line `Search ""` gives the name Search and one empty argument. Quotes do not group
// words, so an argument cannot contain a blank.
bool parseOpenLine(const std::string& rest, std::string& name, ScreenArgs& args) {
    std::istringstream words(rest);
    if (!(words >> name)) return false;
    args.clear();
    std::string word;
    while (words >> word) args.push_back(word == "\"\"" ? std::string() : word);
    return true;
}

// Reading past the end is allowed, which lets a script leave out trailing arguments.
std::string argText(const ScreenArgs& args, size_t i) { return i < args.size() ? args[i] : std::string(); }

// strtol reads the leading digits and gives 0 when there are none, so "12ab" is 12 and "abc" is 0,
// the same as a missing argument.
int argInt(const ScreenArgs& args, size_t i) {
    return i < args.size() ? static_cast<int>(std::strtol(args[i].c_str(), nullptr, 10)) : 0;
}

}  // namespace runner
