package com.zandor.host;

/**
 * The way back into the game. The host's Java code calls {@link #sendToGame} from any thread; the
 * game copies the strings, queues the message and returns at once, and its main thread delivers
 * the message at the start of its next frame. The game takes only the target "ADManager" and the
 * ad manager's message names; anything else is logged and dropped.
 */
public final class GameBridge {
    private GameBridge() {}

    /** Registered by the game's native library when it is loaded; {@code text} may be null. */
    public static native void sendToGame(String target, String method, String text);
}
