package com.kestrowane.libtools;

/**
 * The bridge between the native library and the Java side. The library calls
 * the two static Run* methods with a call string; the answers go back through
 * the six native callbacks, which the library exports.
 *
 * The calls are forwarded to a pluggable handler: set one with setHandler, or
 * name a class implementing BridgeHandler in the system property
 * "fennory.bridge.handler" to have it made when the class loads.
 */
public final class FennoryBridge {
    public static final String HANDLER_PROPERTY = "fennory.bridge.handler";

    private static volatile BridgeHandler handler;

    static {
        String name = System.getProperty(HANDLER_PROPERTY);
        if (name != null && !name.isEmpty()) {
            try {
                Object made = Class.forName(name).getDeclaredConstructor().newInstance();
                if (made instanceof BridgeHandler) {
                    handler = (BridgeHandler) made;
                } else {
                    System.err.println("[bridge] " + name + " is not a BridgeHandler");
                }
            } catch (ReflectiveOperationException | LinkageError e) {
                System.err.println("[bridge] cannot make handler " + name + ": " + e);
            }
        }
    }

    private FennoryBridge() {}

    public static void setHandler(BridgeHandler h) {
        handler = h;
    }

    public static BridgeHandler getHandler() {
        return handler;
    }

    public static void RunJavaFunctionWithOutReturn(String callString) {
        BridgeHandler h = handler;
        if (h == null) {
            System.err.println("[bridge] no handler for a call");
            return;
        }
        try {
            h.run(callString);
        } catch (RuntimeException e) {
            System.err.println("[bridge] handler failed: " + e);
        }
    }

    public static String RunJavaFunctionWithReturn(String callString) {
        BridgeHandler h = handler;
        if (h == null) return null;
        try {
            return h.runWithReturn(callString);
        } catch (RuntimeException e) {
            System.err.println("[bridge] handler failed: " + e);
            return null;
        }
    }

    // Answers into the library; any thread may call them.
    public static native void PayReady(int status, int code, String text);

    public static native void TakePhotoReady(String first, String second, String third);

    public static native void GetMyLocationReady(
            String status, String cities, String addresses, String names, float first, float second);

    public static native void ThirdPlatLoginReady(
            String userId, String token, String expiry, String nickname, String extra, int platform);

    public static native void OneKeyShareReady(int status);

    public static native void GetSearchAPlaceByKeyReady(
            String status, String first, String second, String names, String ys, String xs);
}
