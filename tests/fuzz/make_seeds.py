#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets (tests/fuzz/corpus/<target>/).

    tests/fuzz/make_seeds.py [STANDIN]

The layouts are described at the top of FuzzChecks.h. Re-running rewrites
the seeds named here and leaves other files in the corpus alone. The screens
seeds carry the service stand-in's replies: STANDIN is its program (default
build/tools/standin/fennory-standin below the checkout), asked for one reply
at a time with --answer.
"""
import argparse
import os
import struct
import subprocess
import sys
import urllib.parse
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))


def dish(i, picture="Images/dish/201506/good.png", stock="5", price="12.50", regular="15.00"):
    names = ["鱼香肉丝", "宫保鸡丁", "麻婆豆腐", "红烧排骨"]
    return "|".join([names[i % 4], "小厨", str(120 + i), price, "s7", picture, "d%d" % i, stock, regular])


def merchant(i, picture="Images/shop/good.png", discount="全场9折", reduction="满30减5", featured="鱼香肉丝^18.00^d3"):
    return "|".join(["s%d" % i, "青岛人家", "4.5", "120", "350", "20", "5", "30", discount, reduction, featured,
                     picture])


def utf8(s):
    return s.encode("utf-8")


def split_seed(sep, text):
    sep = utf8(sep) if isinstance(sep, str) else sep
    text = utf8(text) if isinstance(text, str) else text
    return bytes([len(sep)]) + sep + text


def piccache_seed(index, saves):
    index = utf8(index)
    out = bytes([len(saves) - 1]) + struct.pack(">H", len(index)) + index
    for path, data in saves:
        path, data = utf8(path), utf8(data)
        out += bytes([len(path)]) + path + bytes([len(data)]) + data
    return out


def card_seed(kind, record, tag=4, x=187, y=300, clip=(0, 0, 750, 1334)):
    return bytes([kind]) + struct.pack(">7h", tag, x, y, *clip) + utf8(record)


def call_seed(name, param):
    name = utf8(name)
    return bytes([0, len(name)]) + name + utf8(param)


def answer_seed(kind, strings, mask=0, floats=(120.38, 36.07), ints=(200, 0)):
    out = bytes([kind, mask]) + struct.pack(">ff", *floats) + struct.pack(">ii", *ints)
    for s in strings:
        out += s.encode("utf-16-le", "surrogatepass") + b"\xff\xff"
    return out


SEEDS = {
    "split": {
        "fields": split_seed("|", "a|b|"),
        "leading": split_seed("|", "|a"),
        "adjacent": split_seed("|", "a||b"),
        "empty-text": split_seed("|", ""),
        "no-separator": split_seed("|", "abc"),
        "marker": split_seed("├0┤", "x├0┤y├0┤"),
        "overlap": split_seed("aa", "aaa"),
        "empty-separator": split_seed("", "a|b"),
        "reply": split_seed("*", "*".join(dish(i) for i in range(6))),
        "record": split_seed("|", dish(3)),
        "chinese-separator": split_seed("中", "青岛中路中"),
        "at-list": split_seed("@", "x@y@@p@"),
    },
    "urlencode": {
        "mixed": utf8("a b&c=中"),
        "marks": utf8("A-z_0.9~+*|%"),
        "empty": b"",
        "all-bytes": bytes(range(256)),
        "number": utf8("1.23457e+06"),
    },
    "piccache": {
        "first-save": piccache_seed("", [("Images/a.jpg", "bytes-a")]),
        "full-index": piccache_seed("".join("*Images/dish/%d.jpg" % i for i in range(200)),
                                    [("Images/dish/new.jpg", "new"), ("Images/dish/0.jpg", "again")]),
        "escapes": piccache_seed("*../outside.jpg*..*x/piclist.txt*x/settings.store*/abs/outside.jpg",
                                 [("../outside.jpg", "x"), ("a/..", "x"), ("a/", "x"), ("", "x"),
                                  ("x/piclist.txt", "x"), ("x/settings.store", "x"), ("a*b.jpg", "x"),
                                  ("..\\outside.jpg", "x")]),
        "same-name": piccache_seed("*a/x.jpg" + "".join("*p/%d.jpg" % i for i in range(199)),
                                   [("b/x.jpg", "shared")]),
        "junk-index": piccache_seed("no star at all", [("plain.png", "")]),
    },
    "cards": {
        "dish-cached": card_seed(0, dish(1)),
        "dish-missing": card_seed(0, dish(2, picture="Images/dish/none.jpg")),
        "dish-broken": card_seed(0, dish(3, picture="Images/bad.jpg", stock="0")),
        "dish-empty-file": card_seed(1, dish(4, picture="empty.png", regular="")),
        "small-cached": card_seed(1, dish(5, price="12", regular="12.00")),
        "small-few-fields": card_seed(1, "只有名字|"),
        "merchant-cached": card_seed(2, merchant(1), tag=1000, x=375, y=700),
        "merchant-no-rows": card_seed(2, merchant(2, discount="", reduction="", featured="a^b"), tag=1001),
        "merchant-odd": card_seed(2, "s1|店|9e9|-5|||||||^^^|../x/good.png", tag=1002, clip=(-10, -10, 0, 0)),
        "empty-record": card_seed(0, ""),
    },
    "bridge": {
        "call": call_seed("InitParams", "null"),
        "call-escapes": call_seed("Ali\"Pay\\", "12.5@d1,d2@u7@1 \"quoted\" \\ 青岛@"),
        "pay": answer_seed(1, ["ok"]),
        "photo": answer_seed(2, ["a", "b", "c"]),
        "location": answer_seed(3, ["0", "x@y", "", "p@"]),
        "login": answer_seed(4, ["uid", "token", "7200", "昵称", ""], ints=(998, 0)),
        "share": answer_seed(5, [], ints=(1, 0)),
        "places": answer_seed(6, ["ok", "a@b", "c", "五四广场@台东", "36.06@36.07", "120.38@120.35"]),
        "nulls": answer_seed(3, ["", "", "", ""], mask=0x0F),
        "unbound": answer_seed(6, ["error"], mask=0x40),
        "surrogates": answer_seed(6, ["ok", "😀@x", "\ud800@\udc00", "", "", ""]),
    },
}


def png(width, height, color_type=6, rows=None, palette=None):
    """A PNG of the given size: RGBA (6), RGB (2) or paletted (3) pixels."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    channels = {6: 4, 2: 3, 3: 1}[color_type]
    if rows is None:
        rows = b"".join(b"\x00" + bytes((x * 37 + y * 11) % 256 for x in range(width * channels))
                        for y in range(height))
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, color_type, 0, 0, 0))
    if palette:
        out += chunk(b"PLTE", palette)
    return out + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def claiming(picture, width, height):
    return picture[:16] + struct.pack(">II", width, height) + picture[24:]


def jpeg_header(width, height):
    return (b"\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"
            b"\xff\xc0\x00\x11\x08" + struct.pack(">HH", height, width) + b"\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01")


def routing_seed(flags, tag, body):
    tag, body = utf8(tag), utf8(body)
    return bytes([flags, len(tag)]) + tag + body


def upload_seed(limit_kib, pieces):
    out = bytes([limit_kib - 1])
    for p in pieces:
        p = utf8(p) if isinstance(p, str) else p
        out += bytes([len(p)]) + p
    return out


PICTURES = {
    "rgba": png(8, 8),
    "rgb": png(5, 3, color_type=2),
    "paletted": png(4, 4, color_type=3, palette=b"\x00\x00\x00\xff\x00\x00\x00\xff\x00\x00\x00\xff" * 86),
    "claims-huge": claiming(png(8, 8), 100000, 100000),
    "claims-4097": claiming(png(8, 8), 4097, 1),
    "truncated": png(8, 8)[:60],
    "jpeg-huge-header": jpeg_header(65535, 65535),
}

# corpus/image/jpeg, a 16 x 8 JPEG, is kept as written by the picture encoder.
SEEDS["image"] = PICTURES
SEEDS["store"] = {
    "settings": b"fennory-store-1\nisHaveSaveFileXml=true\nname=13800000000\n",
    "escaped": b"fennory-store-1\nsearchhistory=%E9%B1%BC|a%3Db\n",
    "no-magic": b"name=1\n",
    "empty": b"",
}
SEEDS["config"] = {
    "desktop": b"# desktop settings\nservice-url = http://127.0.0.1:8080/\nwritable-dir=/tmp/f\n",
    "odd": b"=novalue\nkey==two\n  # indented comment\nspaces  =  v  \n\r\n",
}
SEEDS["routing"] = {
    "reply": routing_seed(0, "LoadInfoCallBack", "1*鱼香肉丝|12.5^2*x"),
    "rival": routing_seed(8, "getBanBen", "98*note*https://x/a.apk"),
    "closed": routing_seed(4, "LoadInfoCallBack", "late"),
    "failed-callback": routing_seed(1 | 16, "doinitcallback", "error page"),
    "timeout-closed": routing_seed(2 | 4 | 16, "t", ""),
}
SEEDS["upload"] = {
    "reply": upload_seed(4, ["1*Images/", "x.png"]),
    "empty": upload_seed(1, []),
    "over": upload_seed(1, ["x" * 255] * 5),
}

# The screens target (FuzzScreens.h): byte 0 the screen, byte 1 sign-in and
# taps, then entries "KEY\xfeBODY" split on "\n\xfe\n", the replies those the
# service stand-in gives a fresh run (fennory-standin --answer).
RUNNER_SCREENS = ["ActivityCaipin", "ActivityPic", "AdressManage", "ApplyShangjia", "CaipinList", "CaipinMain",
                  "ChangeCity", "ChangeDingWei", "ChangeShopType", "GouWuChe", "Login", "LoginWin", "MainScene",
                  "MyHongBao", "MyOrder", "PingJia", "Search", "SearchCaipin", "ShanghuCenter", "ShangjiaMain",
                  "ShouCang", "getPassword"]
SCREENS = sorted(RUNNER_SCREENS) + ["JiesuanCenter", "ChangeSendTime"]
SCREEN_ARGS = {
    "ActivityCaipin": "a1", "ActivityPic": "Images/act/a.png", "AdressManage": "1", "ApplyShangjia": "0",
    "CaipinList": "1", "CaipinMain": "d1", "ChangeDingWei": "花园小区 120.38 36.07 1", "ChangeShopType": "川菜",
    "MyHongBao": "1", "MyOrder": "0 1", "PingJia": "A1", "Search": "鱼", "SearchCaipin": "0 鱼",
    "ShanghuCenter": "u1", "ShangjiaMain": "s1",
    "ChangeSendTime": "今天|12:00*明天|18:00",
}
# The requests whose replies the seeds carry, by script and type, with the
# fields the stand-in reads for each (its seeded buyer, cart lines, orders,
# dishes and shops), so that every reply is a full one.
SIGNED_IN = {"userid": "u-20261226", "thisrand": "RAND-STANDIN-5e1f"}
ADDRESS = {"NickName": "王小鲜", "Phone": "13912345678", "Address": "阳光小区幸福路8号2单元"}
STANDIN_REQUESTS = {
    "APP_ZEL.aspx": {
        "7": {"OrderID": "20261226001"},
        "8": {},
        "9": {"ShangPinID": "1001"},
        "10": {"OrderID": "20261226003"},
        "11": {"nickname": "王小鲜", "phone": "13912345678", "addr": "幸福路8号2单元", "xiaoqu": "阳光小区",
               "pos_x": "120.380000", "pos_y": "36.070000"},
        "12": {"shopid": "101"},
        "13": {"OrderDetailID": "5", "Num": "3"},
        "15": {"OrderDetailIDs": "5|9|12|14"},
        "16": {"shopid": "101"},
        "18": dict(ADDRESS, OrderIDs="20261226001,20261226004"),
        "22": {"orderid": "20261226001"},
        "24": {"OrderID": "20261226003"},
        "25": {"OrderState": "0"},
        "251": {"OrderState": "1"},
        "26": {"OrderID": "20261226002", "OrderState": "2"},
    },
    "Default.aspx": {"2": {}, "5": {}, "22": {}},
    "fennory.aspx": {
        "1": {}, "2": {}, "3": {}, "4": {}, "5": {}, "6": {}, "7": {}, "8": {}, "9": {}, "10": {}, "11": {},
        "1001": {},
        "1002": {"shopid": "-1", "keyword": "", "paixu": "0", "asc": "0", "pageindex": "0"},
        "1003": {"keyword": "", "paixu": "0", "asc": "0", "pageindex": "0"},
        "10031": {"pageindex": "0"},
        "1004": {"shopid": "102"},
        "1005": {},
        "10051": {"shucaiid": "1001"},
        "1006": {"ShuCaiID": "1001"},
    },
    "shouji.aspx": {
        "1000": {},
        "1015": {},
        "10161": {"peisongshijian1": "8", "peisongshijian2": "22"},
        "10162": {"peisongfei": "5"},
        "10163": {"qisongjia": "20"},
        "10164": {"mianpeisong": "50"},
        "1018": {"shenqingtixian": "600"},
    },
}


def standin_reply(standin, script, kind):
    fields = {"type": kind}
    if script != "Default.aspx":  # the sign-in requests come before a user
        fields.update(SIGNED_IN)
    fields.update(STANDIN_REQUESTS[script][kind])
    body = urllib.parse.urlencode(fields)
    done = subprocess.run([standin, "--answer", script, body], stdout=subprocess.PIPE)
    if done.returncode != 0 or not done.stdout:
        sys.exit("make_seeds: the stand-in has no reply to %s type %s" % (script, kind))
    return done.stdout


def standin_entries(standin):
    return [(utf8(script + ":" + kind), standin_reply(standin, script, kind))
            for script in sorted(STANDIN_REQUESTS) for kind in STANDIN_REQUESTS[script]]


def screen_seed(name, entries, flags=1, taps=(), args=None):
    out = bytes([SCREENS.index(name), flags | (len(taps) << 1)])
    for x, y in taps:
        out += bytes([x, y])
    if args is None:
        args = SCREEN_ARGS.get(name, "")
    items = [(b"args", utf8(args))] + list(entries)
    return out + b"\n\xfe\n".join(k + b"\xfe" + v for k, v in items)


def repeated(unit, power):
    return b"\xfd" + bytes([power]) + utf8(unit)


def screen_seeds(standin):
    entries = standin_entries(standin)
    seeds = {}
    for name in SCREENS:
        seeds[name] = screen_seed(name, entries)
    # The checkout opens on the hand-over of the cart's checkout.
    handover = dict(entries)[b"APP_ZEL.aspx:15"]
    seeds["JiesuanCenter"] = screen_seed("JiesuanCenter", entries, args=handover.decode("utf-8"))
    # Replies as large as the service may send, from a few bytes: separators
    # and records past the record bound, quantities past the int range.
    # The home screen once the Java side has found the position.
    seeds["MainScene-located"] = screen_seed(
        "MainScene", entries + [(b"java", utf8("青岛市@花园小区|海景花园@120.38|120.39@36.07|36.08@120.38@36.07"))])
    seeds["cart-records"] = screen_seed("GouWuChe", [(b"APP_ZEL.aspx:8", repeated("|", 22))])
    seeds["cart-huge-quantities"] = screen_seed(
        "GouWuChe", [(b"APP_ZEL.aspx:8", utf8("*鱼*1e300*x*2147483647*d1*1*店A*A|*菜*3*x*2147483647*d2*2*店A*A"))],
        taps=[(240, 4)])
    seeds["favourites-records"] = screen_seed("ShouCang", [(b"fennory.aspx:10031", repeated("*", 22))])
    seeds["orders-records"] = screen_seed("MyOrder", [(b"APP_ZEL.aspx:25", repeated("A├0┤1├1┤", 12))])
    return seeds


def main():
    parser = argparse.ArgumentParser(description="Writes the fuzz targets' seed corpus.")
    parser.add_argument("standin", nargs="?", default=os.path.join(ROOT, "build", "tools", "standin", "fennory-standin"),
                        help="the stand-in program (default: %(default)s)")
    standin = parser.parse_args().standin
    if not os.access(standin, os.X_OK):
        sys.exit("make_seeds: no stand-in program at %s (cmake --build build --target fennory-standin)" % standin)
    SEEDS["screens"] = screen_seeds(standin)
    for target, seeds in SEEDS.items():
        folder = os.path.join(HERE, "corpus", target)
        os.makedirs(folder, exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
