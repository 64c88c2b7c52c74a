package com.zandor.host;

import android.app.Activity;
import android.os.Bundle;

import org.libsdl.app.SDLActivity;

/**
 * The phone's activity: SDL's, which loads the game's shared library and runs its main on a
 * thread of its own, and the one place the host's queries find the current activity. Built only by
 * the Android project (see docs/android.md); the desktop compiles GameBridge alone.
 */
public class ZandorActivity extends SDLActivity {
    /** What the game's queries ("getGGtype", "getLanguageType") are asked of. */
    public static Activity currentActivity;

    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "zandor"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        currentActivity = this;
        super.onCreate(savedInstanceState);
    }

    @Override
    protected void onDestroy() {
        if (currentActivity == this) currentActivity = null;
        super.onDestroy();
    }
}
