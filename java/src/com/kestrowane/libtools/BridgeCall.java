package com.kestrowane.libtools;

/**
 * One call string of the library: {function:"NAME",param:"PARAM"}, where a
 * backslash and a double quote inside NAME and PARAM are escaped with a
 * backslash and nothing else is.
 */
public final class BridgeCall {
    public final String function;
    public final String param;

    public BridgeCall(String function, String param) {
        this.function = function;
        this.param = param;
    }

    /** The call string for a function and its parameter. */
    public static String format(String function, String param) {
        return "{function:\"" + escape(function) + "\",param:\"" + escape(param) + "\"}";
    }

    /** The function and parameter of a call string, or null when it is malformed. */
    public static BridgeCall parse(String call) {
        if (call == null) return null;
        final String head = "{function:\"";
        final String middle = ",param:\"";
        if (!call.startsWith(head)) return null;
        int[] end = new int[1];
        String function = readQuoted(call, head.length(), end);
        if (function == null || !call.startsWith(middle, end[0])) return null;
        String param = readQuoted(call, end[0] + middle.length(), end);
        if (param == null || end[0] != call.length() - 1 || call.charAt(end[0]) != '}') return null;
        return new BridgeCall(function, param);
    }

    private static String escape(String s) {
        if (s == null) return "";
        StringBuilder b = new StringBuilder(s.length() + 8);
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c == '\\' || c == '"') b.append('\\');
            b.append(c);
        }
        return b.toString();
    }

    /** Reads up to the closing unescaped quote; end[0] is set just past it. */
    private static String readQuoted(String s, int from, int[] end) {
        StringBuilder b = new StringBuilder();
        for (int i = from; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c == '\\') {
                if (i + 1 >= s.length()) return null;
                b.append(s.charAt(++i));
            } else if (c == '"') {
                end[0] = i + 1;
                return b.toString();
            } else {
                b.append(c);
            }
        }
        return null;
    }

    @Override
    public String toString() {
        return format(function, param);
    }
}
