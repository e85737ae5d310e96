/*
 * Answers the form-encoded requests of a food-ordering app from memory, with plain text whose
 * fields are told apart by position and separator. Each request enters through answer(), which
 * takes the lock, lets knows() check the script and type, and passes the body to the handler of
 * that script. The catalogue tables stay constant, while shops_, cart_, orders_, coupons_,
 * favourites_ and the balance change and are shared by the handlers, which take no lock of their
 * own. An order starts as a draft in startCheckout(), is placed by submit() and moves on through
 * changeOrderState(), with bill() working out its amounts at each stage.
 */
#include "tools/standin/Service.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/net/FormData.h"

namespace standin {
namespace {

// These three part the fields, rows and sections of the checkout and order-list replies. The other
// replies use '|', '*' and '^'. Nothing is escaped anywhere, so text placed in a reply must not
// contain that reply's own separators.
constexpr const char* kItem = "├0┤";
constexpr const char* kLine = "├1┤";
constexpr const char* kSection = "├2┤";
constexpr int kPage = 6;            // dishes and merchants per page
constexpr int kFavouritePage = 2;   // favourite merchants per page
// '*' parts the delivery slots, and '|' parts a slot's shown text from its time. The same two
// slots are sent whatever the hour.
constexpr const char* kSendTimes = "今天 12:00-12:30|12:00*今天 18:00-18:30|18:00";

// A missing key and an empty value both give "", so a caller that must tell them apart has to look
// at the body itself, as dishList() does for the category.
std::string field(const std::string& body, const std::string& key) {
    return eng::form::value(body, key).value_or(std::string());
}

// Text without leading digits gives 0, so a missing page, sort or tab number acts as 0.
int number(const std::string& s) { return std::atoi(s.c_str()); }

// Two decimals are always written, so 28 becomes "28.00".
std::string money(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", v);
    return b;
}

std::string decimal1(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", v);
    return b;
}

bool contains(const std::string& text, const std::string& word) { return text.find(word) != std::string::npos; }

// Signs, points, blanks and the empty text are refused, which keeps negative numbers out of the
// shop settings. The bytes are read as unsigned so that those of Chinese text compare as large
// values and fail the test.
bool isNumber(const std::string& s) {
    if (s.empty()) return false;
    for (unsigned char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The separator goes between items only, so an empty list gives "" and empty items still keep
// their place.
template <class T>
std::string join(const std::vector<T>& items, const char* sep) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) out += (i ? sep : "") + items[i];
    return out;
}

// Empty pieces are kept: "a,,b" gives three and "" gives one empty piece, which callers then fail
// to find as an id.
std::vector<std::string> splitOn(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t end = s.find(sep, start);
        // On the last piece `end` is npos, and substr cuts the oversized length at the end of the
        // text.
        out.push_back(s.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// One page of `items`: page `index` of `size` each.
template <class T>
std::vector<T> page(const std::vector<T>& items, const std::string& index, int size) {
    // Pages count from 0, and a negative or unreadable index gives the first. With size 6, index 2
    // starts at item 12; a page past the end is empty.
    const int p = std::max(0, number(index));
    std::vector<T> out;
    for (size_t i = static_cast<size_t>(p) * size; i < items.size() && out.size() < static_cast<size_t>(size); ++i)
        out.push_back(items[i]);
    return out;
}

// Sorts by `key` (paixu 1 销量, 2 评价, 3 价格); 综合 keeps the catalogue's order.
// asc 1 is ascending, 0 descending; equal keys keep their order.
template <class T, class Key>
void sortBy(std::vector<T>& items, bool ascending, Key key) {
    // Descending order compares with > instead of negating <, because a negated test would hold
    // both ways for equal keys, which std::stable_sort does not allow.
    std::stable_sort(items.begin(), items.end(),
                     [&](const T& a, const T& b) { return ascending ? key(a) < key(b) : key(a) > key(b); });
}

}  // namespace

Service::Service() {
    // The shops are copied because settings() changes them while the catalogue is constant. Code
    // that shows hours, fees or minimum orders must read them through shop() or shops_.
    for (const auto& m : merchants()) shops_[m.id] = m;
    cart_ = {{"5", "1001", 2}, {"9", "1003", 1}, {"12", "1002", 1}, {"14", "1006", 1}};
    const std::string me = "王小鲜:13912345678:阳光小区幸福路8号2单元";
    // States are -2 unpaid, 0 paid, 1 shipped, 2 received, 3 received and closed by type 10, and
    // 99 refused. Each line carries its own unit price, from which bill() works. New orders go to
    // the back, and orderList() relies on that to show the latest first.
    orders_ = {
        {"20261226001", "101", true, -2, me, "", "", {{"1001", 1, 28.00}, {"1007", 1, 10.00}}, "", {}},
        {"20261226002", "102", true, 1, me, "顺丰", "SF20261226002", {{"1002", 1, 46.50}, {"1006", 2, 22.00}}, "", {}},
        {"20261226003", "103", true, 2, me, "", "", {{"1004", 3, 8.00}}, "", {}},
        {"20261226004", "104", true, -2, me, "", "", {{"1012", 2, 18.00}}, "", {}},
        {"20261226101", "101", false, 0, "赵敏:13700000003:青岛市市北区辽宁路5号", "", "", {{"1001", 2, 28.00}}, "", {}},
        {"20261226102", "101", false, 1, "钱伟:13600000004:青岛市李沧区京口路8号", "顺丰", "SF20261226102",
         {{"1005", 1, 26.00}, {"1011", 1, 9.00}}, "", {}},
        {"20261226103", "101", false, 99, "孙丽:13500000005:青岛市崂山区海尔路1号", "", "", {{"1003", 1, 12.00}}, "",
         {}},
    };
    offSale_ = {"1017"};  // 凉拌黄瓜 is out of season
    favourites_ = {"102", "103", "105"};
    // The flag alone decides whether a coupon can be chosen; the dates are only passed on to the
    // coupon list. The third one starts as used up.
    coupons_ = {{"1", "hb01", 20, true, 100, "2027-01-01", "2027-01-31"},
                {"2", "hb02", 5, true, 30, "2026-12-10", "2027-02-10"},
                {"3", "hb03", 10, false, 50, "2026-11-01", "2026-11-30"}};
}

// This table is the gate for new requests: a type needs an entry here as well as a branch in its
// handler, otherwise answer() gives "" before the handler is reached. fennory.aspx also accepts a
// request with no type.
bool Service::knows(const std::string& script, const std::string& type) {
    static const std::map<std::string, std::set<std::string>> known = {
        {"fennory.aspx", {"", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "1001", "1002", "1003",
                          "10031", "1004", "1005", "10051", "1006"}},
        {"APP_ZEL.aspx", {"7", "8", "9", "10", "11", "12", "13", "15", "16", "18", "22", "24", "25", "251", "26"}},
        {"Default.aspx", {"2", "5", "22"}},
        {"shouji.aspx", {"1000", "1015", "1018", "10161", "10162", "10163", "10164"}},
    };
    const auto s = known.find(script);
    return s != known.end() && s->second.count(type) > 0;
}

std::string Service::answer(const std::string& script, const std::string& body) {
    // Held until the reply is built, since the handlers keep pointers into the cart and the orders
    // while they work. The mutex is not recursive, so a handler must not call answer() again.
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string type = field(body, "type");
    if (!knows(script, type)) return "";
    if (script == "fennory.aspx") return fennory(type, body);
    if (script == "APP_ZEL.aspx") return appZel(type, body);
    if (script == "shouji.aspx") return shouji(type, body);
    return userRecord();  // Default.aspx: the three ways of signing in
}

// An unknown id gives an empty merchant with zero amounts, so callers can read the result
// unchecked. Where "unknown" needs a reply of its own, the caller looks in shops_ first.
const Merchant& Service::shop(const std::string& id) const {
    static const Merchant none{};
    const auto m = shops_.find(id);
    return m == shops_.end() ? none : m->second;
}

// ---- fennory.aspx: catalogue, home, account and the shop's page ----

std::string Service::fennory(const std::string& type, const std::string& body) {
    if (type.empty()) return "1";  // the shop-type picker only waits for an answer
    if (type == "1" || type == "2" || type == "3" || type == "4") return "1";  // SMS codes, password reset
    if (type == "11") return userRecord();
    // Counts the buyer's own orders by state, each comparison adding 0 or 1. The starting orders
    // give "0|2|1|1".
    if (type == "5") {
        int unpaid = 0, shipped = 0, received = 0;
        for (const auto& o : orders_) {
            if (!o.mine) continue;
            unpaid += o.state == -2;
            shipped += o.state == 1;
            received += o.state == 2;
        }
        return "0|" + std::to_string(unpaid) + "|" + std::to_string(shipped) + "|" + std::to_string(received);
    }
    if (type == "6") return "|98|1";  // an approved merchant account
    if (type == "7") {
        const Merchant& m = shop(kOwnShop);
        return "0|" + nickname_ + "|" + phone_ + "|" + m.name + "|" + m.kind +
               "|青岛市市南区香港中路10号|370202600012345|5|6222020200112233445";
    }
    if (type == "8") return "0532-88886666";
    if (type == "9") return "100*修复已知问题|优化首页加载速度*https://downloads.example.com/fennory/fennory-1.00.apk";
    if (type == "10") return couponList();
    if (type == "1001") return feed();
    if (type == "1002") return dishList(body);
    if (type == "1003") return merchantList(body);
    if (type == "10031") return favouriteList(body);
    if (type == "1004") return merchantHeader(body);
    if (type == "1005") return backOffice();
    if (type == "1006") return dishDetail(field(body, "ShuCaiID"));
    // Switches one of the own shop's dishes on or off sale; the digit after '*' is the new state,
    // 1 for on sale. A dish taken off leaves the lists, and startCheckout() refuses cart lines
    // that still hold it.
    if (type == "10051") {
        const Dish* d = findDish(field(body, "shucaiid"));
        if (!d || d->shop != kOwnShop) return "0";
        if (onSale(*d)) {
            offSale_.insert(d->id);
            return "1*0";
        }
        offSale_.erase(d->id);
        return "1*1";
    }
    return "";
}

// Fields are read by position, so the empty ones must stay. Name, phone and address come from the
// members that type 11 of APP_ZEL.aspx saves, and so a saved change shows in the next record.
std::string Service::userRecord() const {
    return "u-20261226|1|0.00|" + nickname_ + "|" + phone_ + "|" + addr_ +
           "|0.00|0|0|0|||fennory|RAND-STANDIN-5e1f|0|1|0|0|" + xiaoqu_ + "|" + posX_ + "|" + posY_;
}

// Three sections parted by '^': banners, activity strip and recommended dishes. The 11, 12 and 21
// in the entries starting with 1 are ids in activities(), which dishList() gets back as
// ActivityID; the entry starting with 0 carries a page picture instead.
std::string Service::feed() const {
    std::vector<std::string> recommended;
    const char* labels[] = {"招牌", "新店", "热卖"};
    // Read in step with `labels`, and looked up without a check, so each id must exist in the
    // catalogue.
    const char* picks[] = {"1001", "1002", "1004"};
    for (int i = 0; i < 3; ++i) {
        const Dish& d = *findDish(picks[i]);
        const Merchant& m = shop(d.shop);
        recommended.push_back(std::string(labels[i]) + "|" + m.name + " · " + d.name + "|0|" + money(d.price) + "|" +
                              m.id + "|" + merchantPicture(m));
    }
    return "1|11|Images/banner/banner1.jpg|Images/banner/banner1.jpg*"
           "1|12|Images/banner/banner2.jpg|Images/banner/banner2.jpg^"
           "0|Images/activity/activity1_page.jpg|Images/activity/activity1.jpg*"
           "1|21|Images/activity/activity2.jpg^" +
           join(recommended, "*");
}

// `picture` lands in field 5, counted from 0. The caller chooses it: dishList() passes a picture
// path, setMealRows() a bare dish id.
std::string Service::dishRecord(const Dish& d, const std::string& picture) const {
    const Merchant& m = shop(d.shop);
    return d.name + "|" + m.name + "|" + std::to_string(m.distance) + "|" + money(d.price) + "|" + m.id + "|" +
           picture + "|" + d.id + "|" + std::to_string(d.stock) + "|" + money(d.regular);
}

// The dish page's rows of a set meal, one dish record each: the page reads the
// name, the unit price and field 5, which it both opens as the row's dish and
// fetches as its picture, so field 5 is the dish id (a picture GET of a dish id
// answers the dish's picture, see pictureFile). "" for a single dish.
std::string Service::setMealRows(const Dish& d) const {
    // For 1018 this gives the rows of 1001, 1007 and 1011, on sale or not.
    const SetMeal* meal = findSetMeal(d.id);
    if (!meal) return "";
    std::vector<std::string> rows;
    for (const auto& id : meal->dishes)
        if (const Dish* part = findDish(id)) rows.push_back(dishRecord(*part, part->id));
    return join(rows, "*");
}

// Filters first, then sorts, then cuts the page, so that a page is a slice of the whole sorted
// result. Missing filters let everything through.
std::string Service::dishList(const std::string& body) const {
    const std::string activity = field(body, "ActivityID");
    const std::string shopId = field(body, "shopid");
    const std::string keyword = field(body, "keyword");
    // Category 0 is a real category, and a missing key would also read as 0. The key is therefore
    // looked for in the body, and -1 stands for no category filter.
    const int category = body.find("shucaitype=") == std::string::npos ? -1 : number(field(body, "shucaitype"));
    std::vector<const Dish*> found;
    // An activity brings its dishes in its own order, which stays when no sort is asked for. An
    // unknown activity finds nothing and gives an empty reply.
    if (!activity.empty()) {
        for (const auto& a : activities())
            if (a.id == activity)
                for (const auto& id : a.dishes) found.push_back(findDish(id));
    } else {
        for (const auto& d : dishes()) found.push_back(&d);
    }
    std::vector<const Dish*> kept;
    for (const Dish* d : found) {
        // findDish() gives null for an activity id that is not in the catalogue; such entries are
        // dropped here, before anything reads them.
        if (!d || !onSale(*d)) continue;
        if (!shopId.empty() && shopId != "-1" && d->shop != shopId) continue;
        if (category >= 0 && d->category != category) continue;
        if (!keyword.empty() && !contains(d->name, keyword) && !contains(shop(d->shop).name, keyword)) continue;
        kept.push_back(d);
    }
    const bool asc = field(body, "asc") == "1";
    switch (number(field(body, "paixu"))) {
        case 1: sortBy(kept, asc, [](const Dish* d) { return d->sales; }); break;
        case 2: sortBy(kept, asc, [this](const Dish* d) { return shop(d->shop).rating; }); break;
        case 3: sortBy(kept, asc, [](const Dish* d) { return d->price; }); break;
        default: break;
    }
    std::vector<std::string> records;
    for (const Dish* d : page(kept, field(body, "pageindex"), kPage)) records.push_back(dishRecord(*d, dishPicture(*d)));
    return join(records, "*");
}

// The featured dish is the shop's first one on sale in catalogue order, as "红烧肉^28.00^1001" for
// shop 101, whose reduction reads "满50减8". With no dish on sale or no reduction the field is empty
// but keeps its place.
std::string Service::merchantRecord(const Merchant& m) const {
    std::string featured;
    for (const auto& d : dishes())
        if (d.shop == m.id && onSale(d)) {
            featured = d.name + "^" + money(d.price) + "^" + d.id;
            break;
        }
    const std::string reduction =
        m.reduceOver > 0 ? "满" + std::to_string(m.reduceOver) + "减" + std::to_string(m.reduceBy) : "";
    return m.id + "|" + m.name + "|" + decimal1(m.rating) + "|" + std::to_string(m.sales) + "|" +
           std::to_string(m.distance) + "|" + std::to_string(m.minOrder) + "|" + std::to_string(m.fee) + "|" +
           std::to_string(m.minutes) + "|" + m.promo + "|" + reduction + "|" + featured + "|" + merchantPicture(m);
}

std::string Service::merchantList(const std::string& body) const {
    const std::string keyword = field(body, "keyword");
    std::vector<const Merchant*> kept;
    // The catalogue gives the order of the shops and shop() their current values, so a changed fee
    // or minimum order shows in the list.
    for (const auto& c : merchants()) {
        const Merchant& m = shop(c.id);
        // A shop matches by its own name or by any dish it has on sale: "拉面" finds shop 104
        // through its noodles, though the shop's name lacks the word.
        bool match = keyword.empty() || contains(m.name, keyword);
        for (const auto& d : dishes())
            match = match || (d.shop == m.id && onSale(d) && contains(d.name, keyword));
        if (match) kept.push_back(&m);
    }
    const bool asc = field(body, "asc") == "1";
    switch (number(field(body, "paixu"))) {
        case 1: sortBy(kept, asc, [](const Merchant* m) { return m->sales; }); break;
        case 2: sortBy(kept, asc, [](const Merchant* m) { return m->rating; }); break;
        // A shop has no single price, so the price sort uses its minimum order.
        case 3: sortBy(kept, asc, [](const Merchant* m) { return m->minOrder; }); break;
        default: break;
    }
    std::vector<std::string> records;
    for (const Merchant* m : page(kept, field(body, "pageindex"), kPage)) records.push_back(merchantRecord(*m));
    return join(records, "*");
}

std::string Service::favouriteList(const std::string& body) const {
    std::vector<std::string> records;
    // With two to a page, the starting three favourites fill page 0 and leave one shop for page 1.
    for (const auto& id : page(favourites_, field(body, "pageindex"), kFavouritePage))
        records.push_back(merchantRecord(shop(id)));
    return join(records, "*");
}

std::string Service::merchantHeader(const std::string& body) const {
    const std::string id = field(body, "shopid");
    if (!shops_.count(id)) return "";
    const Merchant& m = shop(id);
    // The favourite flag is set only for a request that carries a user id.
    const bool favourite = !field(body, "userid").empty() &&
                           std::find(favourites_.begin(), favourites_.end(), id) != favourites_.end();
    return m.name + "|" + decimal1(m.rating) + "|" + std::to_string(m.sales) + "|" + std::to_string(m.distance) + "|" +
           std::to_string(m.openHour) + "|" + std::to_string(m.closeHour) + "|" + std::to_string(m.minOrder) + "|" +
           std::to_string(m.fee) + "|" + std::to_string(m.freeOver) + "|" + merchantBanner(m) + "|" +
           (favourite ? "1" : "0");
}

// Builds the dish page's record, parted by '^', with '|' and '*' left for the lists inside the
// fields. An unknown dish gives "".
std::string Service::dishDetail(const std::string& id) const {
    const Dish* d = findDish(id);
    if (!d) return "";
    const Merchant& m = shop(d->shop);
    int listed = 0;
    for (const auto& x : dishes()) listed += x.shop == m.id && onSale(x);
    // The review figures all derive from the sales so that they agree with each other. Dish 1001
    // with 326 sales has 108 reviews, and its chips show 43, 27, 13 and 10.
    const int reviews = d->sales / 3;
    // A copy is changed for the steps text, because the ingredients field below still needs its
    // commas.
    std::string main = d->main;
    std::replace(main.begin(), main.end(), ',', ' ');
    // Long enough (72 bytes and more) that the dish page's steps box, which
    // grows by a line per 72 bytes, holds all three lines.
    const std::string steps = "备好" + main + "|按店里的做法现做，火候正好|出锅装盒，趁热送达";
    const std::string chips = "1|味道好|" + std::to_string(reviews * 2 / 5) + "*1|分量足|" +
                              std::to_string(reviews / 4) + "*0|包装精美|" + std::to_string(reviews / 8) +
                              "*0|送餐快|" + std::to_string(reviews / 10);
    // Position is meaning here, so the empty entries must stay. The last entry is the feature text
    // up to its first full-width comma, or the whole text if it has none, since substr accepts
    // npos as a length.
    const std::vector<std::string> f = {dishPicture(*d), dishCloseUp(*d), "", d->name, money(d->price),
                                        std::to_string(d->sales), std::to_string(reviews), decimal1(m.rating), chips,
                                        d->about, d->main, d->aux, steps, "30", "2", setMealRows(*d), m.name, m.id,
                                        decimal1(m.rating), std::to_string(m.sales), std::to_string(listed),
                                        findSetMeal(d->id) ? "4" : "1", "",
                                        d->taste, d->about.substr(0, d->about.find("，"))};
    return join(f, "^");
}

std::string Service::backOffice() const {
    const Merchant& m = shop(kOwnShop);
    int toShip = 0, inDelivery = 0;
    // Counts every order placed with the own shop, the app user's own included, whatever `mine`
    // says.
    for (const auto& o : orders_) {
        if (o.shop != kOwnShop) continue;
        toShip += o.state == 0;
        inDelivery += o.state == 1;
    }
    std::vector<std::string> rows;
    // Dishes off sale are listed too, marked -1, so that the shop can put them back.
    for (const auto& d : dishes())
        if (d.shop == kOwnShop)
            rows.push_back(d.id + "|" + d.name + "|" + money(d.price) + "|" + money(d.regular) + "|" +
                           (onSale(d) ? "1" : "-1"));
    // The suggested withdrawal is the balance in whole units, at most 600: a balance of 523.40
    // suggests 523.
    const int prefill = std::min(600, static_cast<int>(balance_));
    return merchantPicture(m) + "|" + m.name + "|" + money(balance_) + "|0|" + std::to_string(m.openHour) + "|" +
           std::to_string(m.closeHour) + "|" + std::to_string(m.minOrder) + "|" + std::to_string(m.fee) + "|" +
           std::to_string(m.freeOver) + "|" + std::to_string(toShip) + "|" + std::to_string(inDelivery) + "|" +
           std::to_string(prefill) + "|" + (open_ ? "0" : "1") + "^" + join(rows, "*");
}

// Used coupons stay in the list with a 0 in the fourth field.
std::string Service::couponList() const {
    std::vector<std::string> rows;
    for (const auto& c : coupons_)
        rows.push_back(c.id + "|" + c.code + "|" + std::to_string(c.amount) + "|" + (c.usable ? "1" : "0") + "|0|0|" +
                       std::to_string(c.minimum) + "|" + c.from + "|" + c.to);
    return join(rows, "*");
}

// ---- APP_ZEL.aspx: cart, checkout, orders, reviews, favourites, address ----

std::string Service::appZel(const std::string& type, const std::string& body) {
    const bool signedIn = !field(body, "userid").empty();
    if (type == "8") return signedIn ? cartLines() : "";
    if (type == "9") return signedIn ? addToCart(field(body, "ShangPinID")) : "0";
    if (type == "13") return changeQuantity(field(body, "OrderDetailID"), number(field(body, "Num")));
    if (type == "15") return startCheckout(field(body, "OrderDetailIDs"));
    if (type == "12") {
        // shops_ is searched directly because shop() would report an unknown id as 0 metres away.
        const auto m = shops_.find(field(body, "shopid"));
        return m == shops_.end() ? "-1" : std::to_string(m->second.distance);
    }
    if (type == "18") return submit(body);
    if (type == "22") {
        // Takes up an unpaid order again and gives the same hand-over as a new checkout. No draft
        // is made, and the order is placed by type 18 as usual.
        Order* o = findOrder(field(body, "orderid"));
        if (!o || o->state != -2) return "-2";
        if (!open_ && o->shop == kOwnShop) return "-3";
        return handOver({o});
    }
    if (type == "25" || type == "251") return signedIn ? orderList(body, type == "251") : "";
    if (type == "26") return changeOrderState(field(body, "OrderID"), number(field(body, "OrderState")));
    if (type == "24") {
        const std::string id = field(body, "OrderID");
        const auto o = std::find_if(orders_.begin(), orders_.end(), [&](const Order& x) { return x.id == id; });
        if (o == orders_.end()) return "0";
        orders_.erase(o);
        return "1";
    }
    // The reply shows the first dish's picture and the names of all dishes, so an order without
    // lines is turned away before front() is used.
    if (type == "7") {
        const Order* o = findOrder(field(body, "OrderID"));
        if (!o || o->lines.empty()) return "";
        const Dish* d = findDish(o->lines.front().dish);
        std::vector<std::string> names;
        for (const auto& l : o->lines) names.push_back(findDish(l.dish)->name);
        return o->shop + "|" + dishPicture(*d) + "|" + shop(o->shop).name + "：" + join(names, "、");
    }
    if (type == "10") {
        Order* o = findOrder(field(body, "OrderID"));
        // Only a received order moves on to 3, so a repeated request gets "0".
        if (!o || o->state != 2) return "0";
        o->state = 3;
        return "1";
    }
    // Adds or removes a favourite. "1" means it is now one; "0" means it was removed or the shop
    // is unknown. New favourites go to the end of the list.
    if (type == "16") {
        const std::string id = field(body, "shopid");
        if (!shops_.count(id)) return "0";
        const auto f = std::find(favourites_.begin(), favourites_.end(), id);
        if (f != favourites_.end()) {
            favourites_.erase(f);
            return "0";
        }
        favourites_.push_back(id);
        return "1";
    }
    if (type == "11") {
        // All six values are overwritten together, so a key missing from the body empties its
        // value.
        nickname_ = field(body, "nickname");
        phone_ = field(body, "phone");
        addr_ = field(body, "addr");
        xiaoqu_ = field(body, "xiaoqu");
        posX_ = field(body, "pos_x");
        posY_ = field(body, "pos_y");
        return "1";
    }
    return "";
}

// Counts pieces, not lines: the starting cart has four lines and gives 5.
int Service::cartCount() const {
    int n = 0;
    for (const auto& l : cart_) n += l.num;
    return n;
}

// The separators swap roles here: '*' parts the fields and '|' the lines, unlike the dish and
// merchant lists. Prices come from the catalogue.
std::string Service::cartLines() const {
    std::vector<std::string> rows;
    for (const auto& l : cart_) {
        const Dish& d = *findDish(l.dish);
        const Merchant& m = shop(d.shop);
        rows.push_back(dishPicture(d) + "*" + d.name + "*" + money(d.price) + "*0*" + std::to_string(l.num) + "*" +
                       d.id + "*" + l.id + "*" + m.name + "*" + m.id);
    }
    return join(rows, "|");
}

// A dish already in the cart gains one piece on its line, up to 200; otherwise it gets a line with
// a fresh id. Success gives the pieces in the cart, at least 1, so "0" can only mean refusal.
std::string Service::addToCart(const std::string& id) {
    const Dish* d = findDish(id);
    if (!d || !onSale(*d) || d->stock < 1) return "0";
    const auto l = std::find_if(cart_.begin(), cart_.end(), [&](const CartLine& x) { return x.dish == id; });
    if (l != cart_.end())
        l->num = std::min(200, l->num + 1);
    else
        cart_.push_back({std::to_string(nextLine_++), id, 1});
    return std::to_string(cartCount());
}

std::string Service::changeQuantity(const std::string& line, int num) {
    const auto l = std::find_if(cart_.begin(), cart_.end(), [&](const CartLine& x) { return x.id == line; });
    if (l == cart_.end()) return "0";
    // Zero or less removes the line, and number() also gives 0 for a missing Num. Larger amounts
    // stop at 200, as in addToCart().
    if (num <= 0)
        cart_.erase(l);
    else
        l->num = std::min(200, num);
    return "1";
}

// The pointer aims into orders_, so use it before an order is added or erased. Null means no such
// order.
Service::Order* Service::findOrder(const std::string& id) {
    for (auto& o : orders_)
        if (o.id == id) return &o;
    return nullptr;
}

// What an order costs: the dishes, the delivery fee unless the order reaches
// the shop's free-delivery amount, less its full reduction and its coupon.
Service::Bill Service::bill(const Order& o) const {
    const Merchant& m = shop(o.shop);
    Bill b;
    for (const auto& l : o.lines) b.subtotal += l.price * l.num;
    // Both thresholds are compared with the dishes' subtotal alone, before anything is taken off,
    // and 0 switches a threshold off. Two of 1001 and one of 1003 make 68.00 at shop 101, which
    // frees delivery (from 50) and takes 8 off.
    b.fee = m.freeOver > 0 && b.subtotal >= m.freeOver ? 0 : m.fee;
    b.reduction = m.reduceOver > 0 && b.subtotal >= m.reduceOver ? m.reduceBy : 0;
    // The usable flag is left out of account on purpose: submit() marks the coupon as used before
    // it asks for the total, and the order must still get its discount.
    for (const auto& c : coupons_)
        if (c.id == o.coupon) b.coupon = c.amount;
    return b;
}

// The checkout prepares one draft order per merchant of the chosen lines,
// each with the best coupon not yet used; the cart changes only when the
// orders are placed (type 18).
std::string Service::startCheckout(const std::string& lineIds) {
    std::vector<CartLine> chosen;
    // Ids that are not in the cart are skipped, and only a choice with no line left is refused.
    for (const auto& id : splitOn(lineIds, '|'))
        for (const auto& l : cart_)
            if (l.id == id) chosen.push_back(l);
    if (chosen.empty()) return "-2";
    // All lines are checked before the first draft is made, so a refusal leaves no orders behind.
    for (const auto& l : chosen) {
        const Dish& d = *findDish(l.dish);
        if (!onSale(d)) return "-4|" + d.name;
        if (d.shop == kOwnShop && !open_) return "-3";
    }
    // Shops keep the order in which their first line was chosen; the drafts and the hand-over
    // follow it.
    std::vector<std::string> shopsInOrder;
    for (const auto& l : chosen) {
        const std::string s = findDish(l.dish)->shop;
        if (std::find(shopsInOrder.begin(), shopsInOrder.end(), s) == shopsInOrder.end()) shopsInOrder.push_back(s);
    }
    const std::string receiver = nickname_ + ":" + phone_ + ":" + xiaoqu_ + addr_;
    std::vector<std::string> made;
    for (const auto& s : shopsInOrder) {
        Order o{"20261226" + std::to_string(nextOrder_++), s, true, kDraft, receiver, "", "", {}, "", {}};
        for (const auto& l : chosen) {
            const Dish& d = *findDish(l.dish);
            if (d.shop != s) continue;
            // The price is copied into the order, and the cart line's id is kept so that submit()
            // can take just these lines out of the cart.
            o.lines.push_back({d.id, l.num, d.price});
            o.cartLines.push_back(l.id);
        }
        const double subtotal = bill(o).subtotal;
        const Coupon* best = nullptr;
        // Picks the largest usable coupon whose minimum the subtotal reaches, the first one on a
        // tie. Coupons stay usable until submit(), so those given to earlier drafts of this
        // checkout must be skipped here. From the starting cart, shop 101 with 68.00 takes coupon
        // 2, and shop 102 with 68.50 then gets none.
        for (const auto& c : coupons_) {
            const bool taken = std::any_of(made.begin(), made.end(), [&](const std::string& id) {
                return findOrder(id)->coupon == c.id;
            });
            if (c.usable && !taken && subtotal >= c.minimum && (!best || c.amount > best->amount)) best = &c;
        }
        if (best) o.coupon = best->id;
        orders_.push_back(o);
        made.push_back(o.id);
    }
    // Pointers are fetched only after the last draft is added, because adding an order may move
    // the others; until then the drafts are known by id.
    std::vector<const Order*> orders;
    for (const auto& id : made) orders.push_back(findOrder(id));
    return handOver(orders);
}

// The checkout hand-over: the lines grouped by merchant, then the amounts of
// all the orders together, their ids, the last merchant's id and the name
// every merchant header shows (the merchant's, or the count of merchants when
// the lines come from several: the header's amounts are then theirs together).
std::string Service::handOver(const std::vector<const Order*>& orders) const {
    // `orders` must not be empty, as front() and back() are used below. startCheckout() ensures it
    // by refusing an empty choice, and type 22 passes exactly one.
    std::vector<std::string> items, ids;
    Bill sum;
    int reduceOver = 0;
    for (const Order* o : orders) {
        for (const auto& l : o->lines) {
            const Dish& d = *findDish(l.dish);
            // The doubled separator leaves the fifth field empty and so keeps the shop id in the
            // sixth.
            items.push_back(d.name + kItem + dishPicture(d) + kItem + money(l.price) + kItem + std::to_string(l.num) +
                            kItem + kItem + o->shop);
        }
        const Bill b = bill(*o);
        sum.subtotal += b.subtotal;
        sum.fee += b.fee;
        sum.reduction += b.reduction;
        sum.coupon += b.coupon;
        // One threshold stands for all the orders: that of the first one that earned a reduction,
        // or 0 if none did.
        if (b.reduction > 0 && reduceOver == 0) reduceOver = shop(o->shop).reduceOver;
        ids.push_back(o->id);
    }
    const std::string name =
        orders.size() == 1 ? shop(orders.front()->shop).name : "共" + std::to_string(orders.size()) + "家商户";
    // The whole starting cart gives fee 5.00, subtotal 136.50, threshold 50.00, reduction 8.00 and
    // coupon 5.00, a total of 128.50, and the last shop is 102. The ids are joined by ',', which
    // submit() splits on.
    const std::string shopSection = money(sum.fee) + "|0|" + money(sum.subtotal) + "|" + money(reduceOver) + "|" +
                                    money(sum.reduction) + "|" + money(sum.coupon) + "|" + join(ids, ",") + "|" +
                                    money(sum.total()) + "|" + orders.back()->shop + "|" + name;
    return join(items, kLine) + kSection + shopSection + kSection + kSendTimes;
}

// The orders are placed with their address (a draft's lines leave the cart).
// The stand-in is also the payment service: the desktop host reports every
// payment as made, so a placed order counts as paid and its coupon as used.
std::string Service::submit(const std::string& body) {
    const std::string receiver = field(body, "NickName") + ":" + field(body, "Phone") + ":" + field(body, "Address");
    double amount = 0;
    int paid = 0;
    for (const auto& id : splitOn(field(body, "OrderIDs"), ',')) {
        Order* o = findOrder(id);
        // Unknown orders and those already placed are skipped, so sending the same ids twice
        // neither places nor counts them again.
        if (!o || (o->state != -2 && o->state != kDraft)) continue;
        // This loop must run before the next one. Once the order's own coupon is marked as used,
        // this test would take it for one spent elsewhere and drop it.
        for (auto& c : coupons_)
            if (c.id == o->coupon && !c.usable) o->coupon.clear();  // used meanwhile by another order
        for (auto& c : coupons_)
            if (c.id == o->coupon) c.usable = false;
        for (const auto& line : o->cartLines)
            cart_.erase(std::remove_if(cart_.begin(), cart_.end(), [&](const CartLine& l) { return l.id == line; }),
                        cart_.end());
        o->cartLines.clear();
        // The total is taken after the coupon is settled, since losing it raises the amount.
        amount += bill(*o).total();
        o->receiver = receiver;
        o->state = 0;
        ++paid;
    }
    // "0" tells that no order was placed; a placed one gives an amount with two decimals.
    return paid ? money(amount) : "0";
}

std::string Service::orderList(const std::string& body, bool merchantView) const {
    const int tab = number(field(body, "OrderState"));
    // The states each tab shows: buyer 待付款, 待发货, 待收货, 已完结; merchant 待发货, 配送中, 已完成.
    auto shows = [&](int state) {
        // The merchant has no unpaid tab, so its tabs are shifted by one: merchant tab 0 shows
        // paid orders, as buyer tab 1 does.
        const int t = merchantView ? tab + 1 : tab;
        switch (t) {
            case 0: return state == -2;
            case 1: return state == 0;
            case 2: return state == 1;
            default: return state == 2 || state == 3 || state == 99;
        }
    };
    std::vector<std::string> entries;
    for (auto o = orders_.rbegin(); o != orders_.rend(); ++o) {
        if ((merchantView ? o->shop != kOwnShop : !o->mine) || !shows(o->state)) continue;
        // Each dish line becomes an entry of its own that repeats the order's fields, so an order
        // with two dishes gives two entries with the same id.
        for (const auto& l : o->lines) {
            const Dish& d = *findDish(l.dish);
            const std::vector<std::string> f = {o->id,  std::to_string(o->state), o->logistics, o->waybill,
                                                dishPicture(d), d.name, money(l.price), "", std::to_string(l.num),
                                                d.id,   o->shop, shop(o->shop).name, o->receiver};
            entries.push_back(join(f, kItem));
        }
    }
    return join(entries, kLine);
}

// 2 the buyer confirms a shipped order (its money reaches the shop),
// 1 the shop ships a paid one, 99 the shop refuses it.
std::string Service::changeOrderState(const std::string& id, int state) {
    Order* o = findOrder(id);
    if (!o) return "0";
    // The order must be in state 1, so a repeated confirmation gets "0" and the money is added
    // once. Only the own shop has a balance here: its shipped order of 26.00 and 9.00 stays below
    // 50, pays the fee of 3 and adds 38.00.
    if (state == 2 && o->state == 1) {
        o->state = 2;
        if (o->shop == kOwnShop) balance_ += bill(*o).total();
        return "1";
    }
    // Shipping and refusing both start from a paid order of the own shop, so a refused order
    // cannot be shipped later, nor a shipped one refused.
    if ((state == 1 || state == 99) && o->state == 0 && o->shop == kOwnShop) {
        o->state = state;
        if (state == 1) {
            o->logistics = "顺丰";
            o->waybill = "SF" + o->id;
        }
        return "1";
    }
    return "0";
}

// ---- shouji.aspx: the shop's application, open state, withdrawal, settings ----

std::string Service::shouji(const std::string& type, const std::string& body) {
    if (type == "1000") return "1";
    if (type == "1015") {
        open_ = !open_;
        // The digit after '*' is 1 when the shop is now closed, the same flag that ends the head
        // of backOffice(). While it is closed, a checkout with its dishes gets "-3".
        return open_ ? "1*0" : "1*1";
    }
    if (type == "1018") return withdraw(field(body, "shenqingtixian"));
    // Only the four setting types get this far, because knows() has turned away the others.
    return settings(type, body);
}

std::string Service::withdraw(const std::string& text) {
    const double amount = std::atof(text.c_str());
    // The order of the checks decides the reply: a pending withdrawal is reported before the new
    // amount is looked at. Unreadable text counts as 0 and so falls under the minimum of 500,
    // while the whole balance may be taken.
    if (pendingWithdrawal_ > 0) return "2|" + money(pendingWithdrawal_);
    if (amount < 500) return "3";
    if (amount > balance_) return "0";
    pendingWithdrawal_ = amount;
    balance_ -= amount;
    return "1|" + money(amount) + "|" + money(balance_);
}

// The four settings: "1" when taken, else "0" and the values the shop keeps.
std::string Service::settings(const std::string& type, const std::string& body) {
    // A reference into shops_, where the constructor put the own shop, so a change shows at once
    // in lists, headers and bills.
    Merchant& m = shops_[kOwnShop];
    if (type == "10161") {
        const std::string from = field(body, "peisongshijian1"), to = field(body, "peisongshijian2");
        // Both hours are checked before either is stored, so a refused request changes neither. 24
        // is allowed as the end of the day.
        if (!isNumber(from) || !isNumber(to) || number(from) > 24 || number(to) > 24)
            return "0|" + std::to_string(m.openHour) + "|" + std::to_string(m.closeHour);
        m.openHour = number(from);
        m.closeHour = number(to);
        return "1";
    }
    const char* key = type == "10162" ? "peisongfei" : type == "10163" ? "qisongjia" : "mianpeisong";
    // The conditional yields the member itself, not a copy, so the assignment below changes the
    // shop. Its cases must match those of `key` above; 10164 is the one left over in both.
    int& value = type == "10162" ? m.fee : type == "10163" ? m.minOrder : m.freeOver;
    const std::string text = field(body, key);
    // Only whole numbers are taken: "3.5" as the fee is refused, and the reply gives back the fee
    // in force.
    if (!isNumber(text)) return "0|" + std::to_string(value);
    value = number(text);
    return "1";
}

}  // namespace standin
