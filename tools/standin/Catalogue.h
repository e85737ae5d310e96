#pragma once
// The stand-in's one catalogue: its merchants, their dishes, the promotions
// and the home feed. Every reply of the stand-in is made from these tables,
// and fennory-standin-pics draws each picture named here with its own name.
#include <string>
#include <vector>

namespace standin {

// How a picture of a dish is drawn (its plate); the name is written on it.
enum class Look { Pork, Fish, Greens, Pancake, Soup, Noodles, Dumplings, Skewers, Dessert, Porridge };

struct Merchant {
    std::string id;
    std::string name;
    std::string kind;  // shop type, as in the application form
    double rating;
    int sales;
    int distance;  // metres from the buyer's position
    int minOrder;
    int fee;
    int freeOver;  // an order of at least this much is delivered free
    int minutes;   // delivery time
    int openHour;
    int closeHour;
    std::string promo;  // the card's first promotion line (no arithmetic in it)
    int reduceOver;     // full reduction: at least reduceOver gives reduceBy off; 0 = none
    int reduceBy;
    std::string slogan;  // written on the merchant page's banner
    unsigned colour;     // the sign's awning, 0xRRGGBB
};

struct Dish {
    std::string id;
    std::string shop;
    std::string name;
    int category;  // 0 荤菜, 1 素菜, 2 汤羹, 3 凉菜, 4 套餐
    double price;
    double regular;
    int stock;
    int sales;
    Look look;
    std::string taste;
    std::string main;  // main ingredients, ',' between them
    std::string aux;   // auxiliary ingredients
    std::string about;  // the feature text
};

// A promotion list (ActivityCaipin) and the dishes on it.
struct Activity {
    std::string id;
    std::vector<std::string> dishes;
};

inline const std::vector<Merchant>& merchants() {
    static const std::vector<Merchant> m = {
        {"101", "老张家常菜", "家常菜", 4.6, 1268, 850, 20, 3, 50, 35, 9, 21, "现炒现送", 50, 8, "家常味道 现做现送", 0xD63031},
        {"102", "渔家小院", "海鲜", 4.8, 532, 1200, 30, 5, 100, 45, 10, 22, "当日海鲜", 100, 15, "当日海鲜 清蒸原味", 0x1E88E5},
        {"103", "山东煎饼铺", "小吃", 4.3, 2890, 430, 10, 0, 0, 20, 6, 14, "现摊现卖", 0, 0, "杂粮现摊 香脆可口", 0xF57C00},
        {"104", "小城面馆", "面食", 4.1, 960, 1500, 15, 2, 40, 30, 7, 20, "手工拉面", 0, 0, "手工拉面 骨汤慢熬", 0x6D4C41},
        {"105", "海边烧烤", "烧烤", 4.5, 1733, 2100, 40, 6, 120, 50, 17, 24, "夜宵营业", 80, 10, "炭火现烤 夜宵首选", 0x37474F},
        {"106", "青岛饺子馆", "饺子", 3.9, 415, 680, 20, 4, 60, 40, 10, 21, "", 0, 0, "手工包制 鲜肉馅足", 0x2E7D32},
        {"107", "街角甜品", "甜品", 4.7, 288, 900, 15, 3, 40, 25, 11, 23, "第二份半价", 0, 0, "鲜果甜品 清凉一夏", 0xAD1457},
        {"108", "粥铺小厨", "粥品", 4.0, 640, 1300, 12, 2, 30, 30, 6, 21, "", 30, 3, "小火慢熬 暖胃好粥", 0x8D6E63},
    };
    return m;
}

inline const std::vector<Dish>& dishes() {
    static const std::vector<Dish> d = {
        {"1001", "101", "红烧肉", 0, 28.00, 32.00, 20, 326, Look::Pork, "咸甜", "五花肉,冰糖", "生姜,八角,料酒,生抽",
         "精选三层五花肉，肥瘦相间，冰糖小火炒出红亮的糖色，慢炖一个小时，软糯入味、肥而不腻，拌饭一绝。"},
        {"1003", "101", "蒜蓉西兰花", 1, 12.00, 12.00, 35, 210, Look::Greens, "清淡", "西兰花", "大蒜,盐",
         "西兰花焯水后大火快炒，蒜香浓郁，颜色翠绿，清爽不油腻。"},
        {"1005", "101", "回锅肉", 0, 26.00, 26.00, 12, 188, Look::Pork, "香辣", "五花肉,青蒜", "豆瓣酱,甜面酱",
         "先煮后炒，肉片卷成灯盏窝，豆瓣酱炒出红油，配青蒜同炒，咸鲜微辣。"},
        {"1007", "101", "清炒时蔬", 1, 10.00, 10.00, 30, 150, Look::Greens, "清淡", "时令青菜", "大蒜",
         "每日清晨采买的时令青菜，清炒保留本味。"},
        {"1008", "101", "糖醋里脊", 0, 26.00, 30.00, 12, 175, Look::Pork, "酸甜", "猪里脊", "番茄酱,白醋,白糖",
         "里脊挂糊炸至金黄，裹上酸甜汁，外酥里嫩。"},
        {"1011", "101", "番茄蛋汤", 2, 9.00, 9.00, 40, 96, Look::Soup, "鲜", "番茄,鸡蛋", "葱花",
         "番茄炒出汁后加水煮开，淋入蛋液，酸甜开胃。"},
        {"1017", "101", "凉拌黄瓜", 3, 8.00, 8.00, 25, 120, Look::Greens, "酸辣", "黄瓜", "大蒜,香醋,辣油",
         "黄瓜拍碎，蒜泥香醋凉拌，爽脆解腻。"},
        {"1018", "101", "家常套餐", 4, 39.00, 47.00, 10, 88, Look::Pork, "咸鲜", "红烧肉,清炒时蔬,米饭", "番茄蛋汤",
         "一份红烧肉、一份清炒时蔬、一碗番茄蛋汤，配一碗米饭，一人吃饱。"},
        {"1002", "102", "清蒸鲈鱼", 0, 46.50, 46.50, 8, 142, Look::Fish, "鲜", "鲈鱼", "葱,姜,蒸鱼豉油",
         "当日鲜活鲈鱼，大火清蒸八分钟，淋热油与豉油，肉质细嫩。"},
        {"1006", "102", "鲜虾豆腐汤", 2, 22.00, 25.00, 15, 99, Look::Soup, "鲜", "鲜虾,嫩豆腐", "葱花,白胡椒",
         "鲜虾与嫩豆腐同煮，汤色奶白，鲜美暖胃。"},
        {"1009", "102", "海鲜疙瘩汤", 2, 22.00, 22.00, 9, 76, Look::Soup, "鲜", "面粉,虾仁,蛤蜊", "青菜,鸡蛋",
         "面疙瘩配当日海鲜，青岛人的家常味道。"},
        {"1004", "103", "杂粮煎饼", 1, 8.00, 8.00, 50, 860, Look::Pancake, "咸香", "杂粮面糊,鸡蛋", "薄脆,葱花,甜面酱",
         "杂粮面糊现摊，加鸡蛋和薄脆，香脆可口。"},
        {"1019", "103", "豆浆", 2, 3.00, 3.00, 60, 540, Look::Soup, "清甜", "黄豆", "白糖",
         "现磨黄豆豆浆，豆香浓郁。"},
        {"1012", "104", "牛肉拉面", 0, 18.00, 18.00, 30, 420, Look::Noodles, "鲜香", "手工拉面,牛肉", "香菜,蒜苗,辣油",
         "手工现拉的面条，配牛骨慢熬的清汤和大片牛肉。"},
        {"1013", "105", "烤生蚝", 0, 36.00, 36.00, 20, 310, Look::Skewers, "蒜香", "生蚝", "蒜蓉,粉丝",
         "当日生蚝炭火现烤，蒜蓉粉丝铺满，鲜嫩多汁。"},
        {"1010", "105", "凉拌海蜇", 3, 18.00, 20.00, 14, 130, Look::Greens, "酸辣", "海蜇皮,黄瓜", "香醋,蒜",
         "海蜇切丝凉拌，爽口开胃。"},
        {"1020", "105", "烤羊肉串", 0, 30.00, 30.00, 40, 520, Look::Skewers, "孜然", "羊肉", "孜然,辣椒面",
         "新鲜羊腿肉穿串，炭火烤制，十串一份。"},
        {"1014", "106", "鲅鱼水饺", 0, 25.00, 25.00, 25, 260, Look::Dumplings, "鲜", "鲅鱼,韭菜", "面粉",
         "鲅鱼肉手工剁馅，皮薄馅足，一份二十个。"},
        {"1015", "107", "杨枝甘露", 1, 16.00, 16.00, 30, 190, Look::Dessert, "香甜", "芒果,西柚,西米", "椰浆",
         "新鲜芒果与西柚，配椰浆西米，冰凉爽口。"},
        {"1016", "108", "皮蛋瘦肉粥", 2, 12.00, 12.00, 30, 240, Look::Porridge, "咸鲜", "大米,皮蛋,猪肉", "姜丝,葱花",
         "大米小火熬足两小时，加入皮蛋和瘦肉，绵密暖胃。"},
        {"1021", "103", "煎饼豆浆套餐", 4, 10.00, 11.00, 40, 310, Look::Pancake, "咸香", "杂粮煎饼,豆浆", "",
         "一套杂粮煎饼配一杯现磨豆浆，早餐一份刚好。"},
    };
    return d;
}

// The set meals (category 4) and the dishes each contains, all of its own
// shop. A set meal's regular price is what its dishes cost one by one.
struct SetMeal {
    std::string id;
    std::vector<std::string> dishes;
};

inline const std::vector<SetMeal>& setMeals() {
    static const std::vector<SetMeal> s = {
        {"1018", {"1001", "1007", "1011"}},  // 红烧肉, 清炒时蔬, 番茄蛋汤
        {"1021", {"1004", "1019"}},          // 杂粮煎饼, 豆浆
    };
    return s;
}

// The promotions the home banners and activity strip open.
inline const std::vector<Activity>& activities() {
    static const std::vector<Activity> a = {
        {"11", {"1001", "1002", "1004", "1012", "1013", "1014", "1015"}},  // 招牌美食
        {"12", {"1003", "1007", "1017", "1010", "1015"}},                  // 时令鲜蔬
        {"21", {"1011", "1006", "1009", "1019", "1016"}},                  // 暖心汤粥
    };
    return a;
}

inline const Merchant* findMerchant(const std::string& id) {
    for (const auto& m : merchants())
        if (m.id == id) return &m;
    return nullptr;
}

inline const Dish* findDish(const std::string& id) {
    for (const auto& d : dishes())
        if (d.id == id) return &d;
    return nullptr;
}

inline const SetMeal* findSetMeal(const std::string& id) {
    for (const auto& s : setMeals())
        if (s.id == id) return &s;
    return nullptr;
}

// Picture paths, relative to the service base URL. The app caches pictures by
// the last part of the path, so every file name is unique across folders.
inline std::string dishPicture(const Dish& d) { return "Images/caipin/dish" + d.id + ".jpg"; }
inline std::string dishCloseUp(const Dish& d) { return "Images/caipin/dish" + d.id + "-2.jpg"; }
inline std::string merchantPicture(const Merchant& m) { return "Images/shangjia/shop" + m.id + ".jpg"; }
inline std::string merchantBanner(const Merchant& m) { return "Images/shangjia/shop" + m.id + "-banner.jpg"; }

// The file a picture GET answers. A set meal's row on the dish page names its
// dish by id, and the page fetches the row's picture by that same field: a bare
// dish id stands for that dish's picture.
inline std::string pictureFile(const std::string& path) {
    const Dish* d = findDish(path);
    return d ? dishPicture(*d) : path;
}

}  // namespace standin
