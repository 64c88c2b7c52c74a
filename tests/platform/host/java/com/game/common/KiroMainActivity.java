package com.game.common;

import com.zandor.host.GameBridge;

import java.lang.ref.WeakReference;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;
import java.util.concurrent.ConcurrentHashMap;

/**
 * A host for tests: every static method the game calls writes down its arguments, a method can be
 * told to throw, and the host sends messages back from the calling thread or from one of its own.
 * With videos playing (the default), "showVideo" tells the game the video started, from the
 * calling thread, and that it was watched to the end, from a thread of its own.
 */
public class KiroMainActivity {
    private static final List<String> calls = new ArrayList<>();
    private static final List<WeakReference<String>> received = new ArrayList<>();
    private static final Set<String> throwing = ConcurrentHashMap.newKeySet();
    private static String lastString = "";
    private static Thread sender;
    public static boolean playVideos = true;
    /** Nothing is written down (benchmarks): a call only checks whether it should throw. */
    public static boolean quiet = false;

    private static synchronized void record(String method, Object... arguments) {
        if (quiet) return;
        StringBuilder line = new StringBuilder(method);
        for (Object argument : arguments) {
            line.append(' ').append(argument);
            if (argument instanceof String) {
                lastString = (String) argument;
                received.add(new WeakReference<>((String) argument));
            }
        }
        calls.add(line.toString());
        if (throwing.contains(method)) throw new IllegalStateException(method + " was told to throw");
    }

    public static void showBanner() { record("showBanner"); }
    public static void showInsert() { record("showInsert"); }
    public static void showInsertSzie(int size) { record("showInsertSzie", size); }
    public static void FullScreenVideo() { record("FullScreenVideo"); }
    public static void showNativeImage_self() { record("showNativeImage_self"); }
    public static void nativeImageBtnClicked_self() { record("nativeImageBtnClicked_self"); }
    public static void showNative(int x, int y, int size) { record("showNative", x, y, size); }
    public static void hideNative() { record("hideNative"); }
    public static void enterZunaGameCenter() { record("enterZunaGameCenter"); }
    public static void onEvent(String name) { record("onEvent", name); }
    public static void yszc() { record("yszc"); }
    public static void more() { record("more"); }
    public static void slts(int age, String content) { record("slts", age, content); }
    public static void exitGame() { record("exitGame"); }
    public static void androidToast(String text) { record("androidToast", text); }

    public static void showVideo() {
        record("showVideo");
        if (!playVideos) return;
        GameBridge.sendToGame("ADManager", "onVideoShow", null);
        Thread player = new Thread(() -> GameBridge.sendToGame("ADManager", "onVideoComplete", null), "video player");
        player.setDaemon(true);
        player.start();
    }

    // What the tests use.

    /** The calls since the last take, one line each ("showNative 10 20 3"), then forgets them. */
    public static synchronized String takeCalls() {
        String text = String.join("\n", calls);
        calls.clear();
        return text;
    }

    /** The code points of the last string received, in hex ("4f60 1f600"). */
    public static synchronized String lastCodePoints() {
        StringBuilder out = new StringBuilder();
        lastString.codePoints().forEach(c -> out.append(out.length() == 0 ? "" : " ").append(Integer.toHexString(c)));
        return out.toString();
    }

    public static void throwOn(String method, boolean on) {
        if (on) throwing.add(method); else throwing.remove(method);
    }

    /** Collects the garbage and counts the strings received that are still alive. */
    public static int stringsAlive() throws InterruptedException {
        synchronized (KiroMainActivity.class) {
            lastString = "";
        }
        for (int round = 0; round < 5; ++round) {
            System.gc();
            Thread.sleep(10);
        }
        synchronized (KiroMainActivity.class) {
            int alive = 0;
            for (WeakReference<String> string : received) if (string.get() != null) ++alive;
            received.clear();
            return alive;
        }
    }

    public static void send(String target, String method, String text) {
        GameBridge.sendToGame(target, method, text);
    }

    /** Sends onRetrurnBtnStr with "0", "1", ... from a thread of its own. */
    public static void sendFromThread(int count) {
        sender = new Thread(() -> {
            for (int i = 0; i < count; ++i) GameBridge.sendToGame("ADManager", "onRetrurnBtnStr", Integer.toString(i));
        }, "test sender");
        sender.setDaemon(true);
        sender.start();
    }

    public static void joinSender() throws InterruptedException {
        if (sender != null) sender.join();
    }
}
