package com.game.common;

import android.app.Activity;

/**
 * The activity the test host's queries are asked of. By default it answers what the system
 * properties zandor.adLevel and zandor.languageCode say (2 when unset), so a game run with
 * --host jvm hears what its --ad-level and --language-code flags give.
 */
public class TestActivity extends Activity {
    public static Activity currentActivity = new TestActivity(
            Integer.getInteger("zandor.adLevel", 2), Integer.getInteger("zandor.languageCode", 2), false);

    private final int adLevel;
    private final int languageType;
    private final boolean throwing;

    TestActivity(int adLevel, int languageType, boolean throwing) {
        this.adLevel = adLevel;
        this.languageType = languageType;
        this.throwing = throwing;
    }

    public int getGGtype() {
        if (throwing) throw new IllegalStateException("getGGtype was told to throw");
        return adLevel;
    }

    public int getLanguageType() {
        if (throwing) throw new IllegalStateException("getLanguageType was told to throw");
        return languageType;
    }

    /** What the next queries find: "answer" (with the two values), "throw", "plain" (an activity
     *  without the queries) or "none" (a null field). */
    public static void become(String kind, int adLevel, int languageType) {
        switch (kind) {
            case "answer": currentActivity = new TestActivity(adLevel, languageType, false); break;
            case "throw": currentActivity = new TestActivity(adLevel, languageType, true); break;
            case "plain": currentActivity = new Activity(); break;
            default: currentActivity = null; break;
        }
    }
}
