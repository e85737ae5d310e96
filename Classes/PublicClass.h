#pragma once
// Static helpers every screen uses. The class holds no data and is never
// instantiated; each group below is independent of the others.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/net/HttpClient.h"

class PublicClass {
public:
    PublicClass() = delete;

    // ---- Reply splitting ------------------------------------------------

    // Appends to `out` every piece of `s` between successive occurrences of
    // `separator` (searched left to right, never overlapping), then the rest
    // after the last one. Empty pieces are kept, so the empty text gives one
    // empty piece. `out` is never cleared. An empty separator appends nothing.
    static void split(const std::string& s, const std::string& separator,
                      std::vector<std::string>& out);

    // ---- Reading reply fields -------------------------------------------

    // Field `index` of a split reply; "" when the reply has no such field.
    static std::string Field(const std::vector<std::string>& fields, size_t index);

    // A text read as a whole number the way atoi does: leading blanks, an
    // optional sign and the leading digits; 0 when it does not begin with a
    // number. Values beyond the int range saturate instead of wrapping.
    static int ToInt(const std::string& s);

    // A text read as a decimal number the way atof does (leading blanks, sign,
    // digits, point, exponent), independent of the C locale; 0 when it does
    // not begin with a number. Only decimal forms are read: no hex, inf or nan.
    static double ToDouble(const std::string& s);
    static float ToFloat(const std::string& s);

    // ---- Numbers to text -------------------------------------------------

    // "%d": '-7', '0', '2147483647'.
    static std::string IntToString(int value);

    // As a default-state output stream writes the value widened to double:
    // six significant digits, exponent form below 1e-4 and from 1e6 up,
    // trailing zeros dropped ('120.383', '1e+06', '1e-05').
    static std::string FloatToString(float value);

    // ---- Request bodies ----------------------------------------------------

    // Form encoding of one value: letters, digits and "-_.~" unchanged, the
    // blank as '+', every other byte as '%' and two upper-case hex digits.
    static std::string UrlEncode(const std::string& s);

    // The hex digit of a nibble (0..15): '0'..'9', 'A'..'F'.
    static char ToHex(unsigned char nibble);

    // Appends "&key=" and the encoded value to a request body.
    static void AppendField(std::string& body, const std::string& key, const std::string& value);

    // ---- Input checks ----------------------------------------------------

    // True when `s` holds any of "*|#@&^?=" (reply separators and form
    // characters); such typed text must not go into a request.
    static bool IsHaveWrong(const std::string& s);

    // True when `s` is made only of ASCII digits and at most one '.';
    // the empty text and "." pass.
    static bool IsNumbers(const std::string& s);

    // ---- Pictures --------------------------------------------------------

    // GET of the service base URL followed by `path`, with the tag's decimal
    // text as the request tag and the 50 s picture time-out carried by the
    // request. `handler` runs on the main thread with the response (success
    // or failure) while `target` is alive; a completion for a target that is
    // gone is dropped.
    static void GetPicByHttp(const std::string& path, int tag, eng::HttpRequest::Handler handler,
                             eng::WeakObject target);
    template <class T>
    static void GetPicByHttp(const std::string& path, int tag,
                             void (T::*handler)(eng::HttpClient*, const eng::HttpResponsePtr&), T* target) {
        eng::WeakObject weak = eng::weakOf(target);
        GetPicByHttp(
            path, tag,
            [weak, handler](eng::HttpClient* c, const eng::HttpResponsePtr& r) {
                if (auto o = weak.lock()) (static_cast<T*>(o.get())->*handler)(c, r);
            },
            weak);
    }

    // Writes `data` as the cache file named by the last '/'-part of `path` in
    // the writable directory and records the path in the cache index.
    static void savePic(const std::string& path, const char* data, size_t length);
};
