package com.kestrowane.libtools.peer;

import com.kestrowane.libtools.BridgeCall;
import com.kestrowane.libtools.BridgeHandler;
import com.kestrowane.libtools.FennoryBridge;

import java.util.ArrayList;
import java.util.List;

/**
 * The Java side as tests drive it: records every call string it receives,
 * answers calls with a result as told, and calls the bridge's native
 * callbacks from a Java thread of its own.
 */
public final class TestPeer implements BridgeHandler {
    private static final TestPeer INSTANCE = new TestPeer();

    private final List<String> calls = new ArrayList<>();
    private boolean echo = true;
    private String answer;
    private volatile Throwable callbackError;
    // The scripted answer to a payment call: sent `payTimes` times from a
    // Java thread of its own after `payDelayMs`; no answer while unset.
    private Integer payStatus;
    private int payCode;
    private String payText;
    private int payTimes;
    private long payDelayMs;

    private TestPeer() {}

    /** Makes the peer the bridge's handler and forgets earlier calls. */
    public static void install() {
        clear();
        FennoryBridge.setHandler(INSTANCE);
    }

    public static void clear() {
        synchronized (INSTANCE) {
            INSTANCE.calls.clear();
            INSTANCE.echo = true;
            INSTANCE.answer = null;
            INSTANCE.payStatus = null;
        }
        INSTANCE.callbackError = null;
    }

    public static int callCount() {
        synchronized (INSTANCE) {
            return INSTANCE.calls.size();
        }
    }

    /** The i-th call string received (both kinds, in order), or null. */
    public static String call(int i) {
        synchronized (INSTANCE) {
            return i >= 0 && i < INSTANCE.calls.size() ? INSTANCE.calls.get(i) : null;
        }
    }

    public static String lastCall() {
        synchronized (INSTANCE) {
            return INSTANCE.calls.isEmpty() ? null : INSTANCE.calls.get(INSTANCE.calls.size() - 1);
        }
    }

    /** The parameter of the i-th call, read back from the call string; null when malformed. */
    public static String paramOf(int i) {
        BridgeCall c = BridgeCall.parse(call(i));
        return c == null ? null : c.param;
    }

    public static String functionOf(int i) {
        BridgeCall c = BridgeCall.parse(call(i));
        return c == null ? null : c.function;
    }

    /** Calls with a result answer this text from now on (null: no answer). */
    public static void answerWith(String text) {
        synchronized (INSTANCE) {
            INSTANCE.echo = false;
            INSTANCE.answer = text;
        }
    }

    /** Calls with a result answer their own parameter (the default). */
    public static void answerWithParam() {
        synchronized (INSTANCE) {
            INSTANCE.echo = true;
        }
    }

    /** Payment calls ("AliPay", "WechatPay") are answered with PayReady(status, code, text), `times` times. */
    public static void answerPaymentsWith(int status, int code, String text, int times, long delayMs) {
        synchronized (INSTANCE) {
            INSTANCE.payStatus = status;
            INSTANCE.payCode = code;
            INSTANCE.payText = text;
            INSTANCE.payTimes = times;
            INSTANCE.payDelayMs = delayMs;
        }
    }

    /** Payment calls get no answer (the default). */
    public static void noPaymentAnswer() {
        synchronized (INSTANCE) {
            INSTANCE.payStatus = null;
        }
    }

    @Override
    public synchronized void run(String callString) {
        calls.add(callString);
        BridgeCall c = BridgeCall.parse(callString);
        boolean payment = c != null && ("AliPay".equals(c.function) || "WechatPay".equals(c.function));
        if (!payment || payStatus == null) return;
        final int status = payStatus, code = payCode, times = payTimes;
        final String text = payText;
        final long delay = payDelayMs;
        Thread t = new Thread(() -> {
            try {
                Thread.sleep(delay);
                for (int i = 0; i < times; ++i) FennoryBridge.PayReady(status, code, text);
            } catch (Throwable e) {
                callbackError = e;
            }
        }, "test-peer-payment");
        t.setDaemon(true);
        t.start();
    }

    @Override
    public synchronized String runWithReturn(String callString) {
        calls.add(callString);
        if (!echo) return answer;
        BridgeCall c = BridgeCall.parse(callString);
        return c == null ? null : c.param;
    }

    /** The code points of a text as "U+4E2D U+1F600", to check text without the conversion under test. */
    public static String codePoints(String s) {
        if (s == null) return "null";
        StringBuilder b = new StringBuilder();
        s.codePoints().forEach(cp -> {
            if (b.length() > 0) b.append(' ');
            b.append(String.format("U+%04X", cp));
        });
        return b.toString();
    }

    /** A text made from hexadecimal code points separated by blanks ("4E2D 1F600"). */
    public static String fromCodePoints(String hex) {
        StringBuilder b = new StringBuilder();
        for (String part : hex.trim().split("\\s+")) {
            if (!part.isEmpty()) b.appendCodePoint(Integer.parseInt(part, 16));
        }
        return b.toString();
    }

    /** What the last callback thread threw (an unbound native, for one), or null. */
    public static String callbackError() {
        Throwable t = INSTANCE.callbackError;
        return t == null ? null : t.toString();
    }

    // Each fire* method calls one native callback on a new Java thread and
    // returns once that thread has finished; false when the callback threw.

    public static boolean firePayReady(int status, int code, String text) {
        return onThread(() -> FennoryBridge.PayReady(status, code, text));
    }

    public static boolean fireTakePhotoReady(String a, String b, String c) {
        return onThread(() -> FennoryBridge.TakePhotoReady(a, b, c));
    }

    public static boolean fireGetMyLocationReady(
            String status, String cities, String addresses, String names, float first, float second) {
        return onThread(() -> FennoryBridge.GetMyLocationReady(status, cities, addresses, names, first, second));
    }

    public static boolean fireThirdPlatLoginReady(
            String userId, String token, String expiry, String nickname, String extra, int platform) {
        return onThread(() -> FennoryBridge.ThirdPlatLoginReady(userId, token, expiry, nickname, extra, platform));
    }

    public static boolean fireOneKeyShareReady(int status) {
        return onThread(() -> FennoryBridge.OneKeyShareReady(status));
    }

    public static boolean fireGetSearchAPlaceByKeyReady(
            String status, String a, String b, String names, String ys, String xs) {
        return onThread(() -> FennoryBridge.GetSearchAPlaceByKeyReady(status, a, b, names, ys, xs));
    }

    private static boolean onThread(Runnable r) {
        INSTANCE.callbackError = null;
        Thread t = new Thread(() -> {
            try {
                r.run();
            } catch (Throwable e) {
                INSTANCE.callbackError = e;
            }
        }, "test-peer-callback");
        t.start();
        try {
            t.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return false;
        }
        return INSTANCE.callbackError == null;
    }
}
