package com.kestrowane.libtools.desktop;

import com.kestrowane.libtools.BridgeCall;
import com.kestrowane.libtools.BridgeHandler;
import com.kestrowane.libtools.FennoryBridge;

import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.io.Reader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.Properties;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.TimeUnit;

/**
 * The Java side on a PC: answers the calls the app makes from a small config
 * (location, place search, payment, social login) on a thread of its own, as
 * the phone's SDKs would, and logs the calls a PC cannot carry out (dialler,
 * update, share and the rest).
 */
public final class DesktopHost implements BridgeHandler {
    public static final String CONFIG_PROPERTY = "fennory.host.config";

    private final Properties config = new Properties();
    private final ScheduledExecutorService answers = Executors.newSingleThreadScheduledExecutor(r -> {
        Thread t = new Thread(r, "desktop-host");
        t.setDaemon(true);
        return t;
    });

    public DesktopHost() {
        try (InputStream in = DesktopHost.class.getResourceAsStream("desktop-host.properties")) {
            if (in != null) load(in);
        } catch (IOException e) {
            log("cannot read the built-in config: " + e);
        }
        String path = System.getProperty(CONFIG_PROPERTY);
        if (path != null && !path.isEmpty()) {
            try (InputStream in = Files.newInputStream(Paths.get(path))) {
                load(in);
            } catch (IOException e) {
                log("cannot read " + path + ": " + e);
            }
        }
    }

    /** Makes a desktop host the bridge's handler. */
    public static void install() {
        FennoryBridge.setHandler(new DesktopHost());
    }

    private void load(InputStream in) throws IOException {
        try (Reader r = new InputStreamReader(in, StandardCharsets.UTF_8)) {
            config.load(r);
        }
    }

    @Override
    public void run(String callString) {
        BridgeCall call = BridgeCall.parse(callString);
        if (call == null) {
            log("malformed call ignored");
            return;
        }
        switch (call.function) {
            case "GetMyLocation":
                log("GetMyLocation");
                later("location.delay.ms", () -> FennoryBridge.GetMyLocationReady(
                        text("location.status"), text("location.cities"), text("location.addresses"),
                        text("location.names"), number("location.y"), number("location.x")));
                break;
            case "SearchAPlace":
                searchPlace(call.param);
                break;
            case "AliPay":
            case "WechatPay":
                // The parameter carries order and user ids: not logged.
                log(call.function);
                later("payment.delay.ms", () -> FennoryBridge.PayReady(
                        whole("payment.status"), whole("payment.code"), text("payment.text")));
                break;
            case "ThirdPlatLogin": {
                final int platform = parseWhole(call.param);
                log("ThirdPlatLogin platform " + platform);
                later("login.delay.ms", () -> FennoryBridge.ThirdPlatLoginReady(
                        text("login.userid"), text("login.token"), text("login.expiry"),
                        text("login.nickname"), text("login.extra"), platform));
                break;
            }
            case "CallTel":
                log("dialler: would call " + call.param);
                break;
            case "Update":
                log("update: would download " + call.param);
                break;
            case "OneKeyShare":
                log("share: would open the share sheet");
                break;
            default:
                log(call.function + " (" + call.param + ")");
                break;
        }
    }

    @Override
    public String runWithReturn(String callString) {
        BridgeCall call = BridgeCall.parse(callString);
        if (call == null) return null;
        String answer = config.getProperty("answer." + call.function);
        log(call.function + " answered " + (answer == null ? "nothing" : answer));
        return answer;
    }

    private void searchPlace(String param) {
        // "city@keyword"; the city is not needed for the canned places.
        int at = param.indexOf('@');
        final String keyword = (at >= 0 ? param.substring(at + 1) : param).trim();
        log("SearchAPlace");
        List<String> cities = new ArrayList<>();
        List<String> addresses = new ArrayList<>();
        List<String> names = new ArrayList<>();
        List<String> ys = new ArrayList<>();
        List<String> xs = new ArrayList<>();
        for (int i = 1; config.getProperty("place." + i + ".name") != null; i++) {
            String name = text("place." + i + ".name");
            String address = text("place." + i + ".address");
            if (keyword.isEmpty() || !(name.contains(keyword) || address.contains(keyword))) continue;
            cities.add(param.substring(0, Math.max(at, 0)));
            addresses.add(address);
            names.add(name);
            ys.add(text("place." + i + ".y"));
            xs.add(text("place." + i + ".x"));
        }
        final String status = names.isEmpty() ? "error" : "success";
        later("search.delay.ms", () -> FennoryBridge.GetSearchAPlaceByKeyReady(status,
                String.join("@", cities), String.join("@", addresses), String.join("@", names),
                String.join("@", ys), String.join("@", xs)));
    }

    private void later(String delayKey, Runnable answer) {
        answers.schedule(() -> {
            try {
                answer.run();
            } catch (Throwable e) {
                log("answer could not be delivered: " + e);
            }
        }, Math.max(0, whole(delayKey)), TimeUnit.MILLISECONDS);
    }

    private String text(String key) {
        return config.getProperty(key, "");
    }

    private int whole(String key) {
        return parseWhole(text(key));
    }

    private float number(String key) {
        try {
            return Float.parseFloat(text(key).trim());
        } catch (NumberFormatException e) {
            return 0f;
        }
    }

    private static int parseWhole(String s) {
        try {
            return Integer.parseInt(s.trim());
        } catch (NumberFormatException e) {
            return 0;
        }
    }

    private static void log(String line) {
        System.out.println("[desktop host] " + line);
        System.out.flush();
    }
}
