package com.kestrowane.libtools;

/**
 * What answers the library's calls on this side of the bridge: the phone's
 * services on a device, the desktop host on a PC, the test peer in tests.
 * Both methods receive the call string, {function:"NAME",param:"PARAM"}.
 */
public interface BridgeHandler {
    /** A call without a result; answers, if any, come later through the bridge's callbacks. */
    void run(String callString);

    /** A call with a result; null means "no answer". */
    default String runWithReturn(String callString) {
        return null;
    }
}
