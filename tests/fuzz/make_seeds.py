#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets (tests/fuzz/corpus/<target>/).

The layouts are described at the top of FuzzChecks.h. Re-running rewrites
the seeds named here and leaves other files in the corpus alone.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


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


def main():
    for target, seeds in SEEDS.items():
        folder = os.path.join(HERE, "corpus", target)
        os.makedirs(folder, exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
